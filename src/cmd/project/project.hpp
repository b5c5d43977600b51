#pragma once
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::project {

std::unique_ptr<cli::Command> ProjectCmd(context::Context& ctx);

}  // namespace skyherd::project
