#pragma once
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::faraway_replica {

std::unique_ptr<cli::Command> FarawayReplicaCmd(context::Context& ctx);

}  // namespace skyherd::cmd::faraway_replica
