/*
 * Builds the cloud-provider command group and fills it, through AddCommandsOnDemand, with eight
 * subcommands in the order listed, which is the order the listing tests expect.
 */
#include "cmd/cloud_provider/cloud_provider.hpp"

#include "cmd/cloud_provider/onboarding.hpp"
#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::cloud_provider {

std::unique_ptr<cli::Command> CloudProviderCmd(context::Context& ctx) {
  auto cmd =
      cmdutil::NewGroup("cloud-provider", "Manage cloud provider operations and offerings, for supported providers",
                        "Cloud provider commands");
  // The callback captures ctx by reference, so the Context must outlive the command tree for as
  // long as this callback may run.
  cmd->AddCommandsOnDemand([&ctx](cli::Command& group) {
    group.AddCommand(ShowCloudProvidersCmd(ctx));
    group.AddCommand(ShowInstanceTypesCmd(ctx));
    group.AddCommand(ShowVolumeTypesCmd(ctx));
    group.AddCommand(ShowVolumePropertiesCmd(ctx));
    group.AddCommand(PreflightCSP(ctx));
    group.AddCommand(SetupCSP(ctx));
    group.AddCommand(ConnectCSP(ctx));
    group.AddCommand(UpdateCSP(ctx));
  });
  return cmd;
}

}  // namespace skyherd::cmd::cloud_provider
