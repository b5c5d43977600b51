#pragma once
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::region {

std::unique_ptr<cli::Command> ManageRegionsCmd(context::Context& ctx);

}  // namespace skyherd::region
