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
  cmd->AddCommand(CreateClusterCmd(ctx));
  cmd->AddCommand(DeleteClusterCmd(ctx, "cluster"));
  cmd->AddCommand(UpdateClusterCmd(ctx, "cluster"));
  cmd->AddCommand(RestoreClusterCmd(ctx, "cluster"));
  cmd->AddCommand(ResumeClusterCmd(ctx, "cluster"));
  cmd->AddCommand(PauseClusterCmd(ctx, "cluster"));
  cmd->AddCommand(ShowClusterCmd(ctx, "cluster"));
  cmd->AddCommand(ShowConnStrCmd(ctx, "cluster"));
  cmd->AddCommand(ShowMonitoringURLCmd(ctx, "cluster"));
  cmd->AddCommand(ShowArchitectures(ctx));
  cmd->AddCommand(GetMaintenanceWindowCmd(ctx, "cluster"));
  cmd->AddCommand(SetMaintenanceWindowCmd(ctx, "cluster"));
  return cmd;
}

std::unique_ptr<cli::Command> AnalyticalClusterCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("analytics", "Commands to manage analytics cluster resources",
                               "Perform analytics cluster related operations");
  cmd->AddCommand(CreateAnalyticalClusterCmd(ctx));
  cmd->AddCommand(RestoreAnalyticalClusterCmd(ctx));
  cmd->AddCommand(DeleteClusterCmd(ctx, "analytics"));
  cmd->AddCommand(UpdateAnalyticalClusterCmd(ctx));
  cmd->AddCommand(PauseClusterCmd(ctx, "analytics"));
  cmd->AddCommand(ResumeClusterCmd(ctx, "analytics"));
  cmd->AddCommand(ShowClusterCmd(ctx, "analytics"));
  cmd->AddCommand(ShowConnStrCmd(ctx, "analytics"));
  cmd->AddCommand(ShowMonitoringURLCmd(ctx, "analytics"));
  cmd->AddCommand(GetMaintenanceWindowCmd(ctx, "analytics"));
  cmd->AddCommand(SetMaintenanceWindowCmd(ctx, "analytics"));
  return cmd;
}

}  // namespace skyherd::cmd::cluster
