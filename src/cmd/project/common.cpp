/*
 * Holds what the project commands share: looking up one project and collecting tags. Fetch reads
 * the whole project list once, matches an id or else a name, and hands the result to a prompt that
 * is skipped on a match and otherwise lets the user choose. GatherTags turns --tags entries into
 * request drafts and falls back to interactive selection and entry only when no entries were
 * given.
 */
#include "cmd/project/common.hpp"

#include <memory>

#include "apiv3/projects_api.hpp"
#include "cmd/common/tags.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::project {

errors::Error FetchProject::Fetch(apiv3::Project& out) const {
  auto res = Ctx.ClientV3()->ProjectsApi->GetProjects(Ctx.Ctx(), nullptr);
  if (res.err) return res.err;
  auto projects = res.value.Data.value_or(std::vector<apiv3::Project>{});
  // field is a pointer to a string member, so one linear search serves both id and name. The first
  // exact, case-sensitive match wins, and the pointer it returns points into the local projects
  // vector.
  auto find = [&projects](auto field, const std::string& wanted) -> const apiv3::Project* {
    for (const auto& p : projects)
      if (p.*field == wanted) return &p;
    return nullptr;
  };
  const apiv3::Project* found = nullptr;
  // An id takes precedence; the name is checked only when no id was given.
  if (!ProjectID.empty()) {
    found = find(&apiv3::Project::ProjectId, ProjectID);
    if (!found) return fmt::Errorf("invalid id %q", ProjectID);
  } else if (!ProjectName.empty()) {
    found = find(&apiv3::Project::ProjectName, ProjectName);
    if (!found) return fmt::Errorf("invalid name %q", ProjectName);
  }
  // The match is copied now, so the prompt below can be skipped.
  if (found) out = *found;
  auto choice = std::make_shared<prompt::SelectPrompter>();
  choice->MainDisplayField = "ProjectName";
  choice->Items = projects;
  // Without a match, the user chooses among the projects shown by ProjectName and BindObj writes
  // the choice into out. An empty list fails here.
  return Ctx.prompts.Ask(
      {{.Prompt = choice, .Label = PromptLabel, .Skip = found != nullptr, .PostAnswerHookE = prompt::BindObj(out)}});
}

void AddTagsFlag(cli::Command& cmd, std::vector<std::string>& tags) {
  cmd.Flags().StringSliceVar(&tags, "tags", "", {},
                             "Assign tags to the project in the format name=color (color is optional)");
}

errors::Error GatherTags(context::Context& ctx, const std::vector<std::string>& entries,
                         apiv3::Nullable<std::vector<apiv3::TagRequest>>& out) {
  std::vector<apiv3::TagRequest> tags;
  for (const auto& entry : entries) tags.push_back(apiv3::ToValue(common::ParseTagInput(entry)));
  // Prompts only when no entries were given and interactive mode is on: existing tags are selected
  // first, then new ones are typed, and an error from either step stops the gathering.
  if (entries.empty() && ctx.prompts.InteractiveModeEnabled()) {
    if (auto err = common::PromptSelectAssignTags(ctx, tags)) return err;
    if (auto err = common::PromptCreateAssignTags(ctx, tags)) return err;
  }
  // With no tags, the field stays unset, so the request body has no tags key.
  if (!tags.empty()) out = std::move(tags);
  return {};
}

}  // namespace skyherd::cmd::project
