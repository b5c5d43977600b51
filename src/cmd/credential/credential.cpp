/*
 * Builds the `credential` command group, whose help text names the module and the access-key
 * environment variable. It registers the five subcommands through AddCommandsOnDemand, whose
 * callback captures the context by reference and builds them each time it is invoked.
 */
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
  cmd->AddCommandsOnDemand([&ctx](cli::Command& group) {
    group.AddCommand(CreateCredCmd(ctx));
    group.AddCommand(DeleteCredCmd(ctx));
    group.AddCommand(ResetCredCmd(ctx));
    group.AddCommand(ShowCredCmd(ctx));
    group.AddCommand(ImportAccessKeyCmd(ctx));
  });
  return cmd;
}

}  // namespace skyherd::cmd::credential
