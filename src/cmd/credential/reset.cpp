// credential reset: logs a stored credential in again.
#include "cmd/credential/common.hpp"
#include "cmd/credential/credential.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/config/config.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::credential {
namespace {

// The steps run in order: the name is checked to exist, a fresh login is made from the stored
// copy, the result is saved, and only then does the name become the context credential. A failed
// login leaves the store untouched, and any failure stops before the context is switched.
errors::Error runReset(context::Context& ctx, cli::Command& cmd, const cli::Args& args) {
  std::string name;
  if (auto err = ChooseName(ctx, args, name)) return err;
  bool exists = false;
  if (auto err = ctx.credentials.exists(name, exists)) return err;
  if (!exists) return fmt::Errorf(messages::NOT_FOUND_CREDENTIAL, name);
  std::map<std::string, skyherd::credential::Credential> stored;
  if (auto err = ctx.credentials.all(stored)) return err;
  skyherd::credential::Credential cred;
  // The login starts from the stored entry for name and writes its result into cred, which then
  // replaces that entry.
  if (auto err = ctx.login(stored[name], cred)) return err;
  if (auto err = ctx.credentials.set(cred)) return err;
  Println(cmd, fmt::Sprintf(messages::SUCCESS_RESET_CRED, name));
  if (auto err = ctx.settings.Set(config::KeyContextCredential, name)) return err;
  Println(cmd, fmt::Sprintf(messages::SUCCESS_SWITCH_CONTEXT, name));
  return {};
}

}  // namespace

std::unique_ptr<cli::Command> ResetCredCmd(context::Context& ctx) {
  auto cmd = std::make_unique<cli::Command>("reset", "Reset credential");
  cmd->Aliases = {"rcred"};
  cmd->Long = "Reset specific credential with name.";
  cmd->Example = fmt::Sprintf("%v credential reset <credential_name>", definitions::ModuleName);
  cmd->DisableFlagsInUseLine = true;
  // Exactly one positional argument is required, checked through cmdutil::ExactArgs with the
  // context.
  cmd->Args = cmdutil::ExactArgs(ctx, 1);
  ctx.UseFlags(*cmd, {context::ApplyFlag::FlagInteractive});
  cmd->RunE = [&ctx](cli::Command& self, const cli::Args& args) { return runReset(ctx, self, args); };
  return cmd;
}

}  // namespace skyherd::cmd::credential
