/*
 * Tests the show subcommand inside the cluster, analytics and faraway-replica groups, against a
 * fixture that answers HTTP routes registered with on() and records the requests sent. SetUp lists
 * six clusters of mixed type and provider on a route marked optional, so a test that never lists
 * does not fail for an unused route. Each test builds a root command with build() and runs
 * argument vectors with run(). It then reads the printed IDs, table rows or text from out and err,
 * and the path and query of the last request from sent().
 */
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/group.hpp"
#include "support/cluster_fixture.hpp"

namespace skyherd::cmd::cluster {
namespace {

// Builds a faraway-replica root holding only the show command made for that group word; it fits
// the Group pointer type used by the case tables.
std::unique_ptr<cli::Command> FarawayGroup(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("faraway-replica", "", "");
  cmd->AddCommand(ShowClusterCmd(ctx, "faraway-replica"));
  return cmd;
}

class ShowTest : public testing::ClusterCommandTest {
 protected:
  void SetUp() override {
    testing::ClusterCommandTest::SetUp();
    // Later tests register the same route again with other answers, such as a 404, a 500 or a
    // one-cluster list.
    on("GET", std::string(P) + "/clusters",
       list({{.id = "c1"},
             {.id = "c2", .type = "analytical"},
             {.id = "c3", .type = "faraway_replica"},
             {.id = "c4", .type = ""},
             {.id = "c5", .provider = "hsky:aws"},
             {.id = "c6", .provider = "hsky:gcp"}}))
        .optional();
  }
  using Group = std::unique_ptr<cli::Command> (*)(context::Context&);
};

// The cluster group keeps c1, c5 and c6 and drops the analytical c2, the faraway replica c3 and
// c4, whose type is empty. Deployment type hsky keeps the two hsky-prefixed providers, and byoa
// keeps c1. The query lists its filters with keys sorted, and an empty --id falls back to listing
// by name.
TEST_F(ShowTest, ListsTheGroupsKindFilteredAsAsked) {
  struct Case {
    Group group;
    std::vector<std::string> args;
    std::string query;
    std::vector<std::string> ids;
  } cases[] = {
      {ClusterCmd, {"cluster", "show"}, "", {"c1", "c5", "c6"}},
      {AnalyticalClusterCmd, {"analytics", "show"}, "", {"c2"}},
      {FarawayGroup, {"faraway-replica", "show"}, "", {"c3"}},
      {ClusterCmd, {"cluster", "show", "--deployment-type", "hsky"}, "", {"c5", "c6"}},
      {ClusterCmd, {"cluster", "show", "--deployment-type", "byoa"}, "", {"c1"}},
      {AnalyticalClusterCmd, {"analytics", "show", "--deployment-type", "hsky"}, "", {}},
      {ClusterCmd,
       {"cluster", "show", "--name", "db", "-p", "aws", "-r", "r1", "-A", "ha"},
       "cloudProviderIds=aws&clusterArchitectureIds=ha&name=db&regionIds=r1",
       {"c1", "c5", "c6"}},
      {ClusterCmd, {"cluster", "show", "--id", "", "--name", "db"}, "name=db", {"c1", "c5", "c6"}},
  };
  // build is called for each case, so every run gets a newly built command.
  for (const auto& c : cases) {
    build(c.group);
    ASSERT_FALSE(run(c.args)) << ::testing::PrintToString(c.args);
    EXPECT_EQ(ids(out.str()), c.ids) << ::testing::PrintToString(c.args);
    // The last request must be the list call with the case's query; an empty query means no filter
    // was sent.
    auto s = sent();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back().path, std::string(P) + "/clusters");
    EXPECT_EQ(s.back().query, c.query) << ::testing::PrintToString(c.args);
    // No listing case may write anything to stderr.
    EXPECT_EQ(err.str(), "");
  }
}

// A lookup by ID fetches the one cluster by path, and the group still filters it. a1 is
// analytical, so the cluster group prints the empty notice while the analytics group prints a1.
// --deleted switches to the deleted-clusters paths, and that listing keeps d1 and drops the
// analytical d2.
TEST_F(ShowTest, ByIdAndDeleted) {
  on("GET", std::string(P) + "/clusters/a1", one({.id = "a1", .type = "analytical"}));
  on("GET", std::string(P) + "/deleted-clusters/c9", one({.id = "c9"}));
  on("GET", std::string(P) + "/deleted-clusters", list({{.id = "d1"}, {.id = "d2", .type = "analytical"}}));
  struct Case {
    Group group;
    std::vector<std::string> args;
    std::string path;
    std::vector<std::string> ids;
  } cases[] = {
      {ClusterCmd, {"cluster", "show", "--id", "a1", "-A", "ha"}, "/clusters/a1", {}},  // not a cluster
      {AnalyticalClusterCmd, {"analytics", "show", "-i", "a1"}, "/clusters/a1", {"a1"}},
      {ClusterCmd, {"cluster", "show", "--id", "c9", "--deleted"}, "/deleted-clusters/c9", {"c9"}},
      {ClusterCmd, {"cluster", "show", "--deleted", "-p", "aws"}, "/deleted-clusters", {"d1"}},
  };
  for (const auto& c : cases) {
    build(c.group);
    ASSERT_FALSE(run(c.args)) << ::testing::PrintToString(c.args);
    EXPECT_EQ(ids(out.str()), c.ids) << ::testing::PrintToString(c.args);
    // An empty result prints a notice that names the group's plural heading.
    if (c.ids.empty()) {
      EXPECT_EQ(out.str(), "No \"Clusters\" to show.\n");
    }
    auto s = sent();
    EXPECT_EQ(s.back().path, std::string(P) + c.path);
    // Only the deleted listing carries a query, from -p aws; lookups by ID send none.
    EXPECT_EQ(s.back().query, c.path == "/deleted-clusters" ? "cloudProviderIds=aws" : "");
  }
}

// A 404 on the listing counts as an empty result for both groups, not as an error. A 404 on a
// single ID and a 500 on the listing both fail with nothing printed.
TEST_F(ShowTest, EmptyListingsAndErrors) {
  const std::string notFound = R"({"error":{"message":"not found","reference":"r","status":404}})";
  on("GET", std::string(P) + "/clusters", notFound, 404);
  build(ClusterCmd);
  ASSERT_FALSE(run({"cluster", "show"}));
  EXPECT_EQ(out.str(), "No \"Clusters\" to show.\n");
  build(FarawayGroup);
  ASSERT_FALSE(run({"faraway-replica", "show"}));
  EXPECT_EQ(out.str(), "No \"Faraway Replicas\" to show.\n");
  // A deployment word outside the two is refused only when there is a cluster to examine.
  build(ClusterCmd);
  // The listing still answers 404 here, so the uppercase HSKY passes because there is no cluster
  // to examine.
  ASSERT_FALSE(run({"cluster", "show", "--deployment-type", "HSKY"}));

  on("GET", std::string(P) + "/clusters", list({{.id = "c1"}}));
  build(ClusterCmd);
  // Once c1 is listed, the same word is refused and no table is printed.
  EXPECT_EQ(run({"cluster", "show", "--deployment-type", "HSKY"}).message(), "unknown deployment type \"HSKY\"");
  EXPECT_EQ(out.str(), "");

  on("GET", std::string(P) + "/clusters", "{}", 500);
  on("GET", std::string(P) + "/clusters/nope", notFound, 404);
  for (auto args : {std::vector<std::string>{"cluster", "show"}, {"cluster", "show", "--id", "nope"}}) {
    build(ClusterCmd);
    EXPECT_TRUE(run(args)) << args.back();
    EXPECT_EQ(out.str(), "");
  }
}

// Combining --id with any listing filter fails with a plain error rather than a flag error, and no
// request is sent. A stray positional argument is also refused before any request.
TEST_F(ShowTest, IdExcludesTheListingFiltersWithoutUsage) {
  for (auto flag : {"--name", "--provider", "--region"}) {
    build(ClusterCmd);
    auto err = run({"cluster", "show", "--id", "X", flag, "Y"});
    EXPECT_EQ(err.message(),
              "[id] and  [name provider region] are mutually exclusive flag set, they can not be set at the same time");
    EXPECT_FALSE(err.is<cmdutil::FlagError>());
    EXPECT_TRUE(sent().empty());
  }
  build(ClusterCmd);
  EXPECT_TRUE(run({"cluster", "show", "stray"}));
  EXPECT_TRUE(sent().empty());
}

// c1 names two faraway replicas, but the expected FAReplicas cell is f1 alone, the one present in
// the listing. The faraway-replica table has 10 columns against the cluster table's 11, and its
// first data row is f1.
TEST_F(ShowTest, TableColumnsPerGroup) {
  on("GET", std::string(P) + "/clusters",
     list({{.id = "c1", .extra = R"("farawayReplicaIds":["f1","f2"],"groups":[],"tags":[{"tagName":"t"}],)"},
           {.id = "f1", .type = "faraway_replica"}}));
  build(ClusterCmd);
  ASSERT_FALSE(run({"cluster", "show"}));
  auto rows = tableRows(out.str());
  // Rows 0 and 1 are the heading and the column names, so three rows mean at least one data row
  // was printed.
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::vector<std::string>{"Clusters"});
  EXPECT_EQ(rows[1],
            (std::vector<std::string>{"ID", "Name", "Provider", "Architecture", "Status", "Region", "Instance Type",
                                      "Postgres Details", "Maintenance Window", "FAReplicas", "Tags"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"c1", "db", "AWS", "single", "Healthy", "R One", "m5.large",
                                               "Postgres v16", "Disabled", "f1", "t"}));

  build(FarawayGroup);
  ASSERT_FALSE(run({"faraway-replica", "show"}));
  rows = tableRows(out.str());
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::vector<std::string>{"Faraway Replicas"});
  EXPECT_EQ(rows[1].size(), 10u);
  EXPECT_EQ(rows[2][0], "f1");
}

// json and yaml must match exactly and print only c1 with its null and default fields. The
// analytical a1 is dropped in every mode; the xml case checks this by absence, since its full text
// is not compared.
TEST_F(ShowTest, OtherModesPrintTheApiRecordsOfTheKeptClusters) {
  on("GET", std::string(P) + "/clusters",
     R"({"data":[{"clusterId":"c1","clusterName":"db","clusterType":"cluster","phase":"p","farawayReplicaIds":["f"],)"
     R"("provider":{"cloudProviderId":"aws","cloudProviderName":"AWS"}},)"
     R"({"clusterId":"a1","clusterType":"analytical"}]})");
  struct Case {
    std::string mode, expected;
  } cases[] = {
      {"json",
       "[\n\t{\n\t\t\"clusterId\": \"c1\",\n\t\t\"clusterType\": \"cluster\",\n\t\t\"groups\": null,\n"
       "\t\t\"allowedIpRanges\": null,\n\t\t\"backupRetentionPeriod\": \"\",\n\t\t\"clusterName\": \"db\",\n"
       "\t\t\"conditions\": null,\n\t\t\"evaluatedPgConfig\": null,\n\t\t\"farawayReplicaIds\": [\n\t\t\t\"f\"\n"
       "\t\t],\n\t\t\"phase\": \"p\",\n\t\t\"privateNetworking\": false,\n\t\t\"provider\": {\n"
       "\t\t\t\"cloudProviderId\": \"aws\",\n\t\t\t\"cloudProviderName\": \"AWS\"\n\t\t},\n"
       "\t\t\"resizingPvc\": null\n\t}\n]\n\n"},
      {"yaml",
       "- allowedIpRanges: null\n  backupRetentionPeriod: \"\"\n  clusterId: c1\n  clusterName: db\n"
       "  clusterType: cluster\n  conditions: null\n  evaluatedPgConfig: null\n  farawayReplicaIds:\n  - f\n"
       "  groups: null\n  phase: p\n  privateNetworking: false\n  provider:\n    cloudProviderId: aws\n"
       "    cloudProviderName: AWS\n  resizingPvc: null\n\n"},
      {"xml", ""},
  };
  for (const auto& c : cases) {
    build(ClusterCmd);
    ASSERT_FALSE(run({"cluster", "show", "-o", c.mode})) << c.mode;
    if (c.mode == "xml") {
      EXPECT_NE(out.str().find("<ClusterId>c1</ClusterId>"), std::string::npos) << out.str();
      EXPECT_EQ(out.str().find("a1"), std::string::npos) << out.str();
      continue;
    }
    EXPECT_EQ(out.str(), c.expected) << c.mode;
  }
}

// Analytics help omits --cluster-architecture and shows its own example. Cluster help must show
// the listed flags in this order.
TEST_F(ShowTest, HelpPerGroup) {
  build(AnalyticalClusterCmd);
  ASSERT_FALSE(run({"analytics", "show", "--help"}));
  EXPECT_EQ(out.str().find("--cluster-architecture"), std::string::npos);
  EXPECT_NE(out.str().find("skyherd analytics show --name cli-db --provider azure --region eastus2"),
            std::string::npos);
  build(ClusterCmd);
  ASSERT_FALSE(run({"cluster", "show", "--help"}));
  const std::string& h = out.str();
  size_t last = 0;
  for (auto flag : {"--id", "--name", "--provider", "--region", "--deleted", "--cluster-architecture",
                    "--deployment-type", "--output", "--credential", "--project"}) {
    // Each flag is searched from where the previous one was found, so a flag that appears only
    // before its predecessor yields npos and fails.
    size_t at = h.find(flag, last);
    ASSERT_NE(at, std::string::npos) << flag;
    last = at;
  }
}

}  // namespace
}  // namespace skyherd::cmd::cluster
