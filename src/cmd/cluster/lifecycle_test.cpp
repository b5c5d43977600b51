/*
 * Tests the delete, pause and resume commands against the fixture's stubbed routes. A confirmed
 * command sends exactly one change with an empty body and reports on standard error. Declining
 * sends nothing, and flag errors and failed lookups stop before any change. Other tests check how
 * a name search or an interactive choice picks the cluster. Each case calls build before run so it
 * gets a fresh command tree. As these tests use them, sent() holds every request and changes()
 * only the non-GET ones.
 */
#include "cmd/cluster/cluster_fixture.hpp"
#include "pkg/cmdutil/cmdutil.hpp"

namespace skyherd::cmd::cluster {
namespace {

class LifecycleTest : public ClusterCommandTest {
 protected:
  void SetUp() override {
    ClusterCommandTest::SetUp();
    const std::string c = std::string(P) + "/clusters";
    // The routes are marked optional because each case reaches only some of them.
    on("GET", c + "/X", one({.id = "X"})).optional();
    // Cluster A is analytical; the cluster group deletes it by id, which shows that an id lookup
    // does not filter by type.
    on("GET", c + "/A", one({.id = "A", .type = "analytical"})).optional();
    on("DELETE", c + "/X", "").optional();
    on("DELETE", c + "/A", "").optional();
    // The clusterId in these responses is the id the success line reports.
    on("POST", c + "/X/pause", R"({"data":{"clusterId":"X"}})").optional();
    on("POST", c + "/X/resume", R"({"data":{"clusterId":"X"}})").optional();
  }
  using Group = std::unique_ptr<cli::Command> (*)(context::Context&);
};

TEST_F(LifecycleTest, ConfirmedCallsReportOnStandardError) {
  struct Case {
    Group group;
    std::vector<std::string> args;
    std::string method, path, reported;
  } cases[] = {
      {ClusterCmd,
       {"cluster", "delete", "--id", "X", "--yes"},
       "DELETE",
       "/clusters/X",
       "Delete Cluster operation succeeded, \"X\"\n"},
      {ClusterCmd,
       {"cluster", "dc", "-i", "A", "-y"},
       "DELETE",
       "/clusters/A",  // an id is not filtered by type
       "Delete Cluster operation succeeded, \"A\"\n"},
      {ClusterCmd,
       {"cluster", "pc", "--id", "X", "--yes"},
       "POST",
       "/clusters/X/pause",
       "Pause Cluster operation succeeded, \"X\"\n"},
      {ClusterCmd,
       {"cluster", "resume", "--id", "X", "--yes"},
       "POST",
       "/clusters/X/resume",
       "Resume Cluster operation succeeded, \"X\"\n"},
      {AnalyticalClusterCmd,
       {"analytics", "rc", "--id", "X", "--yes"},
       "POST",
       "/clusters/X/resume",
       "Resume Cluster operation succeeded, \"X\"\n"},
  };
  for (const auto& c : cases) {
    build(c.group);
    ASSERT_FALSE(run(c.args)) << ::testing::PrintToString(c.args);
    auto sent = changes();
    // Exactly one change is expected, because the GET of the lookup does not count.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, c.method);
    EXPECT_EQ(sent[0].path, std::string(P) + c.path);
    EXPECT_EQ(sent[0].body, "");
    EXPECT_EQ(err.str(), c.reported);
    // With --yes, nothing goes to standard output: no question and no preview.
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(LifecycleTest, DeclinedSendsNothing) {
  // With confirm_mode on, the commands ask even without --yes, and the fed "n" declines.
  props["confirm_mode"] = "on";
  struct Case {
    std::string command, question, canceled;
  } cases[] = {
      {"delete",
       "Are you sure you want to delete the above cluster ? \"X\"? [y/N]: ", "Delete Cluster operation is canceled\n"},
      {"pause",
       "Are you sure you want to pause the above cluster ? \"X\"? [y/N]: ", "Pause Cluster operation is canceled\n"},
      {"resume",
       "Are you sure you want to resume the above cluster ? \"X\"? [y/N]: ", "Resume Cluster operation is canceled\n"},
  };
  for (const auto& c : cases) {
    build(ClusterCmd);
    feed("n\n");
    ASSERT_FALSE(run({"cluster", c.command, "--id", "X"})) << c.command;
    // The question goes to standard output and the cancel line to standard error.
    EXPECT_EQ(out.str(), c.question);
    EXPECT_EQ(err.str(), c.canceled);
    EXPECT_TRUE(changes().empty()) << c.command;
  }
}

TEST_F(LifecycleTest, RefusalsComeBeforeAnyChange) {
  const std::string exclusive =
      "[id] and  [name provider region] are mutually exclusive flag set, they can not be set at the same time";
  auto required = [](const std::string& names, const std::string& command) {
    return "required flag(s) \"" + names + "\" needs to be specified, if you want to use \"" + command +
           "\" interactively, please use \"skyherd config set interactive_mode on\"";
  };
  // G is the one case that passes the checks and the lookup and then gets a 404 from the DELETE,
  // so exactly one change is sent.
  on("DELETE", std::string(P) + "/clusters/G", R"({"error":{"message":"gone","reference":"r","status":404}})", 404);
  on("GET", std::string(P) + "/clusters/G", one({.id = "G"}));
  // This body has no clusterId, and the lookup reports that no cluster has the id "E".
  on("GET", std::string(P) + "/clusters/E", R"({"data":{"clusterName":"no id"}})");
  struct Case {
    std::vector<std::string> args;
    std::string error;
    // The `usage` field is true when the error is a FlagError.
    bool usage;
  } cases[] = {
      {{"delete", "--id", "X", "--name", "Y", "--yes"}, exclusive, true},
      {{"pause", "--name", "db1", "--yes"}, required("id\", \"provider\", \"region", "pause"), true},
      {{"resume", "--id", "", "--yes"}, required("id\", \"name\", \"provider\", \"region", "resume"), true},
      {{"delete", "--id", "X", "--yes", "false"}, "unknown command \"false\" for \"skyherd cluster delete\"", false},
      {{"delete", "--id", "E", "--yes"}, "there is no Postgresql cluster with the id \"E\"", false},
      {{"delete", "--id", "G", "--yes"}, "404 Not Found", false},
  };
  for (const auto& c : cases) {
    build(ClusterCmd);
    std::vector<std::string> args{"cluster"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto e = run(args);
    EXPECT_EQ(e.message(), c.error) << ::testing::PrintToString(args);
    EXPECT_EQ(e.is<cmdutil::FlagError>() != nullptr, c.usage) << ::testing::PrintToString(args);
    auto sent = changes();
    // Element 2 is the value after the first flag. Every case has at least three arguments, and
    // only the 404 case has "G" there.
    if (c.args[2] == "G") {
      ASSERT_EQ(sent.size(), 1u);  // the refused delete itself
      // The 404 comes back as the returned error; nothing is printed on standard error.
      EXPECT_EQ(err.str(), "");
    } else {
      EXPECT_TRUE(sent.empty()) << ::testing::PrintToString(args);
    }
  }
}

// A project listed without an id cannot name a path: nothing is sent under it.
TEST_F(LifecycleTest, AProjectWithoutAnIdSendsNothing) {
  // The only project listed has an empty projectId, so the {projectId} path segment cannot be
  // filled and no cluster request follows.
  on("GET", "/projects",
     R"({"data":[{"projectId":"","projectName":"P1","cloudProviders":[],"clusterCount":0,"userCount":1}]})");
  for (const char* command : {"delete", "pause", "resume"}) {
    build(ClusterCmd);
    EXPECT_EQ(run({"cluster", command, "--id", "X", "--yes"}).message(),
              "path value \"\" for {projectId} is not allowed")
        << command;
    EXPECT_EQ(sent().size(), 1u) << command;  // the project list only
    EXPECT_EQ(err.str(), "") << command;
  }
}

TEST_F(LifecycleTest, ByNameFindsTheGroupsKind) {
  const std::string listing = std::string(P) + "/clusters";
  // Both clusters share the name "a" but differ in type. The analytics group picks the analytical
  // one, and the cluster group picks the faraway_replica one.
  on("GET", listing,
     list({{.id = "a1", .name = "a", .type = "analytical"}, {.id = "f1", .name = "a", .type = "faraway_replica"}}));
  struct Case {
    Group group;
    std::string groupWord, deleted;
  } cases[] = {{AnalyticalClusterCmd, "analytics", "a1"}, {ClusterCmd, "cluster", "f1"}};
  for (auto id : {"a1", "f1", "e1"}) on("DELETE", listing + "/" + id, "");
  for (const auto& c : cases) {
    build(c.group);
    ASSERT_FALSE(run({c.groupWord, "delete", "--name", "a", "--provider", "aws", "--region", "r1", "--yes"}));
    auto s = sent();
    // Three requests are made: the project list, the name listing and the DELETE.
    ASSERT_EQ(s.size(), 3u);  // projects, listing, delete
    // The listing query sends provider, exact=true, name and region.
    EXPECT_EQ(s[1].query, "cloudProviderIds=aws&exact=true&name=a&regionIds=r1");
    EXPECT_EQ(s[2].path, listing + "/" + c.deleted);
  }
  // A cluster with an empty type is also matched by the cluster group.
  on("GET", listing, list({{.id = "e1", .name = "a", .type = ""}}));
  build(ClusterCmd);
  ASSERT_FALSE(run({"cluster", "delete", "--name", "a", "--provider", "aws", "--region", "r1", "--yes"}));
  EXPECT_EQ(changes().at(0).path, listing + "/e1");
  // Outside interactive mode, a lookup by name shows no preview table.
  EXPECT_EQ(out.str(), "");  // no preview outside interactive mode
}

TEST_F(LifecycleTest, InteractiveResumeOffersPausedClustersOnly) {
  setInteractive(true);
  on("GET", std::string(P) + "/cloud-providers", R"({"data":[{"cloudProviderId":"aws","cloudProviderName":"AWS"}]})");
  on("GET", std::string(P) + "/cloud-providers/aws/regions", R"({"data":[{"regionId":"r1","regionName":"R One"}]})");
  on("GET", std::string(P) + "/clusters",
     list({{.id = "c1", .name = "up"}, {.id = "c2", .name = "sleepy", .phase = "Cluster has been paused"}}));
  on("POST", std::string(P) + "/clusters/c2/resume", R"({"data":{"clusterId":"c2"}})");
  build(ClusterCmd);
  // The three answers pick the first provider, the first region and the first cluster. Only
  // "sleepy" is offered, as choice 1, because it is the only paused cluster.
  feed("1\n1\n1\n");
  ASSERT_FALSE(run({"cluster", "resume", "--yes"}));
  EXPECT_NE(out.str().find("Cluster Name:\n  1) sleepy\n> "), std::string::npos) << out.str();
  EXPECT_EQ(changes().at(0).path, std::string(P) + "/clusters/c2/resume");
  EXPECT_EQ(err.str(), "Resume Cluster operation succeeded, \"c2\"\n");

  on("GET", std::string(P) + "/clusters", list({{.id = "c1", .name = "up"}}));
  build(ClusterCmd);
  // Only two answers are fed, because with no paused cluster the command fails after the region is
  // chosen.
  feed("1\n1\n");
  EXPECT_EQ(run({"cluster", "resume", "--yes"}).message(),
            "there is no Postgresql cluster \"paused\" in aws's r1 region");
  EXPECT_TRUE(changes().empty());
}

TEST_F(LifecycleTest, InteractiveDeleteByNameShowsTheClusterItAsksAbout) {
  setInteractive(true);
  props["confirm_mode"] = "on";
  on("GET", std::string(P) + "/cloud-providers", R"({"data":[{"cloudProviderId":"aws","cloudProviderName":"AWS"}]})");
  // All lookup flags are given, so no provider or region menu is shown; the run still shows the
  // preview and the question.
  on("GET", std::string(P) + "/clusters", list({{.id = "X", .name = "db1"}}));
  build(ClusterCmd);
  feed("y\n");
  ASSERT_FALSE(run({"cluster", "delete", "--name", "db1", "--provider", "aws", "--region", "r1"}));
  auto rows = tableRows(out.str());
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::vector<std::string>{"Clusters"});
  // The preview row before the question has 12 columns.
  EXPECT_EQ(rows[1].size(), 12u);  // the preview shows every column
  EXPECT_NE(out.str().find("Are you sure you want to delete the above cluster ? \"X\"? [y/N]: "), std::string::npos);
  EXPECT_EQ(changes().at(0).path, std::string(P) + "/clusters/X");
}

}  // namespace
}  // namespace skyherd::cmd::cluster
