#pragma once
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::tags {

std::unique_ptr<cli::Command> TagsCmd(context::Context& ctx);

}  // namespace skyherd::tags
