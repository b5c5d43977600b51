// The faraway-replica commands end to end: the built program against the fake service.
#include <gtest/gtest.h>

#include "support/access_key_e2e.hpp"
#include "support/json_text.hpp"

namespace skyherd::testing {
namespace {

// Builds the JSON text of one cluster record as the fake service returns it. The id fills
// clusterId and the name, so cluster("r1", "faraway_replica") gives a healthy single-node record
// named "db-r1". The storage, instance type, backup and networking fields are the ones the promote
// test expects copied into its request.
std::string cluster(const std::string& id, const std::string& type, const std::string& provider = "aws") {
  return R"({"clusterId":")" + id + R"(","clusterType":")" + type + R"(","clusterName":"db-)" + id +
         R"(","phase":"Cluster in healthy state","canAddFarawayReplica":true,
         "clusterArchitecture":{"clusterArchitectureId":"single","clusterArchitectureName":"Single Node","nodes":1},
         "provider":{"cloudProviderId":")" +
         provider + R"(","cloudProviderName":"AWS"},
         "region":{"regionId":"us-east-1","regionName":"N. Virginia"},
         "instanceType":{"instanceTypeId":"aws:m5.large","instanceTypeName":"m5.large"},
         "storage":{"volumeTypeId":"gp3","volumePropertiesId":"gp3","size":"4 Gi","iops":"3000","throughput":"125"},
         "pgType":{"pgTypeName":"Postgres"},"pgVersion":{"pgVersionName":"16"},"maintenanceWindow":{"isEnabled":false},
         "privateNetworking":false,"allowedIpRanges":[],"pgConfig":[],"backupRetentionPeriod":"30d"})";
}

// Each test starts with project "A" as the context and interactive mode off. Three clusters are
// served by id: r1 is a faraway replica, c1 a plain cluster, and h1 a cluster whose provider id is
// "hsky:aws".
class FarawayReplicaE2E : public AccessKeyE2E {
 protected:
  void SetUp() override {
    SetUpWithProjects(
        R"({"data":[{"projectId":"prj1","projectName":"A","clusterCount":2,"userCount":1,"cloudProviders":[]}]})");
    // ASSERT stops SetUp at the first setting that fails, so no test runs against a half-made
    // configuration. With interactive mode off, commands take only their flags and never wait on a
    // question.
    ASSERT_EQ(run({"config", "set", "context_project", "A"}).status, 0);
    ASSERT_EQ(run({"config", "set", "interactive_mode", "off"}).status, 0);
    svc.On("GET", kClusters + "/r1", fake::Json(200, R"({"data":)" + cluster("r1", "faraway_replica") + "}"));
    svc.On("GET", kClusters + "/c1", fake::Json(200, R"({"data":)" + cluster("c1", "cluster") + "}"));
    svc.On("GET", kClusters + "/h1", fake::Json(200, R"({"data":)" + cluster("h1", "cluster", "hsky:aws") + "}"));
  }
};

TEST_F(FarawayReplicaE2E, PromoteSendsOneRequestAndNamesTheClusterGroup) {
  svc.On("POST", kClusters + "/r1/promote", fake::Json(200, R"({"data":{"clusterId":"p-1"}})"));
  // The body is r1's record changed by the flags. clusterType becomes "cluster", -W becomes
  // password, "-A ha --ha-replicas 1" becomes an "ha" architecture with 2 nodes, and "env=red"
  // becomes a tag named env with color red.
  auto r = run({"faraway-replica", "promote", "--id", "r1", "-W", "sunflowers@907", "-A", "ha", "--ha-replicas", "1",
                "--tags", "env=red", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Promote faraway replica to cluster operation has started\nCluster ID is \"p-1\"\n"
            "To check current state, run: skyherd cluster show --id p-1\n");
  auto sent = requests("POST", kClusters + "/r1/promote");
  // Exactly one recorded POST means the command neither retried nor sent a second request.
  ASSERT_EQ(sent.size(), 1u);
  // Both sides are canonicalized, so key order and spacing don't matter. The whole body is
  // compared, so r1's region, provider, phase and ids must not be sent.
  EXPECT_EQ(CanonicalJSON(sent[0].body), CanonicalJSON(R"({
    "allowedIpRanges":[],"backupRetentionPeriod":"30d","clusterArchitecture":{"clusterArchitectureId":"ha","nodes":2},
    "clusterName":"db-r1","clusterType":"cluster","instanceType":{"instanceTypeId":"aws:m5.large"},
    "password":"sunflowers@907","pgConfig":[],"privateNetworking":false,"readOnlyConnections":false,
    "storage":{"iops":"3000","size":"4 Gi","throughput":"125","volumePropertiesId":"gp3","volumeTypeId":"gp3"},
    "superuserAccess":false,"tags":[{"color":"red","tagName":"env"}]})"));
}

// Every case must exit 1 with standard error starting with its text. promotions counts the POSTs
// to r1's promote route. c1 is refused before any POST. r1 is posted once, and the service's 400
// ends in the same message, matched only as a prefix. The pfr run lacks its required flags, and
// private networking with a CIDR allowlist is refused locally.
TEST_F(FarawayReplicaE2E, PromoteRefusals) {
  svc.On("POST", kClusters + "/r1/promote",
         fake::Json(400, R"({"error":{"status":400,"message":"Bad Request","reference":"x","errors":[{"message":)"
                         R"("original(cluster) and request(cluster) cluster_type should not be same during )"
                         R"(promotion of faraway replica"}]}})"));
  struct Case {
    std::vector<std::string> args;
    std::string err;  // standard error, from its start
    size_t promotions;
  } cases[] = {
      {{"faraway-replica", "promote", "--id", "c1", "-W", "sunflowers@907", "-A", "single", "--yes"},
       "failed to promote the given cluster, it is not a faraway replica\n",
       0},
      {{"faraway-replica", "promote", "--id", "r1", "-W", "sunflowers@907", "-A", "single", "--yes"},
       "failed to promote the given cluster, it is not a faraway replica",
       1},
      {{"faraway-replica", "pfr", "--id", "r1"}, "required flag(s) \"password\", \"cluster-architecture\"", 0},
      {{"faraway-replica", "promote", "--id", "r1", "-W", "sunflowers@907", "-A", "single", "--networking", "private",
        "--cidr-blocks", "10.0.0.0/8", "--yes"},
       "Invalid config, IP Allowlists is only applicable to public networking\n",
       0},
  };
  for (const auto& c : cases) {
    // Clearing first makes each case count only its own promote requests.
    svc.ClearRequests();
    auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    // rfind(text, 0) == 0 is a prefix test: standard error must begin with c.err.
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    EXPECT_EQ(requests("POST", kClusters + "/r1/promote").size(), c.promotions) << c.err;
  }
}

TEST_F(FarawayReplicaE2E, ShowConnectedInEveryModeAndItsRefusals) {
  const std::string replicas = kClusters + "/c1/faraway-replicas";
  svc.On("GET", replicas, fake::Json(200, R"({"data":[)" + cluster("r1", "faraway_replica") + "]}"));
  auto r = run({"faraway-replica", "show-connected", "--id", "c1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Connected Faraway Replicas"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("db-r1"), std::string::npos) << r.out;
  // The table shows the title "Connected Faraway Replicas" and never the raw key "FAReplicas".
  EXPECT_EQ(r.out.find("FAReplicas"), std::string::npos) << r.out;
  for (const char* mode : {"json", "yaml", "xml"}) {
    r = run({"faraway-replica", "sfr", "-i", "c1", "-o", mode});
    ASSERT_EQ(r.status, 0) << mode << r.err;
    EXPECT_NE(r.out.find("db-r1"), std::string::npos) << mode << r.out;
  }

  // An empty list prints only the fixed "No ... to show." line.
  svc.On("GET", replicas, fake::Json(200, R"({"data":[]})"));
  r = run({"faraway-replica", "show-connected", "--id", "c1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "No \"Connected Faraway Replicas\" to show.\n");

  svc.On("GET", replicas, fake::Json(404, R"({"error":{"status":404,"message":"cluster not found","reference":"x"}})"));
  r = run({"faraway-replica", "show-connected", "--id", "c1"});
  // On a 404 the run exits 1, and the service's message must appear in the output.
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("cluster not found"), std::string::npos) << r.out << r.err;

  // Without --id the flag check fails. The loop proves the refusal came before any request to the
  // replicas list.
  svc.ClearRequests();
  r = run({"faraway-replica", "show-connected"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("required flag(s)"), std::string::npos) << r.err;
  for (const auto& req : svc.Requests()) EXPECT_EQ(req.path.find("faraway-replicas"), std::string::npos) << req.path;
}

// Create reads the replica from a YAML file. SourceClusterId, even with a capital S, becomes
// replicaSourceClusterId "h1". cspSubscriptionIDs become peAllowedPrincipalIds, "Public" gives
// privateNetworking false, and volumePropertySize becomes storage.size. superuserAccess is absent
// from the expected body, so it is not sent.
TEST_F(FarawayReplicaE2E, CreateFromAFileOfAHostedSource) {
  svc.On("POST", kClusters, fake::Json(200, R"({"data":{"clusterId":"fr-1"}})"));
  TempFolder dir;
  const std::string path = dir.path() + "/replica.yaml";
  // Each call replaces the whole file, since "w" truncates it, so later cases reuse the same path.
  auto write = [&](const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  write(
      "SourceClusterId: h1\nclusterName: rep\nregion: us-west-2\ninstanceType: aws:m5.large\nvolumeType: gp3\n"
      "volumePropertySize: 32Gi\nnetworking: Public\nbackupRetentionPeriod: 7d\ncspSubscriptionIDs: [\"123\"]\n"
      "superuserAccess: true\n");
  auto r = run({"faraway-replica", "create", "-F", path, "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Create Faraway Replica operation has started\nReplica Cluster ID is \"fr-1\"\n"
            "To check current state, run: skyherd faraway-replica show --id fr-1\n");
  auto sent = requests("POST", kClusters);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(CanonicalJSON(sent[0].body), CanonicalJSON(R"({
    "replicaSourceClusterId":"h1","clusterType":"faraway_replica","clusterName":"rep","cspAuth":false,
    "region":{"regionId":"us-west-2"},"instanceType":{"instanceTypeId":"aws:m5.large"},"peAllowedPrincipalIds":["123"],
    "privateNetworking":false,"allowedIpRanges":[],"storage":{"volumePropertiesId":"gp3","volumeTypeId":"gp3","size":"32Gi"},
    "pgConfig":[],"backupRetentionPeriod":"7d"})"));

  // A private network with an allowlist range is refused with the same message as the promote
  // check.
  write(
      "sourceClusterId: c1\nclusterName: rep\nregion: us-west-2\ninstanceType: aws:m5.large\nvolumeType: gp3\n"
      "networking: private\nbackupRetentionPeriod: 7d\nallowIpRangeMap:\n  - cidr: 10.0.0.0/8\n");
  r = run({"faraway-replica", "create", "-F", path, "--yes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Invalid config, IP Allowlists is only applicable to public networking\n");

  r = run({"faraway-replica", "create", "--yes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("required flag(s) \"config-file\" not set\n", 0), 0u) << r.err;
  // The count is still 1, the first create's POST, so neither refused run reached the service.
  EXPECT_EQ(requests("POST", kClusters).size(), 1u);
}

}  // namespace
}  // namespace skyherd::testing
