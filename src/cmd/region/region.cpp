/*
 * Builds the `region` command group, whose four subcommands are added through a callback in the
 * order help lists them.
 */
#include "cmd/region/region.hpp"

#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::region {

std::unique_ptr<cli::Command> ManageRegionsCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("region", "Manage region", "Manage region");
  cmd->AddCommandsOnDemand([&ctx](cli::Command& group) {
    group.AddCommand(ActivateCmd(ctx));
    group.AddCommand(SuspendCmd(ctx));
    group.AddCommand(DeleteCmd(ctx));
    group.AddCommand(ShowRegionsCmd(ctx));
  });
  return cmd;
}

}  // namespace skyherd::cmd::region
