#include "cmd/region/region.hpp"

#include "pkg/cmdhelper/group.hpp"

namespace skyherd::region {

std::unique_ptr<cli::Command> ManageRegionsCmd(context::Context& ctx) {
  return cmdhelper::NewGroup("region", "Manage region", "Manage region");
}

}  // namespace skyherd::region
