// cluster restore and analytics restore end to end: the built program with a stored access-key
// credential against the fake service.
#include <gtest/gtest.h>

#include "support/access_key_e2e.hpp"
#include "support/json_text.hpp"

namespace skyherd::testing {
namespace {

// Prefix of every route the fake service answers and of every request path the tests read back.
const std::string kPrj = "/api/v3/projects/prj1";

// The active and deleted lookups of c1 return the same source body, but the two restore endpoints
// answer with different new IDs (new-1, new-2), so each test can tell from the output which
// endpoint the command reached.
class ClusterRestoreE2E : public AccessKeyE2E {
 protected:
  void SetUp() override {
    SetUpWithProjects(R"({"data":[{"projectId":"prj1","projectName":"A","clusterCount":1,"userCount":1,)"
                      R"("cloudProviders":[]}]})");
    // Fixing the context project to A lets the commands below run without -P; prj1 in the routes
    // is that project's ID.
    ASSERT_EQ(run({"config", "set", "context_project", "A"}).status, 0);
    ASSERT_EQ(run({"config", "set", "interactive_mode", "off"}).status, 0);
    // Source cluster whose fields the restore body copies. Its pgConfig is listed b then a,
    // throughput is empty, and phase and provider are present, so the expected bodies below show
    // what is kept, reordered or left out.
    const std::string source = R"({"data":{"clusterId":"c1","clusterName":"src","clusterType":"cluster",
        "phase":"Cluster in healthy state","privateNetworking":false,
        "provider":{"cloudProviderId":"azure","cloudProviderName":"Azure"},
        "region":{"regionId":"eastus2","regionName":"East US 2"},
        "instanceType":{"instanceTypeId":"azure:Standard_E2s_v3"},
        "storage":{"volumeTypeId":"azurepremiumstorage","volumePropertiesId":"P1","size":"4Gi","iops":"120",
                   "throughput":""},
        "clusterArchitecture":{"clusterArchitectureId":"ha","nodes":3},"allowedIpRanges":[],
        "pgConfig":[{"name":"b","value":"2"},{"name":"a","value":"1"}],"backupRetentionPeriod":"30d",
        "readOnlyConnections":true}})";
    svc.On("GET", kPrj + "/clusters/c1", fake::Json(200, source));
    svc.On("GET", kPrj + "/deleted-clusters/c1", fake::Json(200, source));
    // 202 with only the new cluster ID is all the command needs to report the start.
    svc.On("POST", kPrj + "/clusters/c1/restore", fake::Json(202, R"({"data":{"clusterId":"new-1"}})"));
    svc.On("POST", kPrj + "/deleted-clusters/c1/restore", fake::Json(202, R"({"data":{"clusterId":"new-2"}})"));
  }
};

// One restore from the active source with overrides, then one analytics restore from the deleted
// source that uses only defaults.
TEST_F(ClusterRestoreE2E, RestoresFromAnActiveOrADeletedSource) {
  // The "rc" spelling reaches the same active restore endpoint as "restore".
  auto r = run({"cluster", "rc", "--id", "c1", "--password", "sunflowers@907", "--new-name", "copy",
                "--cluster-architecture", "single", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The progress messages go to standard error and standard output stays empty.
  EXPECT_EQ(r.err,
            "Restore Cluster operation has started\nCluster ID is \"new-1\"\n"
            "To check current state, run: skyherd cluster show --id new-1\n");
  EXPECT_EQ(r.out, "");
  auto sent = requests("POST", kPrj + "/clusters/c1/restore");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("x-access-key"), "key-123");
  // Compared after CanonicalJSON on both sides. The new name replaces "src", and "single" turns ha
  // with 3 nodes into 1 node. pgConfig is expected as a then b, and throughput "" does not appear.
  // superuserAccess, extensions and pgBouncer are expected although the source has none of them.
  EXPECT_EQ(CanonicalJSON(sent[0].body), CanonicalJSON(R"({"clusterName":"copy","password":"sunflowers@907",
      "clusterArchitecture":{"clusterArchitectureId":"single","nodes":1},
      "instanceType":{"instanceTypeId":"azure:Standard_E2s_v3"},"region":{"regionId":"eastus2"},"allowedIpRanges":[],
      "storage":{"volumeTypeId":"azurepremiumstorage","volumePropertiesId":"P1","size":"4Gi","iops":"120"},
      "pgConfig":[{"name":"a","value":"1"},{"name":"b","value":"2"}],"backupRetentionPeriod":"30d",
      "readOnlyConnections":true,"superuserAccess":false,"extensions":[],"pgBouncer":{"isEnabled":false}})"));

  // --from-deleted switches to the deleted-clusters route, and without --new-name the source name
  // "src" is kept.
  r = run({"analytics", "restore", "--id", "c1", "--from-deleted", "--password", "sunflowers@907", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Restore Cluster operation has started\nCluster ID is \"new-2\"\n"
            "To check current state, run: skyherd analytics show --id new-2\n");
  sent = requests("POST", kPrj + "/deleted-clusters/c1/restore");
  ASSERT_EQ(sent.size(), 1u);
  // The analytical body carries no architecture, storage, pgConfig, readOnlyConnections or
  // pgBouncer fields.
  EXPECT_EQ(CanonicalJSON(sent[0].body), CanonicalJSON(R"({"clusterName":"src","clusterType":"analytical",
      "password":"sunflowers@907","instanceType":{"instanceTypeId":"azure:Standard_E2s_v3"},
      "region":{"regionId":"eastus2"},"allowedIpRanges":[],"backupRetentionPeriod":"30d"})"));
}

TEST_F(ClusterRestoreE2E, RefusalsSendNothing) {
  ASSERT_EQ(run({"config", "set", "interactive_mode", "off"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string err;  // what standard error starts with
    bool usage;       // the usage follows the message
  } cases[] = {
      {{"cluster", "restore", "--id", "c1"},
       "required flag(s) \"password\" needs to be specified, if you want to use \"restore\" interactively, please use "
       "\"skyherd config set interactive_mode on\"\n",
       false},
      {{"cluster", "restore", "--id", "c1", "--name", "x", "--password", "my-secret-pw-42"},
       "[id] and  [name provider region] are mutually exclusive flag set, they can not be set at the same time\n",
       true},
      {{"cluster", "restore", "--id", "c1", "--password", "my-secret-pw-42", "--volume-size", "8"},
       "Invalid config, the volume type 'azurepremiumstorage' does not support custom volume properties\n",
       false},
      {{"cluster", "restore", "--id", "c1", "--password", "my-secret-pw-42", "--volume-type", "gp3",
        "--volume-properties", "P1", "--volume-iops", "3000"},
       "[volume-properties] and  [volume-size volume-iops] are mutually exclusive flag set, they can not be set at the "
       "same time\n",
       false},
      {{"analytics", "restore", "--id", "c1", "--password", "my-secret-pw-42", "--maintenance-window",
        "--maintenance-window-start-day", "Mon"},
       "invalid start day for custom maintenance window: Mon\n",
       false},
      {{"cluster", "restore", "--id", "c1", "--password", "my-secret-pw-42", "--pgbouncer=false",
        "--pgbouncer-rw-settings", "a=1"},
       "Invalid value for PgBouncer config, note: PgBouncer should be enabled to configure PgBouncer settings\n",
       false},
  };
  // Each case gets --yes appended and must be refused before any request goes out.
  for (const auto& c : cases) {
    std::string label = ::testing::PrintToString(c.args);
    auto args = c.args;
    args.push_back("--yes");
    auto r = run(args);
    EXPECT_EQ(r.status, 1) << label;
    // rfind with position 0 checks that standard error starts with the message.
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << label << "\n" << r.err;
    EXPECT_EQ(r.err.find("Usage:") != std::string::npos, c.usage) << label << "\n" << r.err;
    // The password passed on the command line must never be echoed in an error.
    if (r.err.find("my-secret-pw-42") != std::string::npos) ADD_FAILURE() << label << "\n" << r.err;
  }
  // Only the active-source restore endpoint is checked for requests.
  EXPECT_TRUE(requests("POST", kPrj + "/clusters/c1/restore").empty());
}

}  // namespace
}  // namespace skyherd::testing
