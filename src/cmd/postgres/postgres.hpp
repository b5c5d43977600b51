#pragma once
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::postgres {

std::unique_ptr<cli::Command> PostgresCmd(context::Context& ctx);

}  // namespace skyherd::postgres
