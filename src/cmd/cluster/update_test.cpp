/*
 * Tests the cluster and analytics update commands end to end against stubbed service routes. SetUp
 * registers the project lookup and five clusters, each with an optional GET and PATCH route.
 * update() mounts both groups under one root and runs the given arguments. Each test then checks
 * what was sent: changes() holds the PATCH requests, and sent() also holds the reads. It also
 * checks the PATCH body, the messages on out and err, and whether a refusal came as a flag error.
 * The loops compare these exactly for every case, so each run must start with no recorded requests
 * and no output.
 */
#include <nlohmann/json.hpp>

#include <stdexcept>

#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/update_builders.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/group.hpp"
#include "support/command_fixture.hpp"

namespace skyherd::cmd::cluster {
namespace {

using Args = std::vector<std::string>;

// Project "P1" resolves to "prj1" through the GET /projects route, so every cluster route lives
// under this path.
const std::string kClusters = "/projects/prj1/clusters";

// A cluster as the service describes it; `extra` holds further members.
std::string clusterJson(const std::string& id, const std::string& type, const std::string& arch,
                        const std::string& extra = "") {
  // `extra` must start with a comma because it is spliced in after the region member. The name is
  // always "db-" followed by the id, which the lookup by name relies on ("db-a1").
  return R"({"clusterId":")" + id + R"(","clusterName":"db-)" + id + R"(","clusterType":")" + type +
         R"(","phase":"Cluster in healthy state","clusterArchitecture":{"clusterArchitectureId":")" + arch +
         R"(","nodes":1},"provider":{"cloudProviderId":"aws","cloudProviderName":"AWS"},)" +
         R"("region":{"regionId":"us-east-1","regionName":"US East"})" + extra + "}";
}

class UpdateCommands : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // Selects the project by name. The /projects route is optional because runs refused before any
    // request never ask for it.
    props["context_project"] = "P1";
    on("GET", "/projects",
       R"({"data":[{"projectId":"prj1","projectName":"P1","cloudProviders":[],"clusterCount":0,"userCount":1}]})")
        .optional();
    // c1: single node, public, gp3, PgBouncer off; c2: ha, private, pd-ssd, PgBouncer on, no
    // read-only workloads; c3: ha, public, preset volume properties, PgBouncer on, read-only on;
    // c4: in maintenance; a1: an analytics cluster.
    cluster("c1", "cluster", "single", R"(,"privateNetworking":false,"storage":{"volumeTypeId":"gp3"})");
    cluster("c2", "cluster", "ha",
            R"(,"privateNetworking":true,"storage":{"volumeTypeId":"pd-ssd"},"pgBouncer":{"isEnabled":true},)"
            R"("readOnlyConnections":false)");
    cluster("c3", "faraway_replica", "ha",
            R"(,"storage":{"volumeTypeId":"azurepremiumstorage"},"pgBouncer":{"isEnabled":true},)"
            R"("readOnlyConnections":true)");
    cluster("c4", "cluster", "single", R"(,"maintenanceInProgress":true)");
    cluster("a1", "analytical", "single", R"(,"privateNetworking":true)");
  }
  // Both routes are optional so that a case refused early need not use them. The 202 answer echoes
  // the id, which is where the "Cluster ID is" report gets its value.
  void cluster(const std::string& id, const std::string& type, const std::string& arch, const std::string& extra) {
    on("GET", kClusters + "/" + id, R"({"data":)" + clusterJson(id, type, arch, extra) + "}").optional();
    on("PATCH", kClusters + "/" + id, R"({"data":{"clusterId":")" + id + R"("}})", 202).optional();
  }
  // Runs `cluster update` (or the group's update named first in `args`) and gives its error.
  errors::Error update(Args args) {
    // The root is named "groups", so the first argument after it ("cluster" or "analytics") picks
    // the group whose update runs.
    build([](context::Context& ctx) {
      auto root = cmdutil::NewGroup("groups", "", "");
      root->AddCommand(ClusterCmd(ctx));
      root->AddCommand(AnalyticalClusterCmd(ctx));
      return root;
    });
    // `args` is a copy, so the caller's vector keeps the id at index 3.
    args.insert(args.begin(), "groups");
    return run(args);
  }
  static void expectSameJson(const std::string& got, const std::string& want, const std::string& what) {
    // Parsing without exceptions turns a malformed body into a discarded value that fails the
    // comparison instead of throwing. Comparing json values ignores member order and whitespace,
    // so the expected strings may wrap.
    auto parsed = nlohmann::json::parse(got, nullptr, false);
    EXPECT_EQ(parsed, nlohmann::json::parse(want)) << what << "\n  sent: " << got;
  }
};

TEST_F(UpdateCommands, EachFlagSendsOnlyWhatItChanges) {
  // Worked values: an empty --new-name sends "{}" rather than being refused. Choosing architecture
  // ha gives 3 nodes, and --ha-replicas 1 makes it 2, one more than the replicas. With single,
  // --ha-replicas 5 is dropped and nodes stays 1. On c2, which is already ha, --ha-replicas alone
  // gives 2 nodes. --networking accepts "Private" in any case.
  struct Case {
    // --pg-config entries are trimmed and come out sorted by name ("array_nulls" before
    // "work_mem"). An iops of 3000000000, beyond a 32-bit int, passes through as a string, as do
    // the volume size and iops. --backup-retention-period is lowered ("4W" becomes "4w"). A start
    // day of "SUNDAY" becomes 0.
    Args args;
    // PgBouncer settings are trimmed, tagged read-write or read-only, and sorted by name across
    // both flags. For tags, " a = red" keeps the colour " red" untrimmed but trims the name to
    // "a". "b=c=d" keeps only "c", and "plain" and "=" give empty colours. --pgbouncer alone still
    // sends an empty settings list.
    std::string body;
  } cases[] = {
      {{"cluster", "update", "--id", "c1", "--new-name", "renamed"}, R"({"clusterName":"renamed"})"},
      {{"cluster", "update", "--id", "c1", "--new-name", ""}, "{}"},
      {{"cluster", "update", "-i", "c1", "-W", "a-new-password", "--instance-type", "aws:m5.large"},
       R"({"password":"a-new-password","instanceType":{"instanceTypeId":"aws:m5.large"}})"},
      {{"cluster", "update", "--id", "c1", "--networking", "Private"}, R"({"privateNetworking":true})"},
      {{"cluster", "update", "--id", "c1", "--cluster-architecture", "ha"},
       R"({"clusterArchitecture":{"clusterArchitectureId":"ha","nodes":3}})"},
      {{"cluster", "uc", "--id", "c1", "-A", "ha", "--ha-replicas", "1"},
       R"({"clusterArchitecture":{"clusterArchitectureId":"ha","nodes":2}})"},
      {{"cluster", "update", "--id", "c1", "--cluster-architecture", "single", "--ha-replicas", "5"},
       R"({"clusterArchitecture":{"clusterArchitectureId":"single","nodes":1}})"},
      {{"cluster", "update", "--id", "c2", "--ha-replicas", "1"},
       R"({"clusterArchitecture":{"clusterArchitectureId":"ha","nodes":2}})"},
      {{"cluster", "update", "--id", "c2", "--networking", "public", "--cidr-blocks",
        "10.0.0.0/24=office, 192.168.1.1/32"},
       R"({"privateNetworking":false,"allowedIpRanges":[{"cidrBlock":"10.0.0.0/24","description":"office"},
           {"cidrBlock":"192.168.1.1/32","description":""}]})"},
      {{"cluster", "update", "--id", "c1", "--cidr-blocks", ""}, R"({"allowedIpRanges":[]})"},
      {{"cluster", "update", "--id", "c1", "--pg-config", "work_mem= 64MB ,array_nulls=false"},
       R"({"pgConfig":[{"name":"array_nulls","value":"false"},{"name":"work_mem","value":"64MB"}]})"},
      {{"cluster", "update", "--id", "c1", "--volume-size", "8Gi", "--volume-iops", "3000"},
       R"({"storage":{"size":"8Gi","iops":"3000"}})"},
      {{"cluster", "update", "--id", "c1", "--volume-iops", "3000000000"}, R"({"storage":{"iops":"3000000000"}})"},
      {{"cluster", "update", "--id", "c3", "-V", "P2"}, R"({"storage":{"volumePropertiesId":"P2"}})"},
      {{"cluster", "update", "--id", "c1", "--backup-retention-period", "4W"}, R"({"backupRetentionPeriod":"4w"})"},
      {{"cluster", "update", "--id", "c1", "--read-only-workloads=false", "--iam-authentication",
        "--superuser-access=false"},
       R"({"readOnlyConnections":false,"cspAuth":true,"superuserAccess":false})"},
      {{"cluster", "update", "--id", "c1", "--csp-subscription-ids", "111111,222222", "--service-account-ids",
        "logs@p.iam.example"},
       R"({"peAllowedPrincipalIds":["111111","222222"],"serviceAccountIds":["logs@p.iam.example"]})"},
      {{"cluster", "update", "--id", "c1", "--pgbouncer=false"}, R"({"pgBouncer":{"isEnabled":false,"settings":[]}})"},
      {{"cluster", "update", "--id", "c1", "--pgbouncer=true"}, R"({"pgBouncer":{"isEnabled":true,"settings":[]}})"},
      {{"cluster", "update", "--id", "c1", "--pgbouncer", "--pgbouncer-rw-settings",
        " max_client_conn = 200 ,autodb_idle_timeout=4000"},
       R"({"pgBouncer":{"isEnabled":true,"settings":[
           {"name":"autodb_idle_timeout","operation":"read-write","value":"4000"},
           {"name":"max_client_conn","operation":"read-write","value":"200"}]}})"},
      {{"cluster", "update", "--id", "c2", "--pgbouncer-ro-settings", "x=y", "--read-only-workloads=true"},
       R"({"readOnlyConnections":true,"pgBouncer":{"isEnabled":true,"settings":[
           {"name":"x","operation":"read-only","value":"y"}]}})"},
      {{"cluster", "update", "--id", "c3", "--pgbouncer-ro-settings", "x=y", "--pgbouncer-rw-settings", "a=b"},
       R"({"pgBouncer":{"isEnabled":true,"settings":[{"name":"a","operation":"read-write","value":"b"},
           {"name":"x","operation":"read-only","value":"y"}]}})"},
      {{"cluster", "update", "--id", "c1", "--maintenance-window=false"},
       R"({"maintenanceWindow":{"isEnabled":false}})"},
      {{"cluster", "update", "--id", "c1", "--maintenance-window", "--maintenance-window-start-day", "SUNDAY",
        "--maintenance-window-start-time", "03:00"},
       R"({"maintenanceWindow":{"isEnabled":true,"startDay":0,"startTime":"03:00"}})"},
      {{"cluster", "update", "--id", "c1", "--tags", " a = red,b=c=d,plain,="},
       R"({"tags":[{"color":" red","tagName":"a"},{"color":"c","tagName":"b"},{"color":"","tagName":"plain"},
           {"color":"","tagName":""}]})"},
      {{"analytics",
        "update",
        "--id",
        "a1",
        "-N",
        "an",
        "--password",
        "a-new-password",
        "--instance-type",
        "i1",
        "--networking",
        "public",
        "--cidr-blocks",
        "1.2.3.4/32=x",
        "--csp-subscription-ids",
        "1",
        "--backup-retention-period",
        "7d",
        "--maintenance-window=false",
        "--tags",
        "t"},
       R"({"clusterName":"an","password":"a-new-password","instanceType":{"instanceTypeId":"i1"},
           "privateNetworking":false,"allowedIpRanges":[{"cidrBlock":"1.2.3.4/32","description":"x"}],
           "peAllowedPrincipalIds":["1"],"backupRetentionPeriod":"7d","maintenanceWindow":{"isEnabled":false},
           "tags":[{"color":"","tagName":"t"}]})"},
      // A cluster named by id is updated whatever its type.
      {{"analytics", "uac", "--id", "c1", "--new-name", "x"}, R"({"clusterName":"x"})"},
  };
  for (auto& c : cases) {
    // Captured before "--yes" is appended, so failure messages show the arguments as the case
    // wrote them.
    std::string what = ::testing::PrintToString(c.args);
    // --yes skips the confirmation. Appending it at the end leaves the id at index 3 for the path
    // and report checks.
    c.args.push_back("--yes");
    ASSERT_FALSE(update(c.args)) << what;
    auto sent = changes();
    ASSERT_EQ(sent.size(), 1u) << what;
    EXPECT_EQ(sent[0].method, "PATCH") << what;
    EXPECT_EQ(sent[0].path, kClusters + "/" + c.args[3]) << what;
    expectSameJson(sent[0].body, c.body, what);
    // The report goes to err only; out stays empty because no prompt is shown.
    EXPECT_EQ(err.str(), "Update Cluster operation has started\nCluster ID is \"" + c.args[3] + "\"\n") << what;
    EXPECT_EQ(out.str(), "") << what;
  }
}

// A declined prompt still ends without error. The prompt goes to out, the cancellation to err, and
// no PATCH is sent even though the cluster was read.
TEST_F(UpdateCommands, ConfirmationDecidesAndADeclineSendsNothing) {
  feed("n\n");
  ASSERT_FALSE(update({"cluster", "update", "--id", "c1", "--new-name", "x"}));
  EXPECT_EQ(out.str(), "Are you sure you want to Update Cluster ? [y/N]: ");
  EXPECT_EQ(err.str(), "Update Cluster operation is canceled\n");
  EXPECT_TRUE(changes().empty());

  // The analytics group asks with the same "Update Cluster" wording and reports the same way once
  // confirmed.
  feed("y\n");
  ASSERT_FALSE(update({"analytics", "update", "--id", "a1", "--new-name", "x"}));
  EXPECT_EQ(out.str(), "Are you sure you want to Update Cluster ? [y/N]: ");
  EXPECT_EQ(err.str(), "Update Cluster operation has started\nCluster ID is \"a1\"\n");
  EXPECT_EQ(changes().size(), 1u);
}

TEST_F(UpdateCommands, FlagCombinationsAreRefusedWithTheUsage) {
  // The refusal lists every changing flag in table order, not help order: cluster-architecture
  // comes after volume-iops here, but directly after new-name in the help. The outer quotes come
  // from the expected messages that wrap this string.
  const std::string clusterChanges =
      "new-name\", \"password\", \"instance-type\", \"networking\", \"cidr-blocks\", \"pg-config\", "
      "\"volume-properties\", \"volume-size\", \"volume-iops\", \"cluster-architecture\", \"ha-replicas\", "
      "\"backup-retention-period\", \"read-only-workloads\", \"iam-authentication\", \"csp-subscription-ids\", "
      "\"service-account-ids\", \"superuser-access\", \"pgbouncer\", \"pgbouncer-rw-settings\", "
      "\"pgbouncer-ro-settings\", \"maintenance-window\", \"maintenance-window-start-day\", "
      "\"maintenance-window-start-time\", \"tags";
  // The analytics update offers a subset of the rows, and its refusal names only those, still in
  // table order.
  const std::string analyticsChanges =
      "new-name\", \"password\", \"instance-type\", \"networking\", \"cidr-blocks\", \"backup-retention-period\", "
      "\"csp-subscription-ids\", \"maintenance-window\", \"maintenance-window-start-day\", "
      "\"maintenance-window-start-time\", \"tags";
  // Raised for a window turned on without both day and time, for a day given without the window
  // flag, and for the window turned off alongside a start time.
  const std::string window =
      "At least one of these conditions must be met to update maintenance window:\n"
      "1. Only maintenance-window flag is set and is set to false\n"
      "2. Maintenance-window flag is set to true, maintenance-window-start-day and maintenance-window-start-time "
      "flags are set";
  // An empty --id counts as absent, so the analytics case demands id, name, provider and region.
  // When --name is given, only the other three are listed. Giving both --id and --name trips the
  // exclusivity check. The doubled space in those messages is part of the text.
  struct Case {
    Args args;
    std::string message;
  } cases[] = {
      {{"cluster", "update", "--id", "c1"}, "flags \"" + clusterChanges + "\" needs to be specified at least one"},
      {{"analytics", "update", "--id", "a1"}, "flags \"" + analyticsChanges + "\" needs to be specified at least one"},
      // An empty --id names no cluster.
      {{"analytics", "update", "--id", "", "--new-name", "x"},
       "required flag(s) \"id\", \"name\", \"provider\", \"region\" needs to be specified, if you want to use "
       "\"update\" interactively, please use \"skyherd config set interactive_mode on\""},
      {{"cluster", "update", "--new-name", "x", "--name", "db"},
       "required flag(s) \"id\", \"provider\", \"region\" needs to be specified, if you want to use \"update\" "
       "interactively, please use \"skyherd config set interactive_mode on\""},
      {{"cluster", "update", "--id", "c1", "--name", "db", "--new-name", "x"},
       "[id] and  [name provider region] are mutually exclusive flag set, they can not be set at the same time"},
      {{"cluster", "update", "--id", "c1", "-V", "P2", "--volume-size", "8Gi"},
       "[volume-properties] and  [volume-size volume-iops] are mutually exclusive flag set, they can not be set at "
       "the same time"},
      {{"cluster", "update", "--id", "c1", "--maintenance-window"}, window},
      {{"analytics", "update", "--id", "a1", "--maintenance-window-start-day", "monday"}, window},
      {{"cluster", "update", "--id", "c1", "--maintenance-window=false", "--maintenance-window-start-time", "03:00"},
       window},
  };
  // No --yes is added because these are refused in the pre-run, before the confirmation. sent()
  // being empty shows that not even the cluster or the project was read.
  for (const auto& c : cases) {
    auto refused = update(c.args);
    EXPECT_EQ(refused.message(), c.message) << ::testing::PrintToString(c.args);
    EXPECT_TRUE(refused.is<cmdutil::FlagError>()) << ::testing::PrintToString(c.args);
    EXPECT_TRUE(sent().empty()) << ::testing::PrintToString(c.args);
  }
  // A flag of the cluster update that the analytics update lacks is refused while parsing.
  EXPECT_TRUE(update({"analytics", "update", "--id", "a1", "--pg-config", "a=b"}));
  EXPECT_TRUE(sent().empty());
}

TEST_F(UpdateCommands, RefusedValuesNeverReachTheService) {
  // Each refusal here comes after the cluster is read and before any PATCH. Maintenance is checked
  // before the values, so c4 with a bad --networking still reports maintenance. Networking is
  // checked against the new setting when one is given, and against the cluster's own otherwise (c2
  // is private). Architecture values are case-sensitive ("HA"), unlike networking. Day names must
  // be spelled in full ("Mon", "fryday" and an empty day fail), though their case is free. "=red"
  // is refused while a bare "=" is accepted.
  struct Case {
    // Settings fail when PgBouncer would end up off, whether turned off by the flag or off on the
    // cluster (c1). Read-only settings also need read-only workloads on, which c2 lacks unless
    // --read-only-workloads=true is given.
    Args args;
    std::string message;
  } cases[] = {
      {{"cluster", "update", "--id", "c4", "--new-name", "x"},
       "cluster maintenance is in-progress cannot edit the cluster now"},
      {{"cluster", "update", "--id", "c4", "--networking", "internal"},
       "cluster maintenance is in-progress cannot edit the cluster now"},
      {{"cluster", "update", "--id", "c1", "--networking", "internal"},
       "Invalid value for network setting \"internal\", please choose from \"private\" or \"public\""},
      {{"cluster", "update", "--id", "c2", "--cidr-blocks", "1.2.3.4/32"},
       "Invalid config, IP Allowlists is only applicable to public networking"},
      {{"cluster", "update", "--id", "c1", "--networking", "private", "--cidr-blocks", "1.2.3.4/32"},
       "Invalid config, IP Allowlists is only applicable to public networking"},
      {{"analytics", "update", "--id", "a1", "--cidr-blocks", "1.2.3.4/32"},
       "Invalid config, IP Allowlists is only applicable to public networking"},
      {{"cluster", "update", "--id", "c3", "--volume-size", "8Gi"},
       "Invalid config, the volume type 'azurepremiumstorage' does not support custom volume properties"},
      {{"cluster", "update", "--id", "c2", "--volume-iops", "3000"},
       "operation not allowed, volume-iops ID cannot be set for \"pd-ssd\" volume type"},
      {{"cluster", "update", "--id", "c1", "--volume-size", "8GB"},
       "Invalid volume size format '8GB'. volume size is an int in Gibibytes or Tebibytes, you may append unit "
       "suffix Ti,Gi(the default unit). e.g. '4Gi'"},
      {{"cluster", "update", "--id", "c1", "--cluster-architecture", "HA"},
       "Invalid value for cluster architecture \"HA\", note switching from 'single' to 'ha' is only supported while "
       "updating a cluster"},
      {{"cluster", "update", "--id", "c1", "--cluster-architecture", "vxdm"},
       "Invalid value for cluster architecture, note updating a vxdm cluster is not supported on cluster command "
       "please use skyherd vxdm update command"},
      {{"cluster", "update", "--id", "c1", "--ha-replicas", "1"},
       "Updating replicas is only supported if cluster architecture Id is 'ha' "},
      {{"cluster", "update", "--id", "c1", "--backup-retention-period", "0d"},
       "Invalid backup retention period \"0d\", the retention period must be between 1-180 days or 1-25 weeks or "
       "1-6 months. Using strings like '7d' or '2w' or '3m' to specify days, weeks and months respectively."},
      {{"cluster", "update", "--id", "c2", "--pgbouncer=false", "--pgbouncer-rw-settings", "a=b"},
       "Invalid value for PgBouncer config, note: PgBouncer should be enabled to configure PgBouncer settings"},
      {{"cluster", "update", "--id", "c1", "--pgbouncer-rw-settings", "a=b"},
       "Invalid value for PgBouncer config, note: PgBouncer should be enabled to configure PgBouncer settings"},
      {{"cluster", "update", "--id", "c2", "--pgbouncer-ro-settings", "x=y"},
       "Invalid value for PgBouncer config, note: read-only workloads should be enabled to configure PgBouncer "
       "read-only settings"},
      {{"cluster", "update", "--id", "c1", "--tags", "ok,=red"}, "only color is provided tag name cannot be empty"},
      {{"cluster", "update", "--id", "c1", "--maintenance-window", "--maintenance-window-start-day", "fryday",
        "--maintenance-window-start-time", "03:00"},
       "invalid start day for custom maintenance window: fryday"},
      {{"analytics", "update", "--id", "a1", "--maintenance-window", "--maintenance-window-start-day", "Mon",
        "--maintenance-window-start-time", "03:00"},
       "invalid start day for custom maintenance window: Mon"},
      {{"cluster", "update", "--id", "c1", "--maintenance-window", "--maintenance-window-start-day", "",
        "--maintenance-window-start-time", "03:00"},
       "invalid start day for custom maintenance window: "},
  };
  // With --yes there is no prompt, and a refusal prints no report, so out and err both stay empty.
  // These refusals are ordinary errors, not flag errors.
  for (auto& c : cases) {
    std::string what = ::testing::PrintToString(c.args);
    c.args.push_back("--yes");
    auto refused = update(c.args);
    EXPECT_EQ(refused.message(), c.message) << what;
    EXPECT_FALSE(refused.is<cmdutil::FlagError>()) << what;
    EXPECT_TRUE(changes().empty()) << what;
    EXPECT_EQ(err.str() + out.str(), "") << what;
  }
}

// The failing GET ends the run before any PATCH. The PATCH route given here takes the place of
// SetUp's for c1, as the expected failure shows. Its failure leaves err empty, with no "has
// started" report.
TEST_F(UpdateCommands, ServiceErrorsEndTheRunWithoutAReport) {
  on("GET", kClusters + "/nope", R"({"error":{"message":"cluster not found","reference":"r","status":404}})", 404);
  // -y is the short form of --yes.
  EXPECT_TRUE(update({"cluster", "update", "--id", "nope", "--new-name", "x", "-y"}));
  EXPECT_TRUE(changes().empty());

  on("PATCH", kClusters + "/c1", R"({"error":{"message":"bad name","reference":"r","status":400}})", 400);
  EXPECT_TRUE(update({"cluster", "update", "--id", "c1", "--new-name", "x", "-y"}));
  EXPECT_EQ(changes().size(), 1u);
  EXPECT_EQ(err.str(), "");
}

TEST_F(UpdateCommands, TheClusterIsFoundByNameAmongTheGroupsTypes) {
  // The listing holds only an analytics cluster, so the cluster group's type filter turns it away
  // even though the name matches. The query carries no type, so that filter works on the listing
  // returned.
  on("GET", kClusters, R"({"data":[)" + clusterJson("a1", "analytical", "single") + "]}");
  // Only an analytics cluster carries the name: the cluster group does not take it.
  auto refused = update(
      {"cluster", "update", "--name", "db-a1", "--provider", "aws", "--region", "us-east-1", "--new-name", "x", "-y"});
  EXPECT_EQ(refused.message(),
            "there is no Postgresql cluster \"active\" with the name \"db-a1\" in aws's us-east-1 region");
  EXPECT_TRUE(changes().empty());

  ASSERT_FALSE(update({"analytics", "update", "--name", "db-a1", "--provider", "aws", "--region", "us-east-1",
                       "--new-name", "x", "-y"}));
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(changes()[0].path, kClusters + "/a1");
  // Every listing request must carry exactly these parameters, in this order.
  for (const auto& r : sent())
    if (r.path == kClusters) {
      EXPECT_EQ(r.query, "cloudProviderIds=aws&exact=true&name=db-a1&regionIds=us-east-1");
    }
}

// In interactive mode, provider, region and cluster are chosen by prompt ("1" each), then "y"
// confirms. The new name still comes only from its flag. The chosen c3 is a faraway_replica, which
// the cluster group accepts.
TEST_F(UpdateCommands, InteractiveModeChoosesTheClusterButNotTheValues) {
  setInteractive(true);
  on("GET", "/projects/prj1/cloud-providers", R"({"data":[{"cloudProviderId":"aws","cloudProviderName":"AWS"}]})");
  on("GET", "/projects/prj1/cloud-providers/aws/regions",
     R"({"data":[{"regionId":"us-east-1","regionName":"US East","status":"ACTIVE"}]})");
  on("GET", kClusters, R"({"data":[)" + clusterJson("c3", "faraway_replica", "ha") + "]}");
  feed("1\n1\n1\ny\n");
  ASSERT_FALSE(update({"cluster", "update", "--new-name", "x"}));
  for (const char* label : {"Provider:", "Region:", "Cluster Name:", "Are you sure you want to Update Cluster ? "})
    EXPECT_NE(out.str().find(label), std::string::npos) << label << "\n" << out.str();
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(changes()[0].path, kClusters + "/c3");
  expectSameJson(changes()[0].body, R"({"clusterName":"x"})", "interactive");
}

// A row of the update flag table that no update command offers is a flag nobody can give; a
// command naming a flag that the table lacks is refused when it is made.
TEST_F(UpdateCommands, EveryFlagOfTheTableIsOfferedAndNoOtherOne) {
  // The cluster update is made for a named group. Every table row must be offered by at least one
  // of the two commands.
  auto clusterUpdate = UpdateClusterCmd(*ctx, "cluster");
  auto analyticsUpdate = UpdateAnalyticalClusterCmd(*ctx);
  for (auto name : UpdateFlagNames())
    EXPECT_TRUE(clusterUpdate->Flags().Lookup(name) || analyticsUpdate->Flags().Lookup(name)) << name;
  UpdateCommandParts stray;
  // VolumeType is not a row of the update table, so making the command throws.
  stray.Flags = {common::FlagConsts.ID, common::FlagConsts.VolumeType};
  EXPECT_THROW(NewUpdateCmd(*ctx, std::move(stray)), std::logic_error);
}

TEST_F(UpdateCommands, HelpListsFlagsInOrderAndExamplesOfTheGroup) {
  // Built under a "faraway-replica" group so the examples must use that group's name and never
  // mention "skyherd cluster update".
  build([](context::Context& ctx) {
    auto group = cmdutil::NewGroup("faraway-replica", "", "");
    group->AddCommand(UpdateClusterCmd(ctx, "faraway-replica"));
    return group;
  });
  ASSERT_FALSE(run({"faraway-replica", "update", "--help"}));
  const std::string help = out.str();
  EXPECT_NE(help.find("Examples:\nskyherd faraway-replica update --id <pgID> --new-name some_updated_name "
                      "--networking public --cluster-architecture ha\n"),
            std::string::npos)
      << help;
  EXPECT_EQ(help.find("skyherd cluster update"), std::string::npos);
  // Each flag is searched for from the previous match onward, so the list checks help order: the
  // command's own flags first, then --credential, --yes, --project and --interactive.
  // "--ha-replicas int" also checks that the value type is shown.
  size_t last = help.find("Flags:");
  for (const char* flag :
       {"-i, --id", "--new-name", "-A, --cluster-architecture", "--ha-replicas int", "-V, --volume-properties",
        "--pgbouncer-ro-settings", "--tags", "--credential", "--yes", "--project", "--interactive"}) {
    size_t at = help.find(flag, last);
    ASSERT_NE(at, std::string::npos) << flag;
    last = at;
  }

  // The analytics help has its own example and lists no PgBouncer flags.
  update({"analytics", "update", "--help"});
  EXPECT_NE(out.str().find("skyherd analytics update --id <pgID> --maintenance-window=true"), std::string::npos);
  EXPECT_EQ(out.str().find("--pgbouncer"), std::string::npos);
}

}  // namespace
}  // namespace skyherd::cmd::cluster
