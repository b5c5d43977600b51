#include "cmd/cloud_provider/cloud_provider.hpp"

#include "cmd/cloud_provider/onboarding.hpp"
#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::cloud_provider {

std::unique_ptr<cli::Command> CloudProviderCmd(context::Context& ctx) {
  auto cmd =
      cmdutil::NewGroup("cloud-provider", "Manage cloud provider operations and offerings, for supported providers",
                        "Cloud provider commands");
  cmd->AddCommand(ShowCloudProvidersCmd(ctx));
  cmd->AddCommand(ShowInstanceTypesCmd(ctx));
  cmd->AddCommand(ShowVolumeTypesCmd(ctx));
  cmd->AddCommand(ShowVolumePropertiesCmd(ctx));
  cmd->AddCommand(PreflightCSP(ctx));
  cmd->AddCommand(SetupCSP(ctx));
  cmd->AddCommand(ConnectCSP(ctx));
  cmd->AddCommand(UpdateCSP(ctx));
  return cmd;
}

}  // namespace skyherd::cmd::cloud_provider
