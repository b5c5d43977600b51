#include "cmd/cluster/cluster.hpp"

#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::cluster {

// Children are added in the order help lists them. A word or alias belongs to the first child
// that declares it: "rc" is restore in the cluster group (restore comes before resume) and resume
// in the analytics group (whose restore answers to "rac").

std::unique_ptr<cli::Command> ClusterCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("cluster", "Commands to manage database cluster resources",
                               "Perform cluster related operations for a PG cluster of single/ha type architecture");
  cmd->AddCommand(CreateClusterCmd(ctx));
  // Then, in this order: delete, update, restore, resume, pause, show, show-connection,
  // show-monitoring-urls, show-architectures, get-maintenance-window, set-maintenance-window.
  return cmd;
}

std::unique_ptr<cli::Command> AnalyticalClusterCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("analytics", "Commands to manage analytics cluster resources",
                               "Perform analytics cluster related operations");
  cmd->AddCommand(CreateAnalyticalClusterCmd(ctx));
  // Then, in this order: restore, delete, update, pause, resume, show, show-connection,
  // show-monitoring-urls, get-maintenance-window, set-maintenance-window.
  return cmd;
}

}  // namespace skyherd::cmd::cluster
