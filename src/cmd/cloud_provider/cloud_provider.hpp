#pragma once
// The `cloud-provider` command group: the catalogue listings and the onboarding of a customer's
// own cloud account.
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cloud_provider {

std::unique_ptr<cli::Command> CloudProviderCmd(context::Context& ctx);

std::unique_ptr<cli::Command> ShowCloudProvidersCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ShowInstanceTypesCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ShowVolumeTypesCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ShowVolumePropertiesCmd(context::Context& ctx);

}  // namespace skyherd::cmd::cloud_provider
