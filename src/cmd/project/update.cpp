// project update: a new name and tags for a project; the default project follows a rename.
#include "apiv3/projects_api.hpp"
#include "cmd/project/common.hpp"
#include "cmd/project/project.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "pkg/config/config.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::project {
namespace {

// The flags write into these fields directly. `newName` stays empty unless --new-name or the name
// prompt sets it, and `tags` holds the --tags values that GatherTags reads.
struct updateOption {
  FetchProject fetch;
  std::string newName{};
  std::vector<std::string> tags{};
};

// Steps run in a fixed order: find the project, get the new name, gather tags, confirm, send, then
// repoint the default project. A declined confirmation returns no error and sends nothing.
errors::Error runUpdate(updateOption& o, context::Context& ctx, std::ostream& out) {
  apiv3::Project project;
  if (auto err = o.fetch.Fetch(project)) return err;
  // The name question is skipped when --new-name already set it; otherwise the hook writes the
  // answer into o.newName.
  auto err =
      ctx.prompts.Ask({{.PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(prompt::ValidateEmpty)}),
                        .Label = "New project name",
                        .Skip = !o.newName.empty(),
                        .PostAnswerHookE = prompt::BindStr(o.newName)}});
  if (err) return err;
  apiv3::UpdateProject body;
  if (auto err = GatherTags(ctx, o.tags, body.Tags)) return err;
  if (!cmdutil::Confirmed(ctx, out, cmdutil::Operation{"update project", project.ProjectName})) return {};
  // An empty new name keeps the current one, so the request always carries a name.
  body.ProjectName = o.newName.empty() ? project.ProjectName : o.newName;
  if (auto err = ctx.ClientV3()->ProjectsApi->UpdateProject(ctx.Ctx(), body, project.ProjectId).err) return err;
  // The default project is stored by name, so it changes only when it is the renamed project; e.g.
  // with default "P1", renaming P1 to P2 sets it to "P2".
  if (ctx.settings.GetContextProject() != project.ProjectName) return {};
  return ctx.settings.Set(config::KeyContextProject, body.ProjectName);
}

}  // namespace

// The options live in a shared pointer because the flags bind to its fields and RunE keeps a copy,
// so they outlive this function.
std::unique_ptr<cli::Command> UpdateCmd(context::Context& ctx) {
  auto opt =
      std::make_shared<updateOption>(updateOption{.fetch = {.Ctx = ctx, .PromptLabel = "Select a project to update"}});
  auto cmd = std::make_unique<cli::Command>("update {--id|--name} [--new-name] [--tags]", "Update a project");
  cmd->Long = "Select a Project be update";
  cmd->Example = fmt::Sprintf(
      "%[1]v project update --id prj_MFq4M4EWEoalBAL3 --new-name \"New Name\"\n"
      "%[1]v project update --name \"Old Name\" --new-name \"New Name\"",
      definitions::ModuleName);
  cmdutil::StringFlag(*cmd, FlagConsts.ID, opt->fetch.ProjectID, "The immutable unique identifier for a project");
  cmdutil::StringFlag(*cmd, FlagConsts.Name, opt->fetch.ProjectName, "The mutable unique identifier for a project");
  cmdutil::StringFlag(*cmd, FlagConsts.NewName, opt->newName, "New name for specified project");
  AddTagsFlag(*cmd, opt->tags);
  cmd->PreRunE = cmdutil::InputCheck(ctx);
  ctx.UseFlags(
      *cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::FlagInteractive});
  cmd->RunE = [opt, &ctx](cli::Command& self, const cli::Args&) { return runUpdate(*opt, ctx, self.ErrOrStderr()); };
  return cmd;
}

}  // namespace skyherd::cmd::project
