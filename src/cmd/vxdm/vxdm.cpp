#include "cmd/vxdm/vxdm.hpp"

#include "definitions/definitions.hpp"
#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::vxdm {

std::unique_ptr<cli::Command> VXDMCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup(std::string(definitions::SubCommandVXDM),
                               "Manage distributed high availability clusters powered by NRVL Vexorium (VXDM)",
                               "Manage distributed high availability clusters powered by NRVL Vexorium (VXDM)");
  cmd->AddCommandsOnDemand([&ctx](cli::Command& group) {
    for (auto make : {CreateCmd, UpdateCmd, DeleteCmd, RestoreCmd, PauseCmd, ResumeCmd, ShowCmd, AddGroupCmd,
                      DeleteGroupCmd, ShowGroupMonitoringURLsCmd, ShowGroupConnectionCmd})
      group.AddCommand(make(ctx));
  });
  return cmd;
}

}  // namespace skyherd::cmd::vxdm
