// tag delete: removes a tag named by its id or chosen among the organization's tags.
#include <memory>

#include "apiv3/tags_api.hpp"
#include "cmd/tags/tags.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::tags {
namespace {

// The id comes from --id, or from the tag chosen in the prompt when none was given.
struct deleteOption {
  std::string tagID;
};

errors::Error runDelete(deleteOption& o, context::Context& ctx, std::ostream& out) {
  auto choice = std::make_shared<prompt::SelectPrompter>();
  // The select shows each tag by its name, while the hook keeps that tag's id.
  choice->MainDisplayField = "TagName";
  choice->ItemsFunc = [&ctx](prompt::ItemList& items) -> errors::Error {
    auto res = ctx.ClientV3()->TagsApi->GetTags(ctx.Ctx(), nullptr);
    if (res.err) return res.err;
    // A response without data gives an empty list to choose from.
    items = res.value.Data.value_or(std::vector<apiv3::Tag>{});
    return {};
  };
  auto err = ctx.prompts.Ask({{.Prompt = choice,
                               .Label = std::string(messages::PROMPT_TAG_DELETE),
                               .Skip = !o.tagID.empty(),
                               .PostAnswerHook = [&o](const apiv3::Tag& tag) { o.tagID = tag.TagId; }}});
  if (err) return err;
  // The action text and the id go to ConfirmAndRun along with the delete call, which returns only
  // the call's error.
  return ConfirmAndRun(ctx, out, "delete tag", o.tagID,
                       [&] { return ctx.ClientV3()->TagsApi->DeleteTag(ctx.Ctx(), o.tagID).err; });
}

}  // namespace

std::unique_ptr<cli::Command> TagDeleteCmd(context::Context& ctx) {
  auto opt = std::make_shared<deleteOption>();
  auto cmd = std::make_unique<cli::Command>("delete", "Delete a tag");
  cmd->Long = "Delete a tag with specified ID.";
  cmd->Example = fmt::Sprintf("%s tag delete --id \"TagID_123\"", definitions::ModuleName);
  cmd->Flags().SortFlags = false;
  cmdutil::StringFlag(*cmd, FlagConsts.ID, opt->tagID, "Tag ID");
  // --id is named as the required flag for the pre-check.
  cmd->PreRunE = cmdutil::PrecheckRequiredFlag(ctx, {std::string(FlagConsts.ID.Long)});
  ctx.UseFlags(*cmd, {context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::Credential,
                      context::ApplyFlag::FlagProject, context::ApplyFlag::FlagInteractive});
  // The command's error stream is the output that runDelete hands on to ConfirmAndRun.
  cmd->RunE = [opt, &ctx](cli::Command& self, const cli::Args&) { return runDelete(*opt, ctx, self.ErrOrStderr()); };
  return cmd;
}

}  // namespace skyherd::cmd::tags
