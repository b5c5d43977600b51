#pragma once
// The `cluster` group (single-node and high-availability clusters) and the `analytics` group.
// Constructors shared with other groups take the group's word, which picks their examples and texts.
#include <memory>
#include <string>
#include <string_view>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cluster {

std::unique_ptr<cli::Command> ClusterCmd(context::Context& ctx);
std::unique_ptr<cli::Command> AnalyticalClusterCmd(context::Context& ctx);

std::unique_ptr<cli::Command> CreateClusterCmd(context::Context& ctx);
std::unique_ptr<cli::Command> CreateAnalyticalClusterCmd(context::Context& ctx);

// Commands shared by the groups; `group` is the group word ("cluster", "analytics" and, for
// show, "faraway-replica"), which picks the clusters they look for and their examples.
std::unique_ptr<cli::Command> DeleteClusterCmd(context::Context& ctx, const std::string& group);
std::unique_ptr<cli::Command> PauseClusterCmd(context::Context& ctx, const std::string& group);
std::unique_ptr<cli::Command> ResumeClusterCmd(context::Context& ctx, const std::string& group);
std::unique_ptr<cli::Command> ShowClusterCmd(context::Context& ctx, const std::string& group);
std::unique_ptr<cli::Command> ShowConnStrCmd(context::Context& ctx, const std::string& group);
std::unique_ptr<cli::Command> ShowMonitoringURLCmd(context::Context& ctx, const std::string& group);
std::unique_ptr<cli::Command> GetMaintenanceWindowCmd(context::Context& ctx, const std::string& group);
std::unique_ptr<cli::Command> SetMaintenanceWindowCmd(context::Context& ctx, const std::string& group);

// The cluster architectures the service offers (cluster group only).
std::unique_ptr<cli::Command> ShowArchitectures(context::Context& ctx);
// restore of the cluster and faraway-replica groups; `group` appears in the examples only.
std::unique_ptr<cli::Command> RestoreClusterCmd(context::Context& ctx, std::string_view group);
std::unique_ptr<cli::Command> RestoreAnalyticalClusterCmd(context::Context& ctx);
// Commands shared by several groups take the group's word ("cluster", "analytics",
// "faraway-replica"), which picks their examples and the clusters they look for.
std::unique_ptr<cli::Command> UpdateClusterCmd(context::Context& ctx, std::string_view group);
std::unique_ptr<cli::Command> UpdateAnalyticalClusterCmd(context::Context& ctx);

}  // namespace skyherd::cmd::cluster
