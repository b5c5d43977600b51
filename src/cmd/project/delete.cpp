// project delete: removes a project; deleting the default project clears the default.
#include "apiv3/projects_api.hpp"
#include "cmd/project/common.hpp"
#include "cmd/project/project.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "pkg/config/config.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::project {
namespace {

// Fetches first so that the confirmation names the project; the deletion is then sent by id.
errors::Error runDelete(const FetchProject& fetch, context::Context& ctx, std::ostream& out) {
  apiv3::Project project;
  if (auto err = fetch.Fetch(project)) return err;
  // A declined confirmation ends the run quietly with no request sent.
  if (!cmdutil::Confirmed(ctx, out, cmdutil::Operation{"delete project", project.ProjectName})) return {};
  if (auto err = ctx.ClientV3()->ProjectsApi->DeleteProject(ctx.Ctx(), project.ProjectId).err) return err;
  // context_project holds a name, so it is compared with the deleted project's name and cleared
  // only when they match.
  if (ctx.settings.GetContextProject() != project.ProjectName) return {};
  // A failed settings write becomes the command's error even though the deletion succeeded.
  return ctx.settings.Set(config::KeyContextProject, "");
}

}  // namespace

std::unique_ptr<cli::Command> DeleteCmd(context::Context& ctx) {
  // PromptLabel heads the numbered list shown when the project must be chosen interactively.
  auto fetch =
      std::make_shared<FetchProject>(FetchProject{.Ctx = ctx, .PromptLabel = "Select a Project to be deleted"});
  auto cmd = std::make_unique<cli::Command>("delete {--id|--name}", "Delete a project");
  cmd->Long = "Delete a project by specifying its name or id.";
  cmd->Example =
      fmt::Sprintf("%[1]v project delete --id prj_MFq4M4EWEoalBAL3\n%[1]v project delete --name \"My Project\"",
                   definitions::ModuleName);
  cmdutil::StringFlag(*cmd, FlagConsts.ID, fetch->ProjectID, "The immutable unique identifier for a project");
  cmdutil::StringFlag(*cmd, FlagConsts.Name, fetch->ProjectName, "The mutable unique identifier for a project");
  // Checked before RunE; the tests show it rejecting --id together with --name, even in
  // interactive mode.
  cmd->PreRunE = cmdutil::InputCheck(ctx);
  ctx.UseFlags(
      *cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::FlagInteractive});
  cmd->RunE = [fetch, &ctx](cli::Command& self, const cli::Args&) {
    return runDelete(*fetch, ctx, self.ErrOrStderr());
  };
  return cmd;
}

}  // namespace skyherd::cmd::project
