#include "cmd/region/region.hpp"

#include "pkg/cmdhelper/group.hpp"

namespace skyherd::cmd::region {

std::unique_ptr<cli::Command> ManageRegionsCmd(context::Context& ctx) {
  auto cmd = cmdhelper::NewGroup("region", "Manage region", "Manage region");
  cmd->AddCommand(ActivateCmd(ctx));
  cmd->AddCommand(SuspendCmd(ctx));
  cmd->AddCommand(DeleteCmd(ctx));
  cmd->AddCommand(ShowRegionsCmd(ctx));
  return cmd;
}

}  // namespace skyherd::cmd::region
