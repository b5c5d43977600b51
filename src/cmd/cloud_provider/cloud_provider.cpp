#include "cmd/cloud_provider/cloud_provider.hpp"

#include "pkg/cmdhelper/group.hpp"

namespace skyherd::cloud_provider {

std::unique_ptr<cli::Command> CloudProviderCmd(context::Context& ctx) {
  return cmdhelper::NewGroup("cloud-provider", "Manage cloud provider operations and offerings, for supported providers", "Cloud provider commands");
}

}  // namespace skyherd::cloud_provider
