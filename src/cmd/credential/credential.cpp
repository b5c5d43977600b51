#include "cmd/credential/credential.hpp"

#include "definitions/definitions.hpp"
#include "pkg/cmdutil/group.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::credential {

std::unique_ptr<cli::Command> CredentialCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup(
      "credential", "Manage credentials",
      fmt::Sprintf("Create and manage login credentials that allow users to access %v resources.\n"
                   "It is recommended to use the new Access API key as a login credential by setting \n"
                   "the environment variable '%v'.",
                   definitions::ModuleName, definitions::AccessKeyEnvVar));
  cmd->AddCommand(CreateCredCmd(ctx));
  cmd->AddCommand(DeleteCredCmd(ctx));
  cmd->AddCommand(ResetCredCmd(ctx));
  cmd->AddCommand(ShowCredCmd(ctx));
  cmd->AddCommand(ImportAccessKeyCmd(ctx));
  return cmd;
}

}  // namespace skyherd::cmd::credential
