// credential delete: removes a stored credential after confirmation.
#include "cmd/credential/common.hpp"
#include "cmd/credential/credential.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::credential {
namespace {

// Order: choose the name, forget its legacy context, check existence, confirm, then remove. The
// legacy context is forgotten even when the name is unknown or confirmation is declined.
errors::Error runDelete(context::Context& ctx, cli::Command& cmd, const cli::Args& args) {
  std::string name;
  if (auto err = ChooseName(ctx, args, name)) return err;
  if (auto err = ctx.credentials.forgetLegacyContext(name)) return err;
  bool exists = false;
  if (auto err = ctx.credentials.exists(name, exists)) return err;
  // An unknown name is reported on standard error, and the command still succeeds.
  if (!exists) {
    Println(cmd, fmt::Sprintf(messages::NOT_FOUND_CREDENTIAL, name));
    return {};
  }
  // A declined confirmation also returns success, with no removal.
  if (!cmdutil::Confirmed(ctx, cmd.ErrOrStderr(), messages::CONFIRM_DELETE_CRED, messages::ABORT_DELETE_CRED))
    return {};
  // A removal failure is wrapped with %w, keeping the store's error inside.
  if (auto err = ctx.credentials.remove(name)) return fmt::Errorf("failed to delete the credential: %w", err);
  Println(cmd, fmt::Sprintf(messages::SUCCESS_DELETE_CRED, name));
  return {};
}

}  // namespace

std::unique_ptr<cli::Command> DeleteCredCmd(context::Context& ctx) {
  auto cmd = std::make_unique<cli::Command>("delete", "Delete credential");
  cmd->Aliases = {"dcred"};
  cmd->Long = "Delete specific credential with name.";
  cmd->Example = fmt::Sprintf("%v credential delete <credential_name>", definitions::ModuleName);
  cmd->DisableFlagsInUseLine = true;
  // Exactly one name is expected; with -I and no argument the name is chosen from the stored names
  // instead, as the tests run it.
  cmd->Args = cmdutil::ExactArgs(ctx, 1);
  // Adds the confirmation and interactive flags; the tests pass them as --yes and -I.
  ctx.UseFlags(*cmd, {context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::FlagInteractive});
  cmd->RunE = [&ctx](cli::Command& c, const cli::Args& args) { return runDelete(ctx, c, args); };
  return cmd;
}

}  // namespace skyherd::cmd::credential
