/*
 * Tests how a cluster is found and previewed, using a command fixture that answers HTTP stubs and
 * feeds typed answers. SetUp links a ClusterFetcher to a PromptGetCluster search filter, which
 * allows single and ha architectures and cluster and faraway_replica types, and turns interactive
 * mode on. The cases cover finding a cluster by id, from deleted clusters, and by name, provider
 * and region. They also cover the error text for each empty result, the interactive prompts, and
 * the columns that NewViewCluster computes for the preview table.
 */
#include "cmd/cluster/common/prompt_get_cluster/prompt_get_cluster.hpp"

#include "pkg/context/render.hpp"
#include "support/command_fixture.hpp"

namespace skyherd::cmd::cluster::common::prompt_get_cluster {
namespace {

const std::string kClusters = "/projects/prj_1/clusters";
const std::string kDeleted = "/projects/prj_1/deleted-clusters";
const std::string kProviders = "/projects/prj_1/cloud-providers";
const std::string kRegions = "/projects/prj_1/cloud-providers/aws/regions";
// The query parameters are in alphabetical order, so a stub matches only when the fetcher sends
// provider aws, region us-east-1 and an exact name match on db1.
const std::string kByName = kClusters + "?cloudProviderIds=aws&exact=true&name=db1&regionIds=us-east-1";
const std::string kAll = kClusters + "?cloudProviderIds=aws&regionIds=us-east-1";

// Builds one cluster detail as JSON. The defaults give a healthy single-node Postgres cluster of
// type "cluster", so a test changes only the field under test.
std::string cluster(const std::string& id, const std::string& name, const std::string& type = "cluster",
                    const std::string& phase = "Cluster in healthy state", const std::string& arch = "single") {
  return R"({"clusterId": ")" + id + R"(", "clusterName": ")" + name + R"(", "clusterType": ")" + type +
         R"(", "phase": ")" + phase + R"(", "clusterArchitecture": {"clusterArchitectureId": ")" + arch +
         R"("}, "provider": {"cloudProviderName": "AWS"}, "region": {"regionName": "US East"},
         "instanceType": {"instanceTypeName": "m5.large"}, "pgType": {"pgTypeName": "Postgres"},
         "pgVersion": {"pgVersionName": "16"}, "maintenanceWindow": {"isEnabled": false}})";
}
// Wraps the items in a {"data": [...]} list answer, with commas only between items. An empty
// vector gives {"data": []}.
std::string list(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
  return R"({"data": [)" + out + "]}";
}

class FinderTest : public skyherd::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    setInteractive(true);
    ctx->SetProjects({{"prj_1", "p1"}});
    ctx->SetProjectName("p1");
    // The stubs are optional because only some paths list providers and regions. There are three
    // providers: aws, hsky:aws and All, which later show as "Your Cloud Account", "Skyherd" and
    // "All".
    on("GET", kProviders, R"({"data": [{"cloudProviderId": "aws", "cloudProviderName": "AWS"},
                                    {"cloudProviderId": "hsky:aws", "cloudProviderName": "AWS"},
                                    {"cloudProviderId": "All", "cloudProviderName": "All"}]})")
        .optional();
    on("GET", kRegions, R"({"data": [{"regionId": "us-east-1", "regionName": "US East"}]})").optional();
    search.ctx = ctx.get();
    search.ProviderLabel = "Provider";
    search.RegionLabel = "Region";
    search.ClusterNameLabel = "Cluster Name";
    search.PromptClusterArchs = {"single", "ha"};
    search.PromptClusterTypes = {"cluster", "faraway_replica"};
    fetcher.ctx = ctx.get();
    // The fetcher reads its name, provider, region and filter settings through this pointer, so
    // the tests edit `search` directly.
    fetcher.PromptGetCluster = &search;
  }
  // Names db1 in aws us-east-1, which makes the fetcher send the kByName query.
  void byName() {
    search.Name = "db1";
    search.Provider = "aws";
    search.Region = "us-east-1";
  }
  PromptGetCluster search;
  ClusterFetcher fetcher;
};

// The type "analytical" is outside PromptClusterTypes, yet a lookup by id still returns the
// cluster and prints nothing.
TEST_F(FinderTest, ByIdAppliesNoFilter) {
  on("GET", kClusters + "/c9", R"({"data": )" + cluster("c9", "an", "analytical") + "}");
  fetcher.ClusterID = "c9";
  apiv3::ClusterDetail got;
  ASSERT_FALSE(fetcher.Fetch(got));
  EXPECT_EQ(got.ClusterName, "an");
  EXPECT_EQ(out.str(), "");
}

TEST_F(FinderTest, ByIdFromDeletedAndErrors) {
  cli::Command cmd("restore", "");
  fetcher.FlagFromDeleted(cmd);
  // Parsing --from-deleted sends the id lookup to the deleted-clusters path.
  ASSERT_FALSE(cmd.Flags().Parse({"--from-deleted"}));
  on("GET", kDeleted + "/c9", R"({"data": )" + cluster("c9", "gone") + "}");
  fetcher.ClusterID = "c9";
  apiv3::ClusterDetail got;
  ASSERT_FALSE(fetcher.Fetch(got));
  EXPECT_EQ(got.ClusterName, "gone");
  // The same id now answers 404. Fetch returns an error and clears `got`, which held c9 from the
  // first fetch.
  on("GET", kDeleted + "/c9", R"({"errors": []})", 404);
  EXPECT_TRUE(fetcher.Fetch(got));
  EXPECT_EQ(got.ClusterId, "");
}

TEST_F(FinderTest, ByNameShowsPreviewOnlyInInteractiveMode) {
  on("GET", kByName, list({cluster("c1", "db1"), cluster("c2", "db1")}));
  // The same two-cluster answer is fetched once with interactive mode on and once with it off.
  for (bool on : {true, false}) {
    setInteractive(on);
    out.str("");
    byName();
    apiv3::ClusterDetail got;
    ASSERT_FALSE(fetcher.Fetch(got));
    EXPECT_EQ(got.ClusterId, "c1");  // the first of two with that name
    // The preview table, headed "Clusters", appears only in interactive mode. When it does, it
    // shows the maintenance window column and the phase shortened to "Healthy".
    EXPECT_EQ(out.str().find("Clusters") != std::string::npos, on) << out.str();
    if (on) {
      EXPECT_NE(out.str().find("Maintenance Window"), std::string::npos) << out.str();
      EXPECT_NE(out.str().find("Healthy"), std::string::npos) << out.str();
    }
  }
  EXPECT_EQ(requestsTo(kProviders), 1u);  // prepared even though skipped, in interactive mode only
}

TEST_F(FinderTest, EmptyResults) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string error;
  } cases[] = {
      {"only an analytics cluster", [this] { on("GET", kByName, list({cluster("c1", "db1", "analytical")})); },
       R"(there is no Postgresql cluster "active" with the name "db1" in aws's us-east-1 region)"},
      {"paused wanted",
       [this] {
         // Asks only for paused clusters, and the error names that wish as "paused". The stubbed
         // cluster is healthy, so nothing passes.
         search.PromptClusterPhases = std::vector<std::string>{"Cluster has been paused"};
         on("GET", kByName, list({cluster("c1", "db1")}));
       },
       R"(there is no Postgresql cluster "paused" with the name "db1" in aws's us-east-1 region)"},
      {"deleted",
       [this] {
         search.FromDeleted = true;
         // Deleted clusters come from their own path with the same query, and here that path
         // answers an empty list.
         on("GET", kDeleted + "?cloudProviderIds=aws&exact=true&name=db1&regionIds=us-east-1", list({}));
       },
       R"(there is no Postgresql cluster "deleted" with the name "db1" in aws's us-east-1 region)"},
      {"skipped phase",
       [this] {
         // Skipping the healthy phase removes the only cluster, while the error still names
         // "active".
         search.SkipPromptClusterPhases = std::vector<std::string>{"Cluster in healthy state"};
         on("GET", kByName, list({cluster("c1", "db1")}));
       },
       R"(there is no Postgresql cluster "active" with the name "db1" in aws's us-east-1 region)"},
      {"vxdm architecture", [this] { on("GET", kByName, list({cluster("c1", "db1", "cluster", "x", "vxdm")})); },
       R"(there is no Postgresql cluster "active" with the name "db1" in aws's us-east-1 region)"},
      {"service error", [this] { on("GET", kByName, "{}", 500); }, "500 Internal Server Error"},
  };
  // Every case starts from the same state, with no phase filters, no deleted source and
  // non-interactive mode, so one case's settings cannot leak into the next.
  for (const auto& c : cases) {
    search.PromptClusterPhases.reset();
    search.SkipPromptClusterPhases.reset();
    search.FromDeleted = false;
    setInteractive(false);
    byName();
    c.arrange();
    apiv3::ClusterDetail got;
    // Fetch returns the first error it meets. For a 500, the service's status text passes through
    // unchanged.
    EXPECT_EQ(fetcher.Fetch(got).message(), c.error) << c.name;
  }
}

// The flag is registered but never given, and the answers are read in order. 1 picks AWS (aws), 1
// picks US East, No keeps active clusters, and 2 picks cluster b.
TEST_F(FinderTest, AsksProviderRegionDeletedAndCluster) {
  cli::Command cmd("restore", "");
  fetcher.FlagFromDeleted(cmd);
  // Cluster a has an empty type but still appears among the choices below.
  on("GET", kAll, list({cluster("c1", "a", ""), cluster("c2", "b", "faraway_replica")}));
  feed("1\n1\nNo\n2\n");
  apiv3::ClusterDetail got;
  ASSERT_FALSE(fetcher.Fetch(got));
  EXPECT_EQ(got.ClusterId, "c2");
  // The chosen cluster's name is written back into the search.
  EXPECT_EQ(search.Name, "b");
  EXPECT_EQ(out.str(),
            "Provider:\n  1) AWS (Your Cloud Account)\n  2) AWS (Skyherd)\n  3) All\n> \n"
            "Region:\n  1) US East\n> \n"
            "Deleted Cluster:\n  1) Yes\n  2) No\n> \n"
            "Cluster Name:\n  1) a\n  2) b\n> \n");
}

// Each case ends with an error and an empty `got`: a null answer, an answer without clusterId, and
// a request that names no cluster at all.
TEST_F(FinderTest, NeverGivesAClusterWithoutId) {
  struct Case {
    std::string name, id, answer, error;
  } cases[] = {
      {"no data", "c9", R"({"data": null})", R"(there is no Postgresql cluster with the id "c9")"},
      {"no id", "c9", R"({"data": {"clusterName": "x"}})", R"(there is no Postgresql cluster with the id "c9")"},
      {"nothing asked", "", "",
       "no Postgresql cluster was chosen: name it with --id, or with --name, --provider and --region"},
  };
  for (const auto& c : cases) {
    setInteractive(false);
    fetcher.ClusterID = c.id;
    // Both stubs are optional because the first two cases look up by id and the last looks up
    // nothing.
    on("GET", kClusters + "/" + c.id, c.answer).optional();
    on("GET", kClusters + "?cloudProviderIds=&regionIds=", list({cluster("c1", "db1")})).optional();
    apiv3::ClusterDetail got;
    EXPECT_EQ(fetcher.Fetch(got).message(), c.error) << c.name;
    EXPECT_EQ(got.ClusterName, "") << c.name;
  }
}

TEST_F(FinderTest, ProviderAndRegionListingFailures) {
  on("GET", kProviders, list({}));
  apiv3::ClusterDetail got;
  // With no name or id given, an empty provider list stops the fetch before any cluster query.
  EXPECT_EQ(fetcher.Fetch(got).message(), "None of providers");
  search.Provider = "aws";
  on("GET", kProviders, list({}));
  on("GET", kRegions, list({}));
  // The error is the same when a provider is given.
  EXPECT_EQ(fetcher.Fetch(got).message(), "None of providers");  // prepared even when given
  on("GET", kProviders, R"({"data": [{"cloudProviderId": "aws", "cloudProviderName": "AWS"}]})");
  // With aws listed, the given provider is still refused, with the message below.
  EXPECT_EQ(fetcher.Fetch(got).message(), "The provider \"aws\" is invalid");
}

TEST(ViewCluster, ComputedColumns) {
  apiv3::ClusterDetail c;
  // A cell as the table lays it out, by its heading: its lines end at line feeds.
  auto cell = [](const value::Value& row, const std::string& heading) {
    // getHeaderRows lays the single row out as the table would. A heading that is missing gives
    // "?".
    auto [headings, rows] = context::getHeaderRows(row);
    for (std::size_t i = 0; i < headings.size(); ++i)
      if (headings[i] == heading) return std::string(rows.cell(0, i));
    return std::string("?");
  };
  // An empty detail shows "Disabled", "N/A" for FAReplicas, empty Groups and Tags, and " v" for
  // the empty Postgres type and version.
  auto row = NewViewCluster(c);
  EXPECT_EQ(cell(row, "Maintenance Window"), "Disabled \n");
  EXPECT_EQ(cell(row, "FAReplicas"), "N/A");
  EXPECT_EQ(cell(row, "Groups"), "");
  EXPECT_EQ(cell(row, "Tags"), "");
  EXPECT_EQ(cell(row, "Postgres Details"), " v");

  // Start day 0 shows as Sunday. Only groups of type data_group are listed, so the "other" group
  // and the bare 7 are dropped. Each group line ends with a line feed, while replica ids and tags
  // are only joined by line feeds.
  ASSERT_FALSE(apiv3::Decode(R"({"maintenanceWindow": {"isEnabled": true, "startDay": 0, "startTime": "02:00"},
      "farawayReplicaIds": ["a", "b"], "groups": [{"clusterType": "data_group", "groupId": "g1"},
      {"clusterType": "other", "groupId": "x"}, 7], "tags": [{"tagName": "t1"}, {"tagName": "t2"}],
      "phase": "Cluster has been paused"})",
                             c));
  row = NewViewCluster(c);
  EXPECT_EQ(cell(row, "Maintenance Window"), "Enabled Sunday 02:00 \n");
  EXPECT_EQ(cell(row, "FAReplicas"), "a\nb");
  EXPECT_EQ(cell(row, "Groups"), "g1\n");
  EXPECT_EQ(cell(row, "Tags"), "t1\nt2");
  EXPECT_EQ(cell(row, "Status"), "Paused");

  c = {};
  // An enabled window with no day or time still reads "Enabled". A groups list that is present but
  // empty shows "N/A", where an absent one gave "".
  ASSERT_FALSE(apiv3::Decode(R"({"maintenanceWindow": {"isEnabled": true}, "groups": []})", c));
  row = NewViewCluster(c);
  EXPECT_EQ(cell(row, "Maintenance Window"), "Enabled \n");
  EXPECT_EQ(cell(row, "Groups"), "N/A");

  // Each id and name the service sends stays on its line, whatever it holds.
  c = {};
  // A line feed inside a value is shown escaped as \x0a, while the line feeds that separate values
  // stay real.
  ASSERT_FALSE(apiv3::Decode(R"({"clusterId": "c1\nc9", "farawayReplicaIds": ["a\nz", "b"],
      "groups": [{"clusterType": "data_group", "groupId": "g1\ng9"}], "tags": [{"tagName": "t1\nt9"}]})",
                             c));
  row = NewViewCluster(c);
  EXPECT_EQ(cell(row, "ID"), "c1\\x0ac9");
  EXPECT_EQ(cell(row, "FAReplicas"), "a\\x0az\nb");
  EXPECT_EQ(cell(row, "Groups"), "g1\\x0ag9\n");
  EXPECT_EQ(cell(row, "Tags"), "t1\\x0at9");
}

}  // namespace
}  // namespace skyherd::cmd::cluster::common::prompt_get_cluster
