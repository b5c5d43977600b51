/*
 * Tests get-maintenance-window and set-maintenance-window against stubbed routes for cluster X.
 * The get tests check how the stored window becomes a table row or JSON. The set tests check which
 * PATCH body the flags and interactive answers produce, that refusals come before any change, and
 * that declining prints the cancel line.
 */
#include "pkg/cmdutil/cmdutil.hpp"
#include "support/cluster_fixture.hpp"

namespace skyherd::cmd::cluster {
namespace {

class MaintenanceWindowTest : public testing::ClusterCommandTest {
 protected:
  void SetUp() override {
    testing::ClusterCommandTest::SetUp();
    // These optional defaults are replaced per case, through window() or a direct route.
    on("GET", path("/X"), one({.id = "X"})).optional();
    on("PATCH", path("/X"), R"({"data":{"clusterId":"X"}})").optional();
  }
  static std::string path(const std::string& rest) { return std::string(P) + "/clusters" + rest; }
  // `members` is the maintenanceWindow member that the fixture puts into cluster X's body.
  void window(const std::string& members) { on("GET", path("/X"), one({.id = "X", .window = members})); }
};

TEST_F(MaintenanceWindowTest, GetShowsTheWindow) {
  struct Case {
    std::string window;  // the cluster's maintenanceWindow member, empty for none
    std::vector<std::string> row;
    bool warned;
  } cases[] = {
      {R"({"isEnabled":false,"startDay":1,"startTime":"13:00"})", {"false", "N/A", "N/A"}, true},
      {"", {"false", "N/A", "N/A"}, true},
      {R"({"isEnabled":true,"startDay":1,"startTime":"13:00"})", {"true", "Monday", "13:00 UTC"}, false},
      {R"({"isEnabled":true,"startDay":0,"startTime":"02:30"})", {"true", "Sunday", "02:30 UTC"}, false},
      {R"({"isEnabled":true})", {"true", "N/A", "N/A"}, false},
  };
  for (const auto& c : cases) {
    // An empty case string stands for a cluster body without any maintenanceWindow member.
    if (c.window.empty())
      on("GET", path("/X"), R"({"data":{"clusterId":"X"}})");
    else
      window(c.window);
    build(ClusterCmd);
    ASSERT_FALSE(run({"cluster", "get-maintenance-window", "--id", "X"})) << c.window;
    std::string head = "Getting maintenance window information.\n";
    // The disabled warning is expected when the window is disabled and when it is missing.
    if (c.warned) head += "Custom maintenance window is disabled, your cluster can get upgraded at any time.\n";
    // Only the start of the output is compared, because the table follows the header lines.
    EXPECT_EQ(out.str().substr(0, head.size()), head) << out.str();
    auto rows = tableRows(out.str());
    // The three rows are the title, the column headers and the single data row.
    ASSERT_EQ(rows.size(), 3u) << out.str();
    EXPECT_EQ(rows[0], std::vector<std::string>{"Custom Maintenance Window"});
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Enabled", "Start Day", "Start Time"}));
    EXPECT_EQ(rows[2], c.row) << c.window;
    EXPECT_TRUE(changes().empty());
  }
}

TEST_F(MaintenanceWindowTest, GetInOtherModesUsesTheFieldNames) {
  props["output_mode"] = "json";
  // In JSON mode the keys are the record's field names, while the day is still shown as a weekday
  // name and the time with " UTC".
  window(R"({"isEnabled":true,"startDay":6,"startTime":"23:59"})");
  build(AnalyticalClusterCmd);
  ASSERT_FALSE(run({"analytics", "get-maintenance-window", "-i", "X"}));
  EXPECT_EQ(out.str(),
            "Getting maintenance window information.\n"
            "{\n\t\"IsEnabled\": true,\n\t\"StartDay\": \"Saturday\",\n\t\"StartTime\": \"23:59 UTC\"\n}\n\n");
}

TEST_F(MaintenanceWindowTest, SetSendsTheWindow) {
  struct Case {
    std::vector<std::string> args;
    bool interactive;
    std::string answers, body;
  } cases[] = {
      {{"--enable"}, false, "", R"({"isEnabled":true,"startDay":0,"startTime":""})"},
      {{"--enable=false"}, false, "", R"({"isEnabled":false,"startDay":0,"startTime":""})"},
      {{"-E=false", "--start-day", "friday"}, false, "", R"({"isEnabled":false,"startDay":5,"startTime":""})"},
      {{"--enable=true", "-D", "MONDAY", "-T", "13:00"},
       false,
       "",
       R"({"isEnabled":true,"startDay":1,"startTime":"13:00"})"},
      {{"--enable=true", "--start-day", "Sunday", "--start-time", "4:00"},
       false,
       "",
       R"({"isEnabled":true,"startDay":0,"startTime":"4:00"})"},  // the service judges the time
      // interactive: only what is missing is asked; a bad time is asked again
      {{"--enable"}, true, "3\n24:00\n7:00\n07:00\n", R"({"isEnabled":true,"startDay":3,"startTime":"07:00"})"},
      {{"--start-day", "Monday"}, true, "1\n10:00\n", R"({"isEnabled":true,"startDay":1,"startTime":"10:00"})"},
      {{}, true, "2\n", R"({"isEnabled":false,"startDay":0,"startTime":""})"},
  };
  for (const auto& c : cases) {
    setInteractive(c.interactive);
    build(ClusterCmd);
    feed(c.answers);
    // --yes is always given here, so these cases never show the confirmation.
    std::vector<std::string> args{"cluster", "set-maintenance-window", "--id", "X", "--yes"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_FALSE(run(args)) << ::testing::PrintToString(args);
    auto sent = changes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PATCH");
    EXPECT_EQ(sent[0].path, path("/X"));
    EXPECT_TRUE(skyherd::testing::SameJSON(sent[0].body, R"({"maintenanceWindow":)" + c.body + "}"))
        << sent[0].body << ::testing::PrintToString(args);
    EXPECT_EQ(err.str(), "Configure custom maintenance window operation succeeded\nCluster ID is \"X\"\n");
    EXPECT_EQ(out.str().rfind("Setting maintenance window information\n", 0), 0u) << out.str();
    if (c.interactive) {
      // The enable question appears only when --enable was not passed.
      EXPECT_EQ(out.str().find("Enable custom maintenance window") != std::string::npos,
                std::find(c.args.begin(), c.args.end(), "--enable") == c.args.end());
      // Start Day is asked only when the window ends up enabled and no day flag was given, which
      // is exactly the one-argument "--enable" case.
      EXPECT_EQ(out.str().find("Start Day") != std::string::npos,
                c.body.find("true") != std::string::npos && c.args.size() == 1);
      if (c.answers.find("24:00") != std::string::npos) {
        EXPECT_NE(out.str().find("cannot parse \"24:00\", expected format is: 'HH:MM' e.g. 22:00"), std::string::npos);
      }
    }
  }
}

TEST_F(MaintenanceWindowTest, SetRefusesBeforeAnyChange) {
  // B reports maintenance in progress, which makes it the only case that reads a cluster before
  // refusing.
  on("GET", path("/B"), one({.id = "B", .extra = R"("maintenanceInProgress":true,)"}));
  const std::string required =
      "required flag(s) \"enable\" needs to be specified, if you want to use \"set-maintenance-window\" "
      "interactively, please use \"skyherd config set interactive_mode on\"";
  struct Case {
    std::vector<std::string> args;
    std::string error;
    // `anyRequest` says whether any request under /clusters/ was made before the refusal.
    bool anyRequest;
  } cases[] = {
      {{"--id", "X", "--enable", "false", "--yes"},
       "unknown command \"false\" for \"skyherd cluster set-maintenance-window\"",
       false},
      {{"--id", "X", "--enable", "--start-day", "fryday", "--yes"},
       "invalid start day for custom maintenance window: fryday",
       false},
      {{"--id", "X", "--enable", "--start-day", "Mon", "--yes"},
       "invalid start day for custom maintenance window: Mon",
       false},
      {{"--id", "X", "--yes"}, required, false},
      {{"--id", "", "--enable", "--yes"},
       "required flag(s) \"id\", \"name\", \"provider\", \"region\" needs to be specified, if you want to use "
       "\"set-maintenance-window\" interactively, please use \"skyherd config set interactive_mode on\"",
       false},
      {{"--id", "B", "--enable", "--yes"}, "cluster maintenance is in-progress cannot edit the cluster now", true},
  };
  for (const auto& c : cases) {
    build(ClusterCmd);
    std::vector<std::string> args{"cluster", "set-maintenance-window"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args).message(), c.error) << ::testing::PrintToString(args);
    EXPECT_TRUE(changes().empty());
    bool clusterRead = false;
    for (const auto& s : sent()) clusterRead |= s.path.find("/clusters/") != std::string::npos;
    EXPECT_EQ(clusterRead, c.anyRequest) << ::testing::PrintToString(args);
    EXPECT_EQ(err.str(), "");
  }
}

TEST_F(MaintenanceWindowTest, SetDeclinedPrintsTheCancelLine) {
  // With confirm_mode on and no --yes, the question follows the header on standard output and the
  // cancel line goes to standard error.
  props["confirm_mode"] = "on";
  build(AnalyticalClusterCmd);
  feed("n\n");
  ASSERT_FALSE(run({"analytics", "set-maintenance-window", "--id", "X", "--enable"}));
  EXPECT_EQ(out.str(),
            "Setting maintenance window information\n"
            "Are you sure you want to set custom maintenance window ? [y/N]: ");
  EXPECT_EQ(err.str(), "Configure custom maintenance window operation is canceled\n");
  EXPECT_TRUE(changes().empty());
}

}  // namespace
}  // namespace skyherd::cmd::cluster
