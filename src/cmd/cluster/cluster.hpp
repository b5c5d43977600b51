#pragma once
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cluster {

std::unique_ptr<cli::Command> ClusterCmd(context::Context& ctx);
std::unique_ptr<cli::Command> AnalyticalClusterCmd(context::Context& ctx);

}  // namespace skyherd::cmd::cluster
