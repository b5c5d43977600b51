// cluster update and analytics update end to end: the built program against the fake service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/access_key_e2e.hpp"

namespace skyherd::testing {
namespace {

// c1 is fetched by ID, while a1 is found only through the cluster list by its name an1.
class ClusterUpdateE2E : public AccessKeyE2E {
 protected:
  void SetUp() override {
    SetUpWithProjects(R"({"data":[{"projectId":"prj1","projectName":"A","clusterCount":2,"userCount":1,)"
                      R"("cloudProviders":[]}]})");
    // privateNetworking true and the ha architecture of c1 drive both the node count below and the
    // refusal of --cidr-blocks.
    svc.On("GET", kClusters + "/c1",
           fake::Json(200, R"({"data":{"clusterId":"c1","clusterName":"db1","clusterType":"cluster",)"
                           R"("privateNetworking":true,"clusterArchitecture":{"clusterArchitectureId":"ha"},)"
                           R"("storage":{"volumeTypeId":"gp3"}}})"));
    svc.On("PATCH", kClusters + "/c1", fake::Json(202, R"({"data":{"clusterId":"c1"}})"));
    // The list route is what a lookup by --name reads.
    svc.On("GET", kClusters,
           fake::Json(200, R"({"data":[{"clusterId":"a1","clusterName":"an1","clusterType":"analytical",)"
                           R"("clusterArchitecture":{"clusterArchitectureId":"single"}}]})"));
    svc.On("PATCH", kClusters + "/a1", fake::Json(202, R"({"data":{"clusterId":"a1"}})"));
  }
  // Parsing with exceptions off turns malformed text into a discarded value, so a bad body fails
  // the comparison instead of throwing.
  static nlohmann::json json(const std::string& text) { return nlohmann::json::parse(text, nullptr, false); }
};

TEST_F(ClusterUpdateE2E, ChangedSettingsGoOutInOnePatch) {
  // Worked values: one HA replica on the ha architecture gives nodes 2. An IOPS of 3000000000,
  // beyond 32-bit int range, must pass through unchanged as a string. --tags env=red becomes
  // tagName env with color red.
  auto r = run({"cluster", "update", "--id", "c1", "--new-name", "db2", "--ha-replicas", "1", "--volume-size", "8Gi",
                "--volume-iops", "3000000000", "--maintenance-window=false", "--tags", "env=red", "-P", "A", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Update Cluster operation has started\nCluster ID is \"c1\"\n");
  EXPECT_EQ(r.out, "");
  auto sent = requests("PATCH", kClusters + "/c1");
  ASSERT_EQ(sent.size(), 1u);
  // nlohmann equality ignores object key order but not array order.
  EXPECT_EQ(json(sent[0].body), json(R"({"clusterName":"db2","storage":{"size":"8Gi","iops":"3000000000"},
      "clusterArchitecture":{"clusterArchitectureId":"ha","nodes":2},"maintenanceWindow":{"isEnabled":false},
      "tags":[{"color":"red","tagName":"env"}]})"))
      << sent[0].body;

  // Interactive mode (on by default) shows the cluster found by name before the question.
  svc.On("GET", "/api/v3/projects/prj1/cloud-providers",
         fake::Json(200, R"({"data":[{"cloudProviderId":"aws","cloudProviderName":"AWS"}]})"));
  // Name, provider and region only select a1; the provider is resolved through the cloud-providers
  // route.
  r = run({"analytics", "update", "--name", "an1", "--provider", "aws", "--region", "us-east-1", "--password",
           "a-secret-password", "-P", "A", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Update Cluster operation has started\nCluster ID is \"a1\"\n");
  // Despite --yes, the interactive table of the matched cluster is printed, without the password.
  EXPECT_NE(r.out.find("Clusters"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("a-secret-password"), std::string::npos);
  sent = requests("PATCH", kClusters + "/a1");
  ASSERT_EQ(sent.size(), 1u);
  // Only the changed setting goes out; the selector flags add nothing to the body.
  EXPECT_EQ(json(sent[0].body), json(R"({"password":"a-secret-password"})"));
}

TEST_F(ClusterUpdateE2E, ADeclinedConfirmationSendsNothing) {
  ASSERT_EQ(run({"config", "set", "confirm_mode", "on"}).status, 0);
  // The second argument is standard input: "n" declines the prompt.
  auto r = run({"cluster", "update", "--id", "c1", "--new-name", "db2", "-P", "A"}, "n\n");
  // Declining is not an error, so the exit status is 0.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Are you sure you want to Update Cluster ? [y/N]: ");
  EXPECT_EQ(r.err, "Update Cluster operation is canceled\n");
  EXPECT_TRUE(requests("PATCH", kClusters + "/c1").empty());
}

TEST_F(ClusterUpdateE2E, RefusalsComeBeforeAnyChange) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
    bool usage;
  } cases[] = {
      {{"cluster", "update", "--id", "c1"}, "flags \"new-name\", \"password\", ", true},
      {{"cluster", "update", "--id", "c1", "--maintenance-window"},
       "At least one of these conditions must be met to update maintenance window:\n",
       true},
      {{"cluster", "update", "--id", "c1", "--cidr-blocks", "1.2.3.4/32"},
       "Invalid config, IP Allowlists is only applicable to public networking\n",
       false},
      {{"cluster", "update", "--id", "c1", "--maintenance-window", "--maintenance-window-start-day", "Mon",
        "--maintenance-window-start-time", "02:00"},
       "invalid start day for custom maintenance window: Mon\n",
       false},
      {{"analytics", "update", "--id", "a1", "--pgbouncer"}, "unknown flag: --pgbouncer", true},
  };
  // Every case gets the project and --yes, so only the named flags cause the refusal.
  for (auto& c : cases) {
    c.args.insert(c.args.end(), {"-P", "A", "--yes"});
    auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("Usage:") != std::string::npos, c.usage) << r.err;
  }
  // Neither cluster received a PATCH from any refused case.
  EXPECT_TRUE(requests("PATCH", kClusters + "/c1").empty());
  EXPECT_TRUE(requests("PATCH", kClusters + "/a1").empty());
}

}  // namespace
}  // namespace skyherd::testing
