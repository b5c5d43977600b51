#pragma once
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cloud_provider {

std::unique_ptr<cli::Command> CloudProviderCmd(context::Context& ctx);

}  // namespace skyherd::cloud_provider
