#pragma once
// The `cluster` group (single-node and high-availability clusters) and the `analytics` group.
// Constructors shared with other groups take the group's word, which picks their examples and texts.
#include <memory>
#include <string_view>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cluster {

std::unique_ptr<cli::Command> ClusterCmd(context::Context& ctx);
std::unique_ptr<cli::Command> AnalyticalClusterCmd(context::Context& ctx);

// restore of the cluster and faraway-replica groups; `group` appears in the examples only.
std::unique_ptr<cli::Command> RestoreClusterCmd(context::Context& ctx, std::string_view group);
std::unique_ptr<cli::Command> RestoreAnalyticalClusterCmd(context::Context& ctx);
// Commands shared by several groups take the group's word ("cluster", "analytics",
// "faraway-replica"), which picks their examples and the clusters they look for.
std::unique_ptr<cli::Command> UpdateClusterCmd(context::Context& ctx, std::string_view group);
std::unique_ptr<cli::Command> UpdateAnalyticalClusterCmd(context::Context& ctx);

}  // namespace skyherd::cmd::cluster
