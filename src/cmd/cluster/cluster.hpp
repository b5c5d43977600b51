#pragma once
// The `cluster` and `analytics` groups: single-node and high-availability clusters, and
// analytics clusters.
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cluster {

std::unique_ptr<cli::Command> ClusterCmd(context::Context& ctx);
std::unique_ptr<cli::Command> AnalyticalClusterCmd(context::Context& ctx);

std::unique_ptr<cli::Command> CreateClusterCmd(context::Context& ctx);
std::unique_ptr<cli::Command> CreateAnalyticalClusterCmd(context::Context& ctx);

}  // namespace skyherd::cmd::cluster
