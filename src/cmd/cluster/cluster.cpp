#include "cmd/cluster/cluster.hpp"

#include "definitions/definitions.hpp"
#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::cluster {

std::unique_ptr<cli::Command> ClusterCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("cluster", "Commands to manage database cluster resources",
                               "Perform cluster related operations for a PG cluster of single/ha type architecture");
  cmd->AddCommand(RestoreClusterCmd(ctx, "cluster"));
  cmd->AddCommand(UpdateClusterCmd(ctx, definitions::SubCommandCluster));
  return cmd;
}

std::unique_ptr<cli::Command> AnalyticalClusterCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("analytics", "Commands to manage analytics cluster resources",
                               "Perform analytics cluster related operations");
  cmd->AddCommand(RestoreAnalyticalClusterCmd(ctx));
  cmd->AddCommand(UpdateAnalyticalClusterCmd(ctx));
  return cmd;
}

}  // namespace skyherd::cmd::cluster
