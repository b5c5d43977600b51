#pragma once
// The `faraway-replica` group: replicas of a cluster kept in another region of the same cloud
// provider. Its own commands create a replica, list the replicas of a cluster and promote a
// replica to a standalone cluster; the root adds restore, update and show, the cluster group's
// commands built for this group.
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::faraway_replica {

// The group with its own commands.
std::unique_ptr<cli::Command> FarawayReplicaCmd(context::Context& ctx);

std::unique_ptr<cli::Command> CreateFarawayReplicaCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ShowFarawayReplicaClustersCmd(context::Context& ctx);
std::unique_ptr<cli::Command> PromoteFarawayReplicaCmd(context::Context& ctx);

}  // namespace skyherd::cmd::faraway_replica
