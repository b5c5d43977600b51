/*
 * Drives the restore command through whole command trees against a faked HTTP service and checks
 * the exact JSON it sends. The RestoreTest fixture registers answers for the project list, for the
 * source cluster at its live and deleted paths and for both restore POSTs. Each test builds a
 * group, runs an argument list and inspects changes() for the requests that alter something, along
 * with the err and out streams. Flag tests compare the sent body with kBody patched by each case's
 * changed members, and refusal tests require an error with nothing changed. Interactive tests feed
 * stdin answers and check both the order of the questions and the final body.
 */
#include "cmd/cluster/cluster.hpp"

#include "support/command_fixture.hpp"
#include "support/json_text.hpp"

namespace skyherd::cmd::cluster {
namespace {

using skyherd::testing::CanonicalJSON;
using skyherd::testing::PatchedJSON;

// Project path prefix; SetUp names the context project P1, which the GET /projects answer maps to
// prj1.
const std::string kPrj = "/projects/prj1";

// A single-node AWS source with public networking, settings, PgBouncer, postgis, a window on
// Tuesday, two tags and an encryption key.
const std::string kSource = R"({"data":{
  "clusterId":"c1","clusterName":"src","clusterType":"cluster","phase":"Cluster in healthy state",
  "privateNetworking":false,
  "provider":{"cloudProviderId":"aws","cloudProviderName":"AWS"},
  "region":{"regionId":"us-east-1","regionName":"US East"},
  "instanceType":{"instanceTypeId":"aws:m5.large","instanceTypeName":"m5.large","cpu":2,"ram":8,"familyName":"m5"},
  "storage":{"volumeTypeId":"gp3","volumePropertiesId":"gp3","size":"10Gi","iops":"","throughput":""},
  "clusterArchitecture":{"clusterArchitectureId":"single","clusterArchitectureName":"Single Node","nodes":1},
  "allowedIpRanges":[{"cidrBlock":"10.0.0.0/8","description":"office"}],
  "pgConfig":[{"name":"work_mem","value":"4MB"},{"name":"application_name","value":"app"}],
  "backupRetentionPeriod":"30d",
  "pgBouncer":{"isEnabled":true,"settings":[{"name":"max_client_conn","operation":"read-write","value":"100"},
                                            {"name":"odd","operation":"other","value":"1"}]},
  "extensions":[{"enabled":true,"extensionId":"postgis"},{"enabled":false,"extensionId":"pgvector"}],
  "maintenanceWindow":{"isEnabled":true,"startDay":2,"startTime":"03:00"},
  "tags":[{"tagId":"t1","tagName":"env","color":"red"},{"tagId":"t2","tagName":"plain"}],
  "encryptionKey":{"keyId":"k1","keyName":"key one","status":"ok"},
  "pgType":{"pgTypeId":"marrowfern","pgTypeName":"Marrowfern"},"pgVersion":{"pgVersionId":"16","pgVersionName":"16"}}})";

// The body of a restore of kSource with only --id and --password.
const std::string kBody = R"({
  "clusterName":"src","password":"twelve-chars","allowedIpRanges":[{"cidrBlock":"10.0.0.0/8","description":"office"}],
  "clusterArchitecture":{"clusterArchitectureId":"single","nodes":1},
  "instanceType":{"instanceTypeId":"aws:m5.large"},"region":{"regionId":"us-east-1"},
  "storage":{"volumeTypeId":"gp3","volumePropertiesId":"gp3","size":"10Gi"},
  "pgConfig":[{"name":"application_name","value":"app"},{"name":"work_mem","value":"4MB"}],
  "backupRetentionPeriod":"30d","readOnlyConnections":false,"superuserAccess":false,
  "extensions":[{"enabled":true,"extensionId":"postgis"}],
  "pgBouncer":{"isEnabled":true,"settings":[{"name":"max_client_conn","operation":"read-write","value":"100"}]},
  "maintenanceWindow":{"isEnabled":true,"startDay":2,"startTime":"03:00"},
  "tags":[{"tagName":"env","color":"red"},{"tagName":"plain","color":""}]})";

class RestoreTest : public skyherd::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The context project is looked up by name, so every route below uses the prj1 id that the
    // project list returns.
    props["context_project"] = "P1";
    // Marked optional: a given test uses only some of these routes, for instance only the deleted
    // paths with --from-deleted.
    on("GET", "/projects",
       R"({"data":[{"projectId":"prj1","projectName":"P1","cloudProviders":[],"clusterCount":1,"userCount":1}]})")
        .optional();
    on("GET", kPrj + "/clusters/c1", kSource).optional();
    on("GET", kPrj + "/deleted-clusters/c1", kSource).optional();
    // Both restore routes answer with new-1, the id that started() writes into the expected hint.
    on("POST", kPrj + "/clusters/c1/restore", R"({"data":{"clusterId":"new-1"}})").optional();
    on("POST", kPrj + "/deleted-clusters/c1/restore", R"({"data":{"clusterId":"new-1"}})").optional();
  }
  // Base arguments are source c1, a password of exactly twelve characters and --yes to skip the
  // confirmation; the case's flags are appended after them.
  std::vector<std::string> restore(std::vector<std::string> extra, std::string group = "cluster") {
    std::vector<std::string> args{group, "restore", "--id", "c1", "--password", "twelve-chars", "--yes"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  void awsRegions(const std::string& region);
  // Any group name other than cluster builds the analytics tree.
  void buildGroup(const std::string& group) {
    if (group == "cluster")
      build(ClusterCmd);
    else
      build(AnalyticalClusterCmd);
  }
  // An ASSERT inside this helper returns only from the helper, so the calling test goes on and its
  // own checks report the failure.
  template <class MakeGroup>
  void runOk(MakeGroup group, const std::vector<std::string>& args) {
    build(group);
    auto err = run(args);
    ASSERT_FALSE(err) << err.message();
  }
};

// The notice written to err after a successful restore; %s stands for the group word.
const std::string kRestoreStarted =
    "Restore Cluster operation has started\nCluster ID is \"new-1\"\nTo check current state, run: skyherd %s show --id "
    "new-1\n";
// Replaces the first %s with the group; for example, started("analytics") ends with "skyherd
// analytics show --id new-1\n".
std::string started(const std::string& group) {
  std::string s = kRestoreStarted;
  return s.replace(s.find("%s"), 2, group);
}

// Each case runs a restore of c1 with --id and --password plus its own flags. Worked values:
// --backup-retention-period 4W is sent as 4w, and --maintenance-window-start-day FRIDAY turns the
// source's Tuesday (2) into 5. --pg-config b=2,a=1 is sent sorted by name, and --cidr-blocks ""
// sends an empty list instead of the source's range.
TEST_F(RestoreTest, ClusterBodyRepeatsTheSourceExceptWhatFlagsChange) {
  struct Case {
    std::vector<std::string> flags;
    std::string changes;  // members of the expected body that differ from kBody (null: absent)
  } cases[] = {
      {{}, "{}"},
      {{"--new-name", "copy", "--new-region", "eu-west-1", "--instance-type", "aws:m5.xlarge"},
       R"({"clusterName":"copy","region":{"regionId":"eu-west-1"},"instanceType":{"instanceTypeId":"aws:m5.xlarge"}})"},
      {{"--cluster-architecture", "ha", "--ha-replicas", "1", "--read-only-workloads"},
       R"({"clusterArchitecture":{"clusterArchitectureId":"ha","nodes":2},"readOnlyConnections":true})"},
      {{"--ha-replicas", "1"}, "{}"},  // not given architecture: the default replica count changes nothing
      {{"--volume-iops", "3000", "--volume-size", "20Gi"},
       R"({"storage":{"volumeTypeId":"gp3","volumePropertiesId":"gp3","size":"20Gi","iops":"3000"}})"},
      {{"--volume-iops", "3000000000"},
       R"({"storage":{"volumeTypeId":"gp3","volumePropertiesId":"gp3","size":"10Gi","iops":"3000000000"}})"},
      {{"--pgvector", "--postgis"},
       R"({"extensions":[{"enabled":true,"extensionId":"pgvector"},{"enabled":true,"extensionId":"postgis"}]})"},
      {{"--postgis=false"}, R"({"extensions":[]})"},
      {{"--pg-config", "b=2,a=1"}, R"({"pgConfig":[{"name":"a","value":"1"},{"name":"b","value":"2"}]})"},
      {{"--cidr-blocks", "192.168.0.0/16=home, 10.1.0.0/16"},
       R"({"allowedIpRanges":[{"cidrBlock":"192.168.0.0/16","description":"home"},{"cidrBlock":"10.1.0.0/16","description":""}]})"},
      {{"--cidr-blocks", ""}, R"({"allowedIpRanges":[]})"},
      {{"--backup-retention-period", "4W", "--restore-point", "2021-01-26T5:04:05+0530"},
       R"({"backupRetentionPeriod":"4w","selectedRestorePointInTime":"2021-01-26T5:04:05+0530"})"},
      {{"--iam-authentication", "--superuser-access", "--csp-subscription-ids", "111,222", "--service-account-ids",
        "sa"},
       R"({"cspAuth":true,"superuserAccess":true,"peAllowedPrincipalIds":["111","222"],"serviceAccountIds":["sa"]})"},
      {{"--pgbouncer-rw-settings", "b=2,a=1", "--pgbouncer-ro-settings", "c=3"},
       R"({"pgBouncer":{"isEnabled":true,"settings":[{"name":"a","operation":"read-write","value":"1"},
           {"name":"b","operation":"read-write","value":"2"},{"name":"c","operation":"read-only","value":"3"}]}})"},
      {{"--pgbouncer=false"}, R"({"pgBouncer":{"isEnabled":false}})"},
      {{"--maintenance-window-start-time", "05:30"},
       R"({"maintenanceWindow":{"isEnabled":true,"startDay":2,"startTime":"05:30"}})"},
      {{"--maintenance-window-start-day", "FRIDAY"},
       R"({"maintenanceWindow":{"isEnabled":true,"startDay":5,"startTime":"03:00"}})"},
      {{"--maintenance-window=false"}, R"({"maintenanceWindow":null})"},
      {{"--tags", "a=blue", "--tags", "b"}, R"({"tags":[{"tagName":"a","color":"blue"},{"tagName":"b","color":""}]})"},
  };
  // The label prints the case's flags so that a failure names its case.
  for (const auto& c : cases) {
    std::string label = ::testing::PrintToString(c.flags);
    runOk(ClusterCmd, restore(c.flags));
    auto sent = changes();
    // Exactly one changing request is expected: the POST to the live restore path, since no case
    // uses --from-deleted.
    ASSERT_EQ(sent.size(), 1u) << label;
    EXPECT_EQ(sent[0].path, kPrj + "/clusters/c1/restore") << label;
    // Both sides are canonicalised, so member order does not matter. PatchedJSON overlays the
    // case's members on kBody and removes those given as null.
    EXPECT_EQ(CanonicalJSON(sent[0].body), PatchedJSON(kBody, c.changes)) << label;
    // The started notice goes to err, and nothing goes to out.
    EXPECT_EQ(err.str(), started("cluster")) << label;
    EXPECT_EQ(out.str(), "") << label;
  }
}

// A source with few members gives empty strings and lists in their place, and tags and the empty
// backupRetentionPeriod are left out. Without --pgbouncer the settings flag passes the check, but
// the source's missing PgBouncer leaves only isEnabled false. --maintenance-window turns on a
// window with startDay 0 and an empty time.
TEST_F(RestoreTest, SourceWithoutOptionalSettingsGivesEmptyListsAndADisabledPgBouncer) {
  // Registered after SetUp's route for the same path, this answer is the one served, as the
  // expected clusterName bare shows.
  on("GET", kPrj + "/clusters/c1", R"({"data":{"clusterId":"c1","clusterName":"bare","privateNetworking":true,
      "clusterArchitecture":{"clusterArchitectureId":"ha","nodes":3},"allowedIpRanges":[],"backupRetentionPeriod":""}})");
  runOk(ClusterCmd, restore({"--maintenance-window", "--pgbouncer-rw-settings", "a=1"}));
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(CanonicalJSON(changes()[0].body),
            CanonicalJSON(R"({"clusterName":"bare","password":"twelve-chars","allowedIpRanges":[],
              "clusterArchitecture":{"clusterArchitectureId":"ha","nodes":3},"instanceType":{"instanceTypeId":""},
              "region":{"regionId":""},"storage":{"volumeTypeId":"","volumePropertiesId":""},"pgConfig":[],
              "readOnlyConnections":false,"superuserAccess":false,"extensions":[],"pgBouncer":{"isEnabled":false},
              "maintenanceWindow":{"isEnabled":true,"startDay":0,"startTime":""}})"));
}

// With --from-deleted, both the lookup and the restore use the deleted-clusters paths after the
// project lookup, and no other request is made.
TEST_F(RestoreTest, FromDeletedUsesTheDeletedClusterPaths) {
  runOk(ClusterCmd, restore({"--from-deleted"}));
  std::vector<std::string> paths;
  for (const auto& s : sent()) paths.push_back(s.method + " " + s.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"GET /projects", "GET " + kPrj + "/deleted-clusters/c1",
                                             "POST " + kPrj + "/deleted-clusters/c1/restore"}));
}

// The analytics base body has clusterType analytical and none of the cluster-only members such as
// architecture, storage, pgConfig, extensions or pgBouncer; cases add or change members on top of
// it.
TEST_F(RestoreTest, AnalyticsBodyCarriesOnlyItsSettings) {
  const std::string base = R"({"clusterName":"src","clusterType":"analytical","password":"twelve-chars",
      "instanceType":{"instanceTypeId":"aws:m5.large"},"region":{"regionId":"us-east-1"},
      "allowedIpRanges":[{"cidrBlock":"10.0.0.0/8","description":"office"}],"backupRetentionPeriod":"30d",
      "maintenanceWindow":{"isEnabled":true,"startDay":2,"startTime":"03:00"},
      "tags":[{"tagName":"env","color":"red"},{"tagName":"plain","color":""}]})";
  struct Case {
    std::vector<std::string> flags;
    std::string changes;
  } cases[] = {
      {{}, "{}"},
      {{"--new-name", "copy", "--iam-authentication=true", "--csp-subscription-ids", "1,2"},
       R"({"clusterName":"copy","cspAuth":true,"peAllowedPrincipalIds":["1","2"]})"},
      {{"--maintenance-window-start-time", "04:00"},
       R"({"maintenanceWindow":{"isEnabled":true,"startDay":2,"startTime":"04:00"}})"},
      {{"--tags", "x=blue"}, R"({"tags":[{"tagName":"x","color":"blue"}]})"},
  };
  for (const auto& c : cases) {
    std::string label = ::testing::PrintToString(c.flags);
    // The group word comes first in the arguments, so the run reaches the analytics tree that
    // runOk builds.
    runOk(AnalyticalClusterCmd, restore(c.flags, "analytics"));
    auto sent = changes();
    ASSERT_EQ(sent.size(), 1u) << label;
    EXPECT_EQ(CanonicalJSON(sent[0].body), PatchedJSON(base, c.changes)) << label;
    EXPECT_EQ(err.str(), started("analytics")) << label;
  }
}

// Every case must fail with its exact message, change nothing, keep the password out of err and
// print nothing to out. Interactive mode does not turn these errors into questions: the mutually
// exclusive id-and-name case and the bad start day still fail with interactive on.
TEST_F(RestoreTest, RefusalsComeBeforeAnyChange) {
  struct Case {
    std::string group;
    std::vector<std::string> args;
    bool interactive;
    std::string message;
  } cases[] = {
      {"cluster",
       {"--id", "c1"},
       false,
       "required flag(s) \"password\" needs to be specified, if you want to use \"restore\" interactively, please use "
       "\"skyherd config set interactive_mode on\""},
      {"analytics",
       {"--name", "db"},
       false,
       "required flag(s) \"password\" needs to be specified, if you want to use \"restore\" interactively, please use "
       "\"skyherd config set interactive_mode on\""},
      {"cluster",
       {"--password", "twelve-chars", "--name", "db"},
       false,
       "required flag(s) \"id\", \"provider\", \"region\" needs to be specified, if you want to use \"restore\" "
       "interactively, please use \"skyherd config set interactive_mode on\""},
      {"cluster",
       {
           "--password",
           "twelve-chars",
           "--id",
           "",
       },
       false,
       "required flag(s) \"id\", \"name\", \"provider\", \"region\" needs to be specified, if you want to use "
       "\"restore\" "
       "interactively, please use \"skyherd config set interactive_mode on\""},
      {"cluster",
       {"--password", "twelve-chars", "--id", "c1", "--name", "db"},
       true,
       "[id] and  [name provider region] are mutually exclusive flag set, they can not be set at the same time"},
      {"cluster",
       {"--password", "twelve-chars", "--id", "c1", "--volume-properties", "P1", "--volume-iops", "3"},
       false,
       "[volume-properties] and  [volume-size volume-iops] are mutually exclusive flag set, they can not be set at the "
       "same time"},
      {"cluster", {"--password", "short", "--id", "c1"}, false, "Password must be 12 characters or more"},
      {"cluster",
       {"--password", "twelve-chars", "--id", "c1", "--cluster-architecture", "HA"},
       false,
       "Invalid value for cluster architecture \"HA\" is not supported, you can only restore to a cluster with "
       "identical "
       "architecture as the source cluster, or restore from a 'single' cluster to 'ha' cluster, or from 'ha' to "
       "'single'"},
      {"cluster",
       {"--password", "twelve-chars", "--id", "c1", "--cidr-blocks", "10.0.0.0/33"},
       false,
       "Invalid CIDR Block: 10.0.0.0/33"},
      {"cluster",
       {"--password", "twelve-chars", "--id", "c1", "--restore-point", "2021-01-26T15:04:05"},
       false,
       "cannot parse \"2021-01-26T15:04:05\", expected format is: 'yyyy-mm-ddTHH:MM:SS-0Z00', Expected Format: "
       "YYYY-MM-DDTHH:MM:SS+ZZZZ"},
      {"cluster",
       {"--password", "twelve-chars", "--id", "c1", "--backup-retention-period", "0d"},
       false,
       "Invalid backup retention period \"0d\", the retention period must be between 1-180 days or 1-25 weeks or 1-6 "
       "months. Using strings like '7d' or '2w' or '3m' to specify days, weeks and months respectively."},
      {"cluster",
       {"--password", "twelve-chars", "--id", "c1", "--pgbouncer=false", "--pgbouncer-ro-settings", "a=1"},
       false,
       "Invalid value for PgBouncer config, note: PgBouncer should be enabled to configure PgBouncer settings"},
      {"cluster",
       {"--password", "twelve-chars", "--id", "c1", "--maintenance-window-start-day", "Mon"},
       false,
       "invalid start day for custom maintenance window: Mon"},
      {"analytics",
       {"--password", "twelve-chars", "--id", "c1", "--maintenance-window-start-day", "fryday"},
       true,
       "invalid start day for custom maintenance window: fryday"},
      {"analytics", {"--password", "twelve-chars", "--id", "c1", "--pgbouncer"}, false, "unknown flag: --pgbouncer"},
      {"cluster", {"--password", "twelve-chars", "--id", "gone"}, false, "404 Not Found"},
      {"analytics",
       {"--password", "twelve-chars", "--id", "private", "--cidr-blocks", "10.0.0.0/8"},
       false,
       "Invalid config, IP Allowlists is only applicable to public networking"},
  };
  // gone answers 404, whose status text becomes the error. private has private networking, so an
  // allow-list is refused.
  on("GET", kPrj + "/clusters/gone", R"({"message":"not found"})", 404);
  on("GET", kPrj + "/clusters/private",
     R"({"data":{"clusterId":"private","clusterName":"p","privateNetworking":true}})");
  // Arguments are assembled here rather than by restore(), so each case decides whether id, name
  // and password are given. An empty --id is reported like a missing one, naming id, name,
  // provider and region.
  for (const auto& c : cases) {
    std::string label = c.group + " " + ::testing::PrintToString(c.args);
    // Each case sets the mode itself, so one case's setting does not carry into the next.
    setInteractive(c.interactive);
    buildGroup(c.group);
    std::vector<std::string> args{c.group, "restore", "--yes"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto e = run(args);
    ASSERT_TRUE(e) << label;
    if (!c.message.empty()) {
      EXPECT_EQ(e.message(), c.message) << label;
    }
    EXPECT_TRUE(changes().empty()) << label;
    // The password value must never appear in the error stream.
    EXPECT_EQ(err.str().find("twelve-chars"), std::string::npos) << label;
    EXPECT_EQ(out.str(), "") << label;  // nothing was asked
  }
}

// With confirm_mode on and no --yes, answering n ends the run without an error and without a
// request. The rc alias and the analytics rac alias reach the same restore command.
TEST_F(RestoreTest, DeclineSendsNothingAndAliasesPickRestore) {
  struct Case {
    std::string group, word;
  } cases[] = {{"cluster", "restore"}, {"cluster", "rc"}, {"analytics", "rac"}};
  for (const auto& c : cases) {
    props["confirm_mode"] = "on";
    buildGroup(c.group);
    feed("n\n");
    ASSERT_FALSE(run({c.group, c.word, "--id", "c1", "--password", "twelve-chars"})) << c.word;
    // The question goes to out and the cancel notice goes to err.
    EXPECT_EQ(out.str(), "Are you sure you want to Restore Cluster ? [y/N]: ") << c.word;
    EXPECT_EQ(err.str(), "Restore Cluster operation is canceled\n") << c.word;
    EXPECT_TRUE(changes().empty()) << c.word;
  }
}

// A restore answer with no clusterId: the first line of the started notice is already on err when
// the missing id is reported as an error.
TEST_F(RestoreTest, AnAnswerWithoutIdIsAnError) {
  on("POST", kPrj + "/clusters/c1/restore", R"({"data":{}})", 202);
  build(ClusterCmd);
  auto e = run(restore({}));
  EXPECT_EQ(e.message(), "the service's answer carries no usable id of the new cluster: \"\"");
  EXPECT_EQ(err.str(), "Restore Cluster operation has started\n");
}

// The help text shows each group's examples with the group word filled in; the analytics help has
// no --volume-size flag.
TEST_F(RestoreTest, HelpShowsTheGroupsExamples) {
  build(ClusterCmd);
  ASSERT_FALSE(run({"cluster", "restore", "--help"}));
  EXPECT_NE(out.str().find("skyherd cluster restore --id \"cluster-id\" --password"), std::string::npos) << out.str();
  build(AnalyticalClusterCmd);
  ASSERT_FALSE(run({"analytics", "restore", "--help"}));
  EXPECT_NE(out.str().find("skyherd analytics restore -i \"cluster_id\" --password \"sunflowers@907\" --tags"),
            std::string::npos);
  EXPECT_EQ(out.str().find("--volume-size"), std::string::npos);

  // A minimal faraway-replica group holding only this restore command, so that help and run use
  // that group word.
  auto faraway = [](context::Context& ctx) {
    auto group = std::make_unique<cli::Command>("faraway-replica", "replicas");
    group->AddCommand(RestoreClusterCmd(ctx, "faraway-replica"));
    return group;
  };
  build(faraway);
  ASSERT_FALSE(run({"faraway-replica", "restore", "--help"}));
  EXPECT_NE(out.str().find("Restore a Postgres database cluster/faraway-replica to a new cluster"), std::string::npos);
  // The examples use the faraway-replica group word, and no cluster example shows up in them.
  EXPECT_NE(out.str().find("skyherd faraway-replica restore  -i  \"cluster_id\" --password"), std::string::npos);
  EXPECT_EQ(out.str().find("skyherd cluster restore"), std::string::npos);
  build(faraway);
  ASSERT_FALSE(run({"faraway-replica", "restore", "--id", "c1", "--password", "twelve-chars", "--yes"}));
  EXPECT_EQ(err.str(), started("cluster"));  // the hint names the cluster group
}

// Each label appears in `text` after the one before it.
void expectInOrder(const std::string& text, const std::vector<std::string>& labels) {
  size_t at = 0;
  for (const auto& label : labels) {
    auto found = text.find(label, at);
    ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << label << "\n" << text;
    at = found + label.size();
  }
}

// The AWS regions US East and EU West, with one instance type, volume type and property set in `region`.
void RestoreTest::awsRegions(const std::string& region) {
  const std::string aws = kPrj + "/cloud-providers/aws/regions";
  on("GET", aws, R"({"data":[{"regionId":"us-east-1","regionName":"US East","status":"ACTIVE"},
                             {"regionId":"eu-west-1","regionName":"EU West","status":"ACTIVE"}]})");
  on("GET", aws + "/" + region + "/instance-types",
     R"({"data":[{"instanceTypeId":"aws:m5.large","instanceTypeName":"m5.large","cpu":2,"ram":8,"familyName":"m5"}]})");
  on("GET", aws + "/" + region + "/volume-types",
     R"({"data":[{"volumeTypeId":"gp3","volumeTypeName":"GP3","supportedInstanceFamilyNames":["m5"]}]})");
  on("GET", aws + "/" + region + "/volume-types/gp3/volume-properties",
     R"({"data":[{"minDiskSize":"1Gi","maxDiskSize":"16Ti","minIops":"3000","maxIops":"16000","defaultIops":"3000"}]})");
}

// Every question is answered from stdin in turn. ha with 2 replicas gives nodes 3, the short
// password is refused and asked again, and region 2 is EU West, hence awsRegions("eu-west-1"). 7D
// is sent as 7d, and window day 3 gives startDay 3. Key two is sent as keyId k2 because it was
// chosen, and declining PostGIS drops the source's extension. Choosing env from the existing tags
// and typing new=green replaces the source's tags.
TEST_F(RestoreTest, InteractiveClusterRestoreAsksEveryStepInOrderAndSendsTheChosenKey) {
  setInteractive(true);
  awsRegions("eu-west-1");
  // Two keys are listed, so the answer 2 picks k2.
  on("GET", kPrj + "/encryption-keys",
     R"({"data":[{"keyId":"k1","keyName":"key one"},{"keyId":"k2","keyName":"key two"}]})");
  on("GET", "/tags", R"({"data":[{"tagId":"t1","tagName":"env","color":"red"}]})");
  build(ClusterCmd);
  feed(
      "restored\n"              // name
      "2\n2\n1\n"               // high availability, 2 replicas, read-only workloads
      "short\ntwelve-chars!\n"  // password: refused, then accepted
      "1\n"                     // IAM
      "2\n1\n1\n\n\n"           // region EU West, instance type, volume type, size and IOPS defaults
      "3\n"                     // no allow-list
      "\n\n7D\n"                // settings kept, latest restore point, retention
      "1\n3\n\n"                // window on Wednesday at the source's time
      "1\n1\n2\n"               // superuser, pgvector, no PostGIS
      "1\n2\n"                  // encryption with key two
      "1\n\na=1\n"              // PgBouncer with the source's read-write settings and a read-only one
      "env\nnew=green\n\n");    // tags
  auto e = run({"cluster", "restore", "--id", "c1", "--yes"});
  ASSERT_FALSE(e) << e.message() << "\n" << out.str();
  // Labels from each step, checked in the order they are asked.
  expectInOrder(out.str(), {"Restored cluster name: (src)",
                            "Restored cluster architecture:",
                            "Number of standby replicas:",
                            "Enable read-only workloads for restored cluster:",
                            "Restored cluster password:",
                            "Invalid input: Password must be 12 characters or more",
                            "Enable Identity and Access Management (IAM) Authentication for restored cluster:",
                            "Region restore to:",
                            "Instance type:",
                            "Volume type:",
                            "Volume size (range: 1Gi - 16Ti): (10Gi)",
                            "Volume IOPS (Range: 3000 - 16000): (3000)",
                            "Use source cluster's setting: [10.0.0.0/8=office]",
                            "Add database config in format",
                            "The time point to restore to",
                            "Backup Retention Period",
                            "Enable superuser access to the \"nrvl_admin\" role",
                            "Enable pgvector extension",
                            "Enable PostGIS extension",
                            "Select the key to use for Transparent Data Encryption (TDE)",
                            "Enable PgBouncer",
                            "Add PgBouncer read-write config",
                            "Add PgBouncer read-only config",
                            "Select existing tags to assign",
                            "Create new tags to assign"});
  // The accepted password also starts with twelve-chars, so this check also covers the answer that
  // was kept.
  EXPECT_EQ(out.str().find("twelve-chars"), std::string::npos);  // the password is never shown
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(CanonicalJSON(changes()[0].body), CanonicalJSON(R"({
      "clusterName":"restored","password":"twelve-chars!","cspAuth":true,
      "clusterArchitecture":{"clusterArchitectureId":"ha","nodes":3},
      "instanceType":{"instanceTypeId":"aws:m5.large"},"region":{"regionId":"eu-west-1"},"allowedIpRanges":[],
      "storage":{"volumeTypeId":"gp3","volumePropertiesId":"gp3","size":"10Gi","iops":"3000"},
      "pgConfig":[{"name":"application_name","value":"app"},{"name":"work_mem","value":"4MB"}],
      "backupRetentionPeriod":"7d","readOnlyConnections":true,"superuserAccess":true,
      "extensions":[{"enabled":true,"extensionId":"pgvector"}],
      "pgBouncer":{"isEnabled":true,"settings":[{"name":"max_client_conn","operation":"read-write","value":"100"},
                                                {"name":"a","operation":"read-only","value":"1"}]},
      "maintenanceWindow":{"isEnabled":true,"startDay":3,"startTime":"03:00"},"keyId":"k2",
      "tags":[{"tagName":"env","color":""},{"tagName":"new","color":"green"}]})"));
  EXPECT_EQ(err.str(), started("cluster"));
}

// Flags for every setting an interactive cluster restore asks for but the encryption key.
const std::vector<std::string> kEverySetting{"--new-name",
                                             "n",
                                             "--cluster-architecture",
                                             "single",
                                             "--iam-authentication=false",
                                             "--new-region",
                                             "us-east-1",
                                             "--instance-type",
                                             "aws:m5.large",
                                             "--volume-type",
                                             "gp3",
                                             "--volume-size",
                                             "10Gi",
                                             "--volume-iops",
                                             "3000",
                                             "--cidr-blocks",
                                             "10.0.0.0/8",
                                             "--pg-config",
                                             "a=1",
                                             "--restore-point",
                                             "",
                                             "--backup-retention-period",
                                             "7d",
                                             "--maintenance-window=false",
                                             "--superuser-access=false",
                                             "--pgvector=false",
                                             "--postgis=false",
                                             "--pgbouncer=false"};

// Flags answer every question except the key and the tags, so only those are fed, and 2 declines
// encryption. Although the source has key k1, no keyId is sent. With no tag chosen or typed, the
// source's two tags are sent as they were.
TEST_F(RestoreTest, InteractiveAnswersKeepTheSourceKeyUnsentAndFlagsSkipTheirQuestions) {
  setInteractive(true);
  awsRegions("us-east-1");
  on("GET", "/tags", R"({"data":[{"tagId":"t1","tagName":"env"}]})");
  build(ClusterCmd);
  // Given: name, architecture, password, IAM, region, instance and volume type, size and IOPS,
  // allow-list, settings, restore point, retention, window, extensions, superuser, PgBouncer.
  feed(
      "2\n"     // no encryption key
      "\n\n");  // no tag chosen or typed
  auto e = run(restore(kEverySetting));
  ASSERT_FALSE(e) << e.message() << "\n" << out.str();
  // No question about the restored cluster's own settings is printed.
  EXPECT_EQ(out.str().find("Restored cluster"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Enable Transparent Data Encryption"), std::string::npos) << out.str();
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(changes()[0].body.find("keyId"), std::string::npos) << changes()[0].body;
  // No tag chosen or typed: the source's tags stay.
  EXPECT_NE(changes()[0].body.find(R"("tags":[{"color":"red","tagName":"env"},{"color":"","tagName":"plain"}])"),
            std::string::npos)
      << changes()[0].body;
}

// In interactive mode with --name, --provider and --region, the finder first asks whether the
// source is deleted, and answering Yes lists the deleted clusters. That list also holds an
// analytical cluster named src, yet the restore goes to c1's deleted path.
TEST_F(RestoreTest, InteractiveFinderAsksWhetherTheSourceIsDeletedAndTakesOnlyClustersOfTheGroup) {
  setInteractive(true);
  awsRegions("us-east-1");
  on("GET", "/tags", R"({"data":[{"tagId":"t1","tagName":"env"}]})");
  on("GET", kPrj + "/cloud-providers", R"({"data":[{"cloudProviderId":"aws","cloudProviderName":"AWS"}]})");
  // Cuts kSource down to its data object: everything after the first colon is {...}}, and pop_back
  // then drops the wrapper's closing brace.
  std::string cluster = kSource.substr(kSource.find(':') + 1);
  cluster.pop_back();  // the cluster object of the answer
  std::string analytics = R"({"clusterId":"a1","clusterName":"src","clusterType":"analytical",
      "clusterArchitecture":{"clusterArchitectureId":"single","nodes":1}})";
  // The analytical entry comes first, ahead of the cluster entry.
  on("GET", kPrj + "/deleted-clusters", R"({"data":[)" + analytics + "," + cluster + "]}");
  build(ClusterCmd);
  std::vector<std::string> args{"cluster",  "restore",   "--name",     "src",          "--provider", "aws",
                                "--region", "us-east-1", "--password", "twelve-chars", "--yes"};
  args.insert(args.end(), kEverySetting.begin(), kEverySetting.end());
  feed(
      "Yes\n"   // a deleted cluster
      "2\n"     // no encryption key
      "\n\n");  // no tag chosen or typed
  auto e = run(args);
  ASSERT_FALSE(e) << e.message() << "\n" << out.str();
  expectInOrder(out.str(), {"Deleted Cluster:\n  1) Yes\n  2) No\n", "Clusters", "c1"});
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(changes()[0].path, kPrj + "/deleted-clusters/c1/restore");
  EXPECT_EQ(err.str(), started("cluster"));
}

// An analytics source on a hosted provider with private networking. The questions include
// subscription and service account IDs, while the IAM and allow-list questions are absent. The
// comma-separated answer becomes two peAllowedPrincipalIds, and the typed account becomes
// serviceAccountIds.
TEST_F(RestoreTest, InteractiveAnalyticsRestoreOfAHostedSourceAsksForAccountIds) {
  setInteractive(true);
  const std::string gcp = kPrj + "/cloud-providers/hsky:gcp/regions";
  on("GET", kPrj + "/clusters/a1", R"({"data":{"clusterId":"a1","clusterName":"lake","clusterType":"analytical",
      "privateNetworking":true,"provider":{"cloudProviderId":"hsky:gcp"},"region":{"regionId":"eu"},
      "instanceType":{"instanceTypeId":"gcp:n2"},"clusterArchitecture":{"clusterArchitectureId":"single","nodes":1},
      "backupRetentionPeriod":"30d","allowedIpRanges":[]}})");
  on("POST", kPrj + "/clusters/a1/restore", R"({"data":{"clusterId":"new-1"}})");
  on("GET", gcp, R"({"data":[{"regionId":"eu","regionName":"EU","status":"ACTIVE"}]})");
  on("GET", gcp + "/eu/instance-types",
     R"({"data":[{"instanceTypeId":"gcp:n2","instanceTypeName":"n2","cpu":4,"ram":16,"familyName":"n2"}]})");
  // Empty lists of known ids for the region, so the ids are typed in.
  on("GET", gcp + "/eu/pe-allowed-principal-ids", R"({"data":[]})");
  on("GET", gcp + "/eu/service-account-ids", R"({"data":[]})");
  on("GET", "/tags", R"({"data":[{"tagId":"t1","tagName":"env"}]})");
  build(AnalyticalClusterCmd);
  feed(
      "\ntwelve-chars!\n"             // name kept, password
      "1\n1\n"                        // region, instance type
      "my-project-1, my-project-2\n"  // subscription ids
      "sa@x.iam\n\n"                  // service accounts
      "\n30d\n"                       // latest restore point, retention
      "2\n"                           // no maintenance window
      "\n\n");                        // no tag chosen or typed
  auto e = run({"analytics", "restore", "--id", "a1", "--yes"});
  ASSERT_FALSE(e) << e.message() << "\n" << out.str();
  expectInOrder(out.str(), {"Restored cluster name: (lake)", "Restored cluster password:", "Region restore to:",
                            "Instance type:", "Cloud Provider Subscription ID", "Service Account IDs",
                            "The time point to restore to", "Backup Retention Period"});
  EXPECT_EQ(out.str().find("IAM"), std::string::npos);                             // asked on aws only
  EXPECT_EQ(out.str().find("By default your cluster allows"), std::string::npos);  // private networking
  ASSERT_EQ(changes().size(), 1u);
  // The empty name answer keeps lake, and declining the maintenance window leaves
  // maintenanceWindow out of the body.
  EXPECT_EQ(CanonicalJSON(changes()[0].body), CanonicalJSON(R"({"clusterName":"lake","clusterType":"analytical",
      "password":"twelve-chars!","instanceType":{"instanceTypeId":"gcp:n2"},"region":{"regionId":"eu"},
      "allowedIpRanges":[],"backupRetentionPeriod":"30d","peAllowedPrincipalIds":["my-project-1","my-project-2"],
      "serviceAccountIds":["sa@x.iam"]})"));
  EXPECT_EQ(err.str(), started("analytics"));
}

}  // namespace
}  // namespace skyherd::cmd::cluster
