/*
 * Checks the exact text PrintStarted writes for plain and replica ids, with and without extra
 * lines, and for ids that hold control, bidirectional and separator characters. Output is set to a
 * non-terminal, so no bold codes appear.
 */
#include "cmd/cluster/common/report.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "messages/messages.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

TEST(Report, StartedIdExtraAndHint) {
  auto ctx = context::NewContext();
  // With no terminal, the hint carries no bold escape codes, so the expected text is exact.
  ctx->streams.outIsTerminal = false;
  struct Case {
    std::string_view idFormat, group;
    std::string id, extra, want;
  } cases[] = {
      {messages::SHOW_CLUSTER_ID, "cluster", "c-1", "",
       "Create Cluster operation has started\nCluster ID is \"c-1\"\n"
       "To check current state, run: skyherd cluster show --id c-1\n"},
      {messages::SHOW_FA_REPLICA_ID, "faraway-replica", "r-1", "first\nsecond",
       "Create Cluster operation has started\nReplica Cluster ID is \"r-1\"\nfirst\nsecond\n"
       "To check current state, run: skyherd faraway-replica show --id r-1\n"},
      {messages::SHOW_CLUSTER_ID, "cluster", "c\x1b[2J", "",
       "Create Cluster operation has started\nCluster ID is \"c\\x1b[2J\"\n"
       "To check current state, run: skyherd cluster show --id c\\x1b[2J\n"},
      // bidirectional controls, separators, C1 controls and the 8-bit CSI: the hint escapes them
      // as the id line above it does
      {messages::SHOW_CLUSTER_ID, "analytics", "c\u202e\u2066\u200f\u2028\u0085\u009b2J\nx", "",
       "Create Cluster operation has started\nCluster ID is \"c\\u202e\\u2066\\u200f\\u2028\\u0085\\u009b2J\\nx\"\n"
       "To check current state, run: skyherd analytics show --id "
       "c\\u202e\\u2066\\u200f\\u2028\\u0085\\u009b2J\\x0ax\n"},
      {messages::SHOW_FA_REPLICA_ID, "faraway-replica",
       "r\x9b"
       "2J",
       "",
       "Create Cluster operation has started\nReplica Cluster ID is \"r\\x9b2J\"\n"
       "To check current state, run: skyherd faraway-replica show --id r\\x9b2J\n"},
      {messages::SHOW_CLUSTER_ID, "vxdm", "v\u202e", "",
       "Create Cluster operation has started\nCluster ID is \"v\\u202e\"\n"
       "To check current state, run: skyherd vxdm show --id v\\u202e\n"},
  };
  // Each expected text shows the id quoted and escaped on its own line, then the extra lines
  // unchanged, then the hint. In the hint, a line feed in the id appears as \x0a rather than the
  // \n used on the id line.
  for (const auto& c : cases) {
    std::ostringstream err;
    PrintStarted(*ctx, err, messages::STARTED_CREATE_CLUSTER, c.idFormat, c.group, c.id, c.extra);
    EXPECT_EQ(err.str(), c.want) << c.id;
  }
}

}  // namespace
}  // namespace skyherd::cmd::cluster::common
