#include "cmd/vxdm/vxdm.hpp"

#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::vxdm {

std::unique_ptr<cli::Command> VXDMCmd(context::Context& ctx) {
  return cmdutil::NewGroup("vxdm", "Manage distributed high availability clusters powered by NRVL Vexorium (VXDM)",
                           "Manage distributed high availability clusters powered by NRVL Vexorium (VXDM)");
}

}  // namespace skyherd::cmd::vxdm
