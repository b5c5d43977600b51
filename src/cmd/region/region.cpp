#include "cmd/region/region.hpp"

#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::region {

std::unique_ptr<cli::Command> ManageRegionsCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("region", "Manage region", "Manage region");
  cmd->AddCommand(ActivateCmd(ctx));
  cmd->AddCommand(SuspendCmd(ctx));
  cmd->AddCommand(DeleteCmd(ctx));
  cmd->AddCommand(ShowRegionsCmd(ctx));
  return cmd;
}

}  // namespace skyherd::cmd::region
