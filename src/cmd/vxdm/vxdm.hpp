#pragma once
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::vxdm {

std::unique_ptr<cli::Command> VXDMCmd(context::Context& ctx);

}  // namespace skyherd::cmd::vxdm
