#include "cmd/cluster/cluster.hpp"

#include "definitions/definitions.hpp"
#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::cluster {

// Children are added in the order help lists them. A word or alias belongs to the first child
// that declares it: "rc" is restore in the cluster group (restore comes before resume) and resume
// in the analytics group (whose restore answers to "rac").

std::unique_ptr<cli::Command> ClusterCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("cluster", "Commands to manage database cluster resources",
                               "Perform cluster related operations for a PG cluster of single/ha type architecture");
  cmd->AddCommandsOnDemand([&ctx](cli::Command& group) {
    group.AddCommand(CreateClusterCmd(ctx));
    group.AddCommand(DeleteClusterCmd(ctx, "cluster"));
    group.AddCommand(UpdateClusterCmd(ctx, "cluster"));
    group.AddCommand(RestoreClusterCmd(ctx, "cluster"));
    group.AddCommand(ResumeClusterCmd(ctx, "cluster"));
    group.AddCommand(PauseClusterCmd(ctx, "cluster"));
    group.AddCommand(ShowClusterCmd(ctx, "cluster"));
    group.AddCommand(ShowConnStrCmd(ctx, "cluster"));
    group.AddCommand(ShowMonitoringURLCmd(ctx, "cluster"));
    group.AddCommand(ShowArchitectures(ctx));
    group.AddCommand(GetMaintenanceWindowCmd(ctx, "cluster"));
    group.AddCommand(SetMaintenanceWindowCmd(ctx, "cluster"));
  });
  return cmd;
}

std::unique_ptr<cli::Command> AnalyticalClusterCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("analytics", "Commands to manage analytics cluster resources",
                               "Perform analytics cluster related operations");
  cmd->AddCommandsOnDemand([&ctx](cli::Command& group) {
    group.AddCommand(CreateAnalyticalClusterCmd(ctx));
    group.AddCommand(RestoreAnalyticalClusterCmd(ctx));
    group.AddCommand(DeleteClusterCmd(ctx, "analytics"));
    group.AddCommand(UpdateAnalyticalClusterCmd(ctx));
    group.AddCommand(PauseClusterCmd(ctx, "analytics"));
    group.AddCommand(ResumeClusterCmd(ctx, "analytics"));
    group.AddCommand(ShowClusterCmd(ctx, "analytics"));
    group.AddCommand(ShowConnStrCmd(ctx, "analytics"));
    group.AddCommand(ShowMonitoringURLCmd(ctx, "analytics"));
    group.AddCommand(GetMaintenanceWindowCmd(ctx, "analytics"));
    group.AddCommand(SetMaintenanceWindowCmd(ctx, "analytics"));
  });
  return cmd;
}

}  // namespace skyherd::cmd::cluster
