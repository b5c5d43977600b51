/*
 * Builds a resource's tag requests in two interactive steps that both append to the caller's
 * vector. The first step fetches the organization's tags, sorts their names and offers them in a
 * multi-select. The second step loops over free-text questions and splits each answer with
 * ParseTagInput. Calling the select step before the create step puts chosen tags ahead of typed
 * ones. The select step writes through a post-answer hook that captures the vector by reference.
 */
#include "cmd/common/tags.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "apiv3/tags_api.hpp"
#include "messages/messages.hpp"
#include "pkg/prompt/prompt.hpp"
#include "pkg/prompt/type_name.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::common {
namespace {

// This is also true for the empty text, because find_first_not_of then returns npos, so an answer
// of only spaces or tabs ends the loop like an empty one.
bool isBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos; }

}  // namespace

errors::Error PromptSelectAssignTags(context::Context& ctx, std::vector<apiv3::TagRequest>& tags) {
  auto client = ctx.ClientV3();
  // This fails before any request or question, so tags stay unchanged.
  if (!client) return errors::New("no API client factory is set");
  auto res = client->TagsApi->GetTags(ctx.Ctx(), nullptr);
  // A failed fetch is returned as it is. The fetch comes before Ask, so it runs and can fail even
  // when interactive mode is off.
  if (res.err) return res.err;
  std::vector<std::string> names;
  // A response without Data falls back to an empty list and counts as no tags.
  for (const auto& tag : res.value.Data.value_or(std::vector<apiv3::Tag>{})) names.push_back(tag.TagName);
  // Sorting makes the menu numbers follow name order: zeta, alpha, mid become 1) alpha 2) mid 3)
  // zeta, so the answer 1,3 picks alpha and zeta.
  std::sort(names.begin(), names.end());
  // An organisation without tags has nothing to choose from: the selection is skipped, and the
  // new-tag questions that follow it still run.
  if (names.empty()) return {};

  auto widget = std::make_shared<prompt::MultiSelectPrompter>();
  widget->Items = std::move(names);
  prompt::Question q;
  q.Label = std::string(messages::PROMPT_TAG_SELECT_ASSIGN);
  q.Prompt = std::move(widget);
  q.PostAnswerHookE = [&tags](const prompt::Answer& answer) -> errors::Error {
    // The answer arrives as std::any. Any other held type is reported by its type name instead of
    // being dropped silently.
    const auto* chosen = std::any_cast<std::vector<std::string>>(&answer);
    if (!chosen) return fmt::Errorf("unexpected type for selected tags: %v", prompt::TypeName(answer.type()));
    // Chosen names become drafts with only a name, so their JSON body carries no color field,
    // unlike typed tags.
    for (const auto& name : *chosen) tags.push_back(apiv3::ToValue(apiv3::TagDraft{.TagName = name}));
    return {};
  };
  return ctx.prompts.Ask({std::move(q)});
}

errors::Error PromptCreateAssignTags(context::Context& ctx, std::vector<apiv3::TagRequest>& tags) {
  // Typed tags are gathered apart and appended only after the empty answer, so an error in the
  // middle of the loop leaves tags unchanged.
  std::vector<apiv3::TagRequest> typed;
  for (;;) {
    std::string answer;
    prompt::Question q;
    q.Label = std::string(messages::PROMPT_TAG_CREATE_ASSIGN_NEW);
    // Answers that fail the name=colour check are reported and asked again, as the invalid-entries
    // test shows, so the loop only sees accepted answers.
    q.PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(prompt::ValidateTagColorPair)});
    q.PostAnswerHookE = prompt::BindStr(answer);
    if (auto err = ctx.prompts.Ask({std::move(q)})) return err;
    if (isBlank(answer)) break;
    typed.push_back(apiv3::ToValue(ParseTagInput(answer)));
  }
  tags.insert(tags.end(), typed.begin(), typed.end());
  return {};
}

apiv3::TagDraft ParseTagInput(std::string_view input) {
  // Only the first = splits. Without one, eq is npos and substr(0, npos) makes the whole input the
  // name, with an empty colour.
  const auto eq = input.find('=');
  std::string_view color;
  if (eq != std::string_view::npos) {
    color = input.substr(eq + 1);
    // The colour is cut at a second =, so a=b=c gives name a and colour b.
    color = color.substr(0, color.find('='));
  }
  return apiv3::TagDraft{.Color = std::string(color), .TagName = std::string(input.substr(0, eq))};
}

}  // namespace skyherd::cmd::common
