// project create: a new project, which becomes the default project.
#include "apiv3/projects_api.hpp"
#include "cmd/project/common.hpp"
#include "cmd/project/project.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "pkg/config/config.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::project {
namespace {

// name comes from the argument or the prompt; tags are the raw --tags entries.
struct createOption {
  std::string name;  // the one argument, else asked for
  std::vector<std::string> tags;
};

// Steps run in order: name, tags, confirmation, request, default project. Each one can end the run
// before the next.
errors::Error runCreate(createOption& o, context::Context& ctx, std::ostream& out) {
  // Asks only when no name was given; ValidateEmpty rejects blank input and asks again.
  auto err =
      ctx.prompts.Ask({{.PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(prompt::ValidateEmpty)}),
                        .Label = std::string(messages::PROJECT_PROMPT_NAME),
                        .Skip = !o.name.empty(),
                        .PostAnswerHookE = prompt::BindStr(o.name)}});
  if (err) return err;
  apiv3::CreateProject body;
  body.ProjectName = o.name;
  if (auto err = GatherTags(ctx, o.tags, body.Tags)) return err;
  // A declined confirmation returns no error and sends nothing.
  if (!cmdutil::Confirmed(ctx, out, cmdutil::Operation{"create project", o.name})) return {};
  // A failed request leaves the default project unchanged and prints no success line.
  if (auto err = ctx.ClientV3()->ProjectsApi->CreateProject(ctx.Ctx(), body).err) return err;
  // Success is reported before the setting is written, so a failing write still shows the success
  // line while the command returns that error.
  cmdutil::ReportSucceeded(out, "create project");
  // The new project's name, not its id, becomes context_project.
  return ctx.settings.Set(config::KeyContextProject, o.name);
}

}  // namespace

std::unique_ptr<cli::Command> CreateCmd(context::Context& ctx) {
  auto opt = std::make_shared<createOption>();
  auto cmd = std::make_unique<cli::Command>("create", "Create a project");
  cmd->Long = "Create a project with specified name.";
  cmd->Example = fmt::Sprintf(
      "%[1]s project create \"My Project\"\n%[1]s project create \"My Project\" --tags name1 --tags name2=blue\n"
      "%[1]s project create \"My Project\" --tags name1 --tags name2=#FF0000",
      definitions::ModuleName);
  // ExactArgs takes ctx; the tests show it refuses zero or two arguments outside interactive mode
  // but lets interactive mode run with none, so the name is asked for.
  cmd->Args = cmdutil::ExactArgs(ctx, 1);
  AddTagsFlag(*cmd, opt->tags);
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt});
  cmd->RunE = [opt, &ctx](cli::Command& self, const cli::Args& args) {
    // Guarded because in interactive mode the name may be missing and is asked for later.
    if (args.size() == 1) opt->name = args[0];
    // Questions and results go to stderr.
    return runCreate(*opt, ctx, self.ErrOrStderr());
  };
  return cmd;
}

}  // namespace skyherd::cmd::project
