// The commands acting on existing clusters end to end: show, delete, pause, the maintenance
// window and the connection view, with the built program against the fake service.
#include <gtest/gtest.h>

#include "support/access_key_e2e.hpp"
#include "support/json_text.hpp"

namespace skyherd::testing {
namespace {

// `extra` goes right after the opening brace, so it must end with a comma; startDay 1 is the
// Monday the table shows.
std::string clusterJSON(const std::string& id, const std::string& type, const std::string& extra = "") {
  return R"({)" + extra + R"("clusterId":")" + id + R"(","clusterName":"db-)" + id + R"(","clusterType":")" + type +
         R"(","phase":"Cluster in healthy state","clusterArchitecture":{"clusterArchitectureId":"single"},)"
         R"("provider":{"cloudProviderId":"aws","cloudProviderName":"AWS"},"region":{"regionName":"R1"},)"
         R"("pgType":{"pgTypeName":"Postgres"},"pgVersion":{"pgVersionName":"16"},)"
         R"("maintenanceWindow":{"isEnabled":true,"startDay":1,"startTime":"02:00"}})";
}

class ClusterOpsE2E : public AccessKeyE2E {
 protected:
  void SetUp() override {
    SetUpWithProjects(R"({"data":[{"projectId":"prj1","projectName":"A","clusterCount":2,"userCount":1,)"
                      R"("cloudProviders":[]}]})");
    // The context project lets commands leave out -P; interactive mode off makes missing flags
    // fail instead of asking.
    ASSERT_EQ(run({"config", "set", "context_project", "A"}).status, 0);
    ASSERT_EQ(run({"config", "set", "interactive_mode", "off"}).status, 0);
    // The list always holds one cluster of each type, so the program itself must keep only the
    // group's type.
    svc.On(
        "GET", kClusters,
        fake::Json(200, R"({"data":[)" + clusterJSON("c1", "cluster") + "," + clusterJSON("a1", "analytical") + "]}"));
    svc.On("GET", kClusters + "/c1", fake::Json(200, R"({"data":)" + clusterJSON("c1", "cluster") + "}"));
    svc.On("GET", kClusters + "/busy",
           fake::Json(200, R"({"data":)" + clusterJSON("busy", "cluster", R"("maintenanceInProgress":true,)") + "}"));
    // A 404 in the service's error model, for the failed delete.
    svc.On("GET", kClusters + "/gone",
           fake::Json(404, R"({"error":{"message":"cluster not found","reference":"ref-1","status":404}})"));
  }
};

TEST_F(ClusterOpsE2E, ShowListsTheGroupsClustersInTableAndJson) {
  auto r = run({"cluster", "show"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("db-c1"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("db-a1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Enabled Monday 02:00"), std::string::npos) << r.out;

  r = run({"analytics", "show", "-o", "json", "--name", "db"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"clusterId\": \"a1\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"c1\""), std::string::npos) << r.out;
  // `--name` is sent as the query; the type filter still happens in the program, since the fake
  // ignores the query.
  EXPECT_EQ(requests("GET", kClusters).back().query, "name=db");

  r = run({"cluster", "show", "--id", "c1", "--name", "x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "[id] and  [name provider region] are mutually exclusive flag set, they can not be set at the same time\n");
}

TEST_F(ClusterOpsE2E, DeleteAndPause) {
  // An accepted delete with an empty body.
  svc.On("DELETE", kClusters + "/c1", fake::Json(202, ""));
  auto r = run({"cluster", "delete", "--id", "c1", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Delete Cluster operation succeeded, \"c1\"\n");
  EXPECT_EQ(requests("DELETE", kClusters + "/c1").size(), 1u);

  r = run({"cluster", "delete", "--id", "gone", "--yes"});
  EXPECT_EQ(r.status, 1);
  // The error model of the failed delete goes to out, not err.
  EXPECT_NE(r.out.find("\"message\":\"cluster not found\""), std::string::npos) << r.out;  // the error model

  r = run({"cluster", "delete", "--id", "c1", "--name", "db-c1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("are mutually exclusive flag set"), std::string::npos) << r.err;
  // This refusal prints the usage, unlike the one of show-connection.
  EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;

  // a project listed without an id: nothing is sent under it
  svc.On("GET", "/api/v3/projects",
         fake::Json(200, R"({"data":[{"projectId":"","projectName":"A","clusterCount":0,"userCount":1}]})"));
  const auto before = svc.Requests().size();
  r = run({"cluster", "delete", "--id", "c1", "--yes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "path value \"\" for {projectId} is not allowed\n");
  ASSERT_EQ(svc.Requests().size(), before + 1);  // the project list only
  EXPECT_EQ(svc.Requests().back().path, "/api/v3/projects");
  // Puts back the real project for the rest of the test.
  svc.On("GET", "/api/v3/projects",
         fake::Json(200, R"({"data":[{"projectId":"prj1","projectName":"A","clusterCount":2,"userCount":1}]})"));

  // Confirm mode makes pause ask even though interactive mode is off; "n" cancels and the status
  // is still 0.
  ASSERT_EQ(run({"config", "set", "confirm_mode", "on"}).status, 0);
  svc.On("POST", kClusters + "/c1/pause", fake::Json(202, R"({"data":{"clusterId":"c1"}})"));
  r = run({"cluster", "pause", "--id", "c1"}, "n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Are you sure you want to pause the above cluster ? \"c1\"? [y/N]: ");
  EXPECT_EQ(r.err, "Pause Cluster operation is canceled\n");
  EXPECT_TRUE(requests("POST", kClusters + "/c1/pause").empty());
  // The earlier delete stays the only one.
  EXPECT_EQ(requests("DELETE", kClusters + "/c1").size(), 1u);
}

TEST_F(ClusterOpsE2E, MaintenanceWindow) {
  auto r = run({"cluster", "get-maintenance-window", "--id", "c1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Getting maintenance window information.\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Monday"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("02:00 UTC"), std::string::npos) << r.out;

  svc.On("PATCH", kClusters + "/c1", fake::Json(202, R"({"data":{"clusterId":"c1"}})"));
  r = run({"cluster", "set-maintenance-window", "--id", "c1", "--enable=true", "--start-day", "Tuesday", "--start-time",
           "13:00", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Configure custom maintenance window operation succeeded\nCluster ID is \"c1\"\n");
  auto patches = requests("PATCH", kClusters + "/c1");
  ASSERT_EQ(patches.size(), 1u);
  // Tuesday becomes startDay 2.
  EXPECT_TRUE(SameJSON(patches[0].body, R"({"maintenanceWindow":{"isEnabled":true,"startDay":2,"startTime":"13:00"}})"))
      << patches[0].body;

  struct Refusal {
    std::vector<std::string> args;
    std::string err;
  } refusals[] = {
      {{"--id", "c1", "--enable", "false", "--yes"}, "unknown command \"false\""},
      {{"--id", "c1", "--enable", "--start-day", "Tue", "--yes"},
       "invalid start day for custom maintenance window: Tue\n"},
      {{"--id", "busy", "--enable", "--yes"}, "cluster maintenance is in-progress cannot edit the cluster now\n"},
      {{"--id", "c1", "--yes"}, "required flag(s) \"enable\" needs to be specified"},
  };
  for (const auto& c : refusals) {
    std::vector<std::string> args{"cluster", "set-maintenance-window"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    r = run(args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  // Only the accepted PATCH was sent; the busy cluster is refused once its GET shows maintenance
  // in progress.
  EXPECT_EQ(requests("PATCH", kClusters + "/c1").size(), 1u);
  EXPECT_TRUE(requests("PATCH", kClusters + "/busy").empty());
}

TEST_F(ClusterOpsE2E, ShowConnection) {
  svc.On("GET", kClusters + "/c1/connection",
         fake::Json(200, R"({"data":{"pgUri":"postgres://rw","readOnlyPgUri":"postgres://ro"}})"));
  auto r = run({"cluster", "show-connection", "--id", "c1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("postgres://rw"), std::string::npos) << r.out;
  // The read-only address shows as Not Supported while the read-only URI in the answer stays
  // hidden.
  EXPECT_NE(r.out.find("Not Supported"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("postgres://ro"), std::string::npos) << r.out;

  r = run({"cluster", "show-connection", "--name", "db-c1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("required flag(s) \"provider\", \"region\" in mutually exclusive group not set"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << r.err;
}

TEST_F(ClusterOpsE2E, MonitoringUrlsExplainAnEmptyAddress) {
  // The feature level is the only change; with it, an empty metrics URL gets an explanation on
  // err.
  svc.On("GET", "/api/v3/user-info",
         fake::Json(200, R"({"data":{"featureFlags":{"cluster-monitoring-feature-level":"internal-service"}}})"));
  auto r = run({"analytics", "show-monitoring-urls", "--id", "c1", "--metrics"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Metrics: Monitoring urls enabled but url is empty\n");
  EXPECT_NE(r.out.find("metrics-url"), std::string::npos) << r.out;
  // Only `--metrics` was asked for, so no logs entry is shown.
  EXPECT_EQ(r.out.find("logs"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace skyherd::testing
