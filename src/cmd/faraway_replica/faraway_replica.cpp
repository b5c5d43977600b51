/*
 * Builds the faraway-replica group and leaves adding its commands to the callback given to
 * AddCommandsOnDemand, in the order create, show, promote. The callback keeps ctx by reference, so
 * the context must outlive the group.
 */
#include "cmd/faraway_replica/faraway_replica.hpp"

#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::faraway_replica {

std::unique_ptr<cli::Command> FarawayReplicaCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup(
      "faraway-replica", "Manages the replication of database clusters across different regions of cloud providers",
      "Faraway-replica commands");
  cmd->AddCommandsOnDemand([&ctx](cli::Command& group) {
    group.AddCommand(CreateFarawayReplicaCmd(ctx));
    group.AddCommand(ShowFarawayReplicaClustersCmd(ctx));
    group.AddCommand(PromoteFarawayReplicaCmd(ctx));
  });
  return cmd;
}

}  // namespace skyherd::cmd::faraway_replica
