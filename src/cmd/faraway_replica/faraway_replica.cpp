#include "cmd/faraway_replica/faraway_replica.hpp"

#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::faraway_replica {

std::unique_ptr<cli::Command> FarawayReplicaCmd(context::Context& ctx) {
  return cmdutil::NewGroup("faraway-replica",
                           "Manages the replication of database clusters across different regions of cloud providers",
                           "Faraway-replica commands");
}

}  // namespace skyherd::cmd::faraway_replica
