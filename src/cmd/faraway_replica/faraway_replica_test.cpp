/*
 * Tests the faraway-replica commands against a scripted service. Each test registers canned
 * answers with on(), builds the group, feeds standard-input answers, runs an argument list and
 * checks what was sent: changes() gives the writes and sent() every request. Bodies are compared
 * as canonical JSON against a baseline patched with only the members a case changes. Promote,
 * show-connected and create are covered through flags, files and interactive answers, together
 * with refusals that must send nothing and the order of the help listing.
 */
#include "cmd/faraway_replica/faraway_replica.hpp"

#include <algorithm>

#include "core/testing.hpp"
#include "support/command_fixture.hpp"
#include "support/json_text.hpp"

namespace skyherd::cmd::faraway_replica {
namespace {

using Rows = std::vector<std::vector<std::string>>;

using skyherd::testing::CanonicalJSON;
using skyherd::testing::PatchedJSON;

// The replica r1 as the service returns it. kPromoted is what promote builds from it, with tag ids
// and display names dropped and the cluster type turned into "cluster".
const std::string kReplica = R"({"data":{
  "clusterId":"r1","clusterType":"faraway_replica","clusterName":"rep","phase":"Cluster in healthy state",
  "clusterArchitecture":{"clusterArchitectureId":"single","clusterArchitectureName":"Single Node","nodes":1},
  "provider":{"cloudProviderId":"aws","cloudProviderName":"AWS"},
  "region":{"regionId":"us-east-1","regionName":"N. Virginia"},
  "instanceType":{"instanceTypeId":"aws:m5.large","instanceTypeName":"m5.large"},
  "storage":{"volumeTypeId":"gp3","volumePropertiesId":"gp3","size":"4 Gi","iops":"3000","throughput":"125"},
  "privateNetworking":false,"allowedIpRanges":[{"cidrBlock":"9.9.9.9/28","description":"app"}],
  "pgConfig":[{"name":"max_connections","value":"100"}],"backupRetentionPeriod":"30d",
  "superuserAccess":true,"tags":[{"tagId":"t1","tagName":"env","color":"red"},{"tagId":"t2","tagName":"plain"}]}})";

// What promoting kReplica sends when no flag changes a setting.
const std::string kPromoted = R"({
  "allowedIpRanges":[{"cidrBlock":"9.9.9.9/28","description":"app"}],"backupRetentionPeriod":"30d",
  "clusterArchitecture":{"clusterArchitectureId":"single","nodes":1},"clusterName":"rep","clusterType":"cluster",
  "instanceType":{"instanceTypeId":"aws:m5.large"},"password":"sunflowers@907",
  "pgConfig":[{"name":"max_connections","value":"100"}],"privateNetworking":false,"readOnlyConnections":false,
  "storage":{"iops":"3000","size":"4 Gi","throughput":"125","volumePropertiesId":"gp3","volumeTypeId":"gp3"},
  "superuserAccess":false,"tags":[{"color":"red","tagName":"env"},{"color":"","tagName":"plain"}]})";

// Only the id "s-aws" gets canAddFarawayReplica true, so every other cluster made here, such as
// "s-old", is one the interactive create must refuse.
std::string cluster(const std::string& id, const std::string& name, const std::string& type) {
  std::string canAdd = id == "s-aws" ? R"("canAddFarawayReplica":true,)" : "";
  return R"({)" + canAdd + R"("clusterId":")" + id + R"(","clusterName":")" + name + R"(","clusterType":")" + type +
         R"(","phase":"Cluster in healthy state","clusterArchitecture":{"clusterArchitectureId":"single","nodes":1},
         "provider":{"cloudProviderId":"aws","cloudProviderName":"AWS"},"region":{"regionId":"us-east-1","regionName":"N. Virginia"},
         "instanceType":{"instanceTypeName":"m5.large"},"pgType":{"pgTypeName":"Postgres"},"pgVersion":{"pgVersionName":"16"},
         "maintenanceWindow":{"isEnabled":false},"farawayReplicaIds":["x"],"groups":[]})";
}

// Every test runs in project P1, which the /projects answer maps to prj1, so all cluster paths
// start with /projects/prj1.
class FarawayReplicaCommands : public skyherd::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    props["context_project"] = "P1";
    on("GET", "/projects",
       R"({"data":[{"projectId":"prj1","projectName":"P1","cloudProviders":[],"clusterCount":0,"userCount":1}]})")
        .optional();
    // r1 is the replica and c1 an ordinary cluster, so promoting c1 can be refused as not being a
    // replica.
    on("GET", "/projects/prj1/clusters/r1", kReplica).optional();
    on("GET", "/projects/prj1/clusters/c1", R"({"data":)" + cluster("c1", "db", "cluster") + "}").optional();
    // The new id p-new is what the promote tests expect in the printed next-step command.
    on("POST", "/projects/prj1/clusters/r1/promote", R"({"data":{"clusterId":"p-new"}})").optional();
  }
  // The choices of an AWS region: one m5 instance type and the gp3 volume with its bounds.
  void regionChoices(const std::string& regionId) {
    // Registers the instance, volume and volume-property lists for one region; the IOPS default of
    // 3000 given there is what an empty IOPS answer becomes.
    const std::string region = "/projects/prj1/cloud-providers/aws/regions/" + regionId;
    on("GET", region + "/instance-types",
       R"({"data":[{"instanceTypeId":"aws:m5.large","instanceTypeName":"m5.large","cpu":2,"ram":8,"familyName":"m5"}]})");
    on("GET", region + "/volume-types",
       R"({"data":[{"volumeTypeId":"gp3","volumeTypeName":"GP3","supportedInstanceFamilyNames":["m5"]}]})");
    on("GET", region + "/volume-types/gp3/volume-properties",
       R"({"data":[{"volumePropertiesId":"gp3","minDiskSize":"1","maxDiskSize":"16384","minIops":"3000",
                    "maxIops":"16000","defaultIops":"3000"}]})");
  }
};

// Always promotes r1 with a password given. The extra flags go after these, and callers add --yes
// to skip the confirmation.
std::vector<std::string> promote(std::vector<std::string> extra) {
  std::vector<std::string> args{"faraway-replica", "promote", "--id", "r1", "--password", "sunflowers@907"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// The cases trace how flags override the replica. "-A ha" alone sends 3 nodes and with
// "--ha-replicas 1" sends 2, so nodes is the replica count plus one. An IOPS of 3000000000 passes
// through as the string given. The long case turns "7D" into "7d" and expects the pg settings in
// name order.
TEST_F(FarawayReplicaCommands, PromoteSendsTheReplicaSettingsWithTheGivenFlagsOverThem) {
  struct Case {
    std::vector<std::string> flags;
    std::string changes;  // members of the body that differ from kPromoted
  } cases[] = {
      {{"-A", "single"}, "{}"},
      {{"-A", "ha"}, R"({"clusterArchitecture":{"clusterArchitectureId":"ha","nodes":3}})"},
      {{"-A", "ha", "--ha-replicas", "1"}, R"({"clusterArchitecture":{"clusterArchitectureId":"ha","nodes":2}})"},
      {{"-A", "single", "--networking", "Private"}, R"({"privateNetworking":true})"},
      {{"-A", "single", "--tags", "a=red"}, R"({"tags":[{"color":"red","tagName":"a"}]})"},
      {{"-A", "single", "--volume-iops", "4000", "--volume-size", "8Gi"},
       R"({"storage":{"iops":"4000","size":"8Gi","throughput":"125","volumePropertiesId":"gp3","volumeTypeId":"gp3"}})"},
      {{"-A", "single", "--volume-iops", "3000000000"},
       R"({"storage":{"iops":"3000000000","size":"4 Gi","throughput":"125","volumePropertiesId":"gp3","volumeTypeId":"gp3"}})"},
      {{"-A", "single", "-N", "promoted", "--iam-authentication", "--backup-retention-period", "7D", "--pg-config",
        "work_mem=4MB,application_name=x", "--cidr-blocks", "1.2.3.4/32=office, 5.6.7.8/32", "--service-account-ids",
        "sa1", "--csp-subscription-ids", "111,222", "--superuser-access", "--read-only-workloads", "--instance-type",
        "aws:m5.xlarge"},
       R"({"clusterName":"promoted","cspAuth":true,"backupRetentionPeriod":"7d",
           "pgConfig":[{"name":"application_name","value":"x"},{"name":"work_mem","value":"4MB"}],
           "allowedIpRanges":[{"cidrBlock":"1.2.3.4/32","description":"office"},{"cidrBlock":"5.6.7.8/32","description":""}],
           "serviceAccountIds":["sa1"],"peAllowedPrincipalIds":["111","222"],"superuserAccess":true,
           "readOnlyConnections":true,"instanceType":{"instanceTypeId":"aws:m5.xlarge"}})"},
  };
  for (const auto& c : cases) {
    // Each case builds a fresh command tree, so no flag value carries over from the previous case.
    build(FarawayReplicaCmd);
    auto args = promote(c.flags);
    args.push_back("--yes");
    ASSERT_FALSE(run(args)) << c.changes;
    auto sent = changes();
    // Exactly one write is expected: the promote POST.
    ASSERT_EQ(sent.size(), 1u) << c.changes;
    EXPECT_EQ(sent[0].method + " " + sent[0].path, "POST /projects/prj1/clusters/r1/promote");
    EXPECT_EQ(CanonicalJSON(sent[0].body), PatchedJSON(kPromoted, c.changes)) << c.changes;
    EXPECT_EQ(err.str(),
              "Promote faraway replica to cluster operation has started\nCluster ID is \"p-new\"\n"
              "To check current state, run: skyherd cluster show --id p-new\n");
    // All progress messages go to the error stream, so standard output stays empty.
    EXPECT_EQ(out.str(), "");
  }
}

// Each case must fail without any write, and an empty message accepts any error text. Without -A,
// the architecture is listed as missing alongside the password, and c1 is refused as not being a
// faraway replica.
TEST_F(FarawayReplicaCommands, PromoteRefusalsSendNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"faraway-replica", "promote", "--id", "r1"},
       "required flag(s) \"password\", \"cluster-architecture\" needs to be specified, if you want to use "
       "\"promote\" interactively, please use \"skyherd config set interactive_mode on\""},
      {{"faraway-replica", "promote", "--id", "r1", "-A", "single"},
       "required flag(s) \"password\" needs to be specified, if you want to use \"promote\" interactively, please "
       "use \"skyherd config set interactive_mode on\""},
      {promote({"-A", "single", "--name", "rep"}),
       "[id] and  [name provider region] are mutually exclusive flag set, they can not be set at the same time"},
      {promote({"-A", "single", "--volume-properties", "P1", "--volume-iops", "300"}),
       "[volume-properties] and  [volume-size volume-iops] are mutually exclusive flag set, they can not be set at "
       "the same time"},
      {{"faraway-replica", "promote", "--id", "c1", "-W", "sunflowers@907", "-A", "single"},
       "failed to promote the given cluster, it is not a faraway replica"},
      {promote({"-A", "single", "--networking", "private", "--cidr-blocks", "1.2.3.4/32"}),
       "Invalid config, IP Allowlists is only applicable to public networking"},
      {promote({"-A", "single", "--cidr-blocks", "1.2.3.4"}), "Invalid CIDR Block: 1.2.3.4"},
      {promote({"-A", "vxdm"}), ""},
      {promote({"-A", "single", "--networking", "intranet"}), ""},
      {promote({"-A", "single", "--backup-retention-period", "9y"}), ""},
      {{"faraway-replica", "promote", "--id", "r1", "-W", "short", "-A", "single"}, ""},
  };
  for (const auto& c : cases) {
    build(FarawayReplicaCmd);
    auto args = c.args;
    args.push_back("--yes");
    auto e = run(args);
    ASSERT_TRUE(e) << args[3];
    if (!c.message.empty()) EXPECT_EQ(e.message(), c.message);
    EXPECT_TRUE(changes().empty()) << e.message();
  }
}

// With confirm_mode on and no --yes, answering "n" cancels. The run still succeeds, the question
// goes to standard output and the cancel note to the error stream.
TEST_F(FarawayReplicaCommands, PromoteDeclinedSendsNothing) {
  props["confirm_mode"] = "on";
  build(FarawayReplicaCmd);
  feed("n\n");
  ASSERT_FALSE(run(promote({"-A", "single"})));
  EXPECT_EQ(out.str(), "Are you sure you want to Promote faraway replica to cluster ? [y/N]: ");
  EXPECT_EQ(err.str(), "Promote faraway replica to cluster operation is canceled\n");
  EXPECT_TRUE(changes().empty());
}

// Flags answer every question except the tags, whose answers are fed per case. The chosen or
// created tags replace the replica's tags, and choosing none keeps them. cspAuth false is sent
// because --iam-authentication=false is given explicitly.
TEST_F(FarawayReplicaCommands, InteractivePromoteAsksWhatNoFlagGaveAndTagsReplaceTheReplicas) {
  setInteractive(true);
  on("GET", "/tags", R"({"data":[{"tagId":"t1","tagName":"env","color":"red"},{"tagId":"t3","tagName":"ops"}]})");
  // The questions that flags answer still prepare their choices.
  regionChoices("us-east-1");
  const std::vector<std::string> flags{"-N",
                                       "rep",
                                       "-A",
                                       "single",
                                       "--iam-authentication=false",
                                       "--instance-type",
                                       "aws:m5.large",
                                       "--volume-type",
                                       "gp3",
                                       "--volume-size",
                                       "4 Gi",
                                       "--volume-iops",
                                       "3000",
                                       "--networking",
                                       "public",
                                       "--cidr-blocks",
                                       "9.9.9.9/28=app",
                                       "--pg-config",
                                       "max_connections=100",
                                       "--backup-retention-period",
                                       "30d",
                                       "--superuser-access=false",
                                       "--yes"};
  // Each answer list picks existing tags first, then creates "name=color" tags, and each part ends
  // with an empty line. "ops" selects the listed tag, "new=blue" creates one, and two empty lines
  // choose nothing.
  struct Case {
    std::string answers;
    std::string changes;
  } cases[] = {
      {"ops\n\n", R"({"tags":[{"color":"","tagName":"ops"}],"cspAuth":false})"},
      {"\nnew=blue\n\n", R"({"tags":[{"color":"blue","tagName":"new"}],"cspAuth":false})"},
      {"\n\n", R"({"cspAuth":false})"},  // no tag chosen: the replica's tags stay
  };
  for (const auto& c : cases) {
    build(FarawayReplicaCmd);
    feed(c.answers);
    auto e = run(promote(flags));
    ASSERT_FALSE(e) << e.message() << out.str();
    auto sent = changes();
    ASSERT_EQ(sent.size(), 1u) << out.str();
    EXPECT_EQ(CanonicalJSON(sent[0].body), PatchedJSON(kPromoted, c.changes)) << c.answers;
  }

  // Without --password the password is asked for and never shown.
  build(FarawayReplicaCmd);
  // The password answer comes first, then two empty lines that choose and create no tags.
  feed("another-password1\n\n\n");
  auto args = promote(flags);
  // promote() puts "--password" and its value at positions 4 and 5, so erasing that range leaves
  // the password to be asked.
  args.erase(args.begin() + 4, args.begin() + 6);
  auto e = run(args);
  ASSERT_FALSE(e) << e.message() << out.str();
  EXPECT_NE(out.str().find("Promoted cluster password"), std::string::npos) << out.str();
  // The typed password appears on neither stream.
  EXPECT_EQ((out.str() + err.str()).find("another-password1"), std::string::npos) << out.str();
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(CanonicalJSON(changes()[0].body),
            PatchedJSON(kPromoted, R"({"cspAuth":false,"password":"another-password1"})"));
}

// The replica list path for c1. The refusal tests check that no request ever goes to this path
// with an empty id.
const std::string kReplicas = "/projects/prj1/clusters/c1/faraway-replicas";

// --id c1 needs no cluster lookup, so exactly two requests are made: the project list and the
// replica list.
TEST_F(FarawayReplicaCommands, ShowConnectedListsTheReplicasOfACluster) {
  on("GET", kReplicas, R"({"data":[)" + cluster("r1", "rep", "faraway_replica") + "]}");
  build(FarawayReplicaCmd);
  ASSERT_FALSE(run({"faraway-replica", "show-connected", "--id", "c1"}));
  auto rows = tableRows(out.str());
  ASSERT_EQ(rows.size(), 4u) << out.str();  // the maintenance window cell ends in a line break
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Connected Faraway Replicas"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"ID", "Name", "Provider", "Architecture", "Status", "Region",
                                               "Instance Type", "Postgres Details", "Maintenance Window", "Tags"}));
  // Cells are checked by position: 0 is the ID and 4 the status, where "Cluster in healthy state"
  // shows as "Healthy".
  EXPECT_EQ(rows[2][0], "r1");
  EXPECT_EQ(rows[2][4], "Healthy");
  EXPECT_EQ(sent().size(), 2u);  // the projects, then the replicas: nothing else is looked up

  // JSON: the service's answer itself.
  build(FarawayReplicaCmd);
  // "sfr" is an alias of show-connected, and -i is short for --id.
  ASSERT_FALSE(run({"faraway-replica", "sfr", "-i", "c1", "-o", "json"}));
  auto printed = CanonicalJSON(out.str());
  EXPECT_EQ(printed.rfind(R"({"data":[{)", 0), 0u) << printed;
  EXPECT_NE(printed.find(R"("clusterId":"r1")"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("pgId"), std::string::npos) << printed;  // the answer, not the table rows
  for (const char* mode : {"yaml", "xml"}) {
    build(FarawayReplicaCmd);
    ASSERT_FALSE(run({"faraway-replica", "show-connected", "-i", "c1", "-o", mode})) << mode;
    EXPECT_NE(out.str().find("r1"), std::string::npos) << mode << out.str();
  }

  // From here on the replica list is empty. The table form prints a notice, and JSON still prints
  // the empty data array.
  on("GET", kReplicas, R"({"data":[]})");
  build(FarawayReplicaCmd);
  ASSERT_FALSE(run({"faraway-replica", "show-connected", "-i", "c1"}));
  EXPECT_EQ(out.str(), "No \"Connected Faraway Replicas\" to show.\n");
  build(FarawayReplicaCmd);
  ASSERT_FALSE(run({"faraway-replica", "show-connected", "-i", "c1", "-o", "json"}));
  EXPECT_EQ(CanonicalJSON(out.str()), CanonicalJSON(R"({"data":[]})"));
}

// With --name, provider and region, the cluster is found through the provider and cluster lists
// before the replicas are read. The found cluster is not printed: the only output is the
// empty-list notice.
TEST_F(FarawayReplicaCommands, ShowConnectedFindsTheClusterByNameWithoutPrintingIt) {
  setInteractive(true);
  on("GET", "/projects/prj1/cloud-providers", R"({"data":[{"cloudProviderId":"aws","cloudProviderName":"AWS"}]})");
  on("GET", "/projects/prj1/clusters", R"({"data":[)" + cluster("c1", "db", "cluster") + "]}");
  on("GET", kReplicas, R"({"data":[]})");
  build(FarawayReplicaCmd);
  ASSERT_FALSE(
      run({"faraway-replica", "show-connected", "--name", "db", "--provider", "aws", "--region", "us-east-1"}));
  EXPECT_EQ(out.str(), "No \"Connected Faraway Replicas\" to show.\n");
  auto list = sent();
  ASSERT_FALSE(list.empty());
  // The replica list for c1 is the last request.
  EXPECT_EQ(list.back().path, kReplicas);
}

// The replica list answers 404 here, so even a well-formed --id c1 fails. The other cases cover
// conflicting flags, no cluster given, an empty id, and a name without provider and region.
TEST_F(FarawayReplicaCommands, ShowConnectedRefusals) {
  on("GET", kReplicas, R"({"errors":[{"message":"cluster not found"}]})", 404);
  struct Case {
    std::vector<std::string> args;
    std::string message;  // empty: any error
  } cases[] = {
      {{"faraway-replica", "show-connected", "--id", "c1", "--name", "db"},
       "[id] and  [name provider region] are mutually exclusive flag set, they can not be set at the same time"},
      {{"faraway-replica", "show-connected"}, ""},
      {{"faraway-replica", "show-connected", "--id", ""}, ""},
      {{"faraway-replica", "show-connected", "--name", "db"}, ""},
      {{"faraway-replica", "show-connected", "--id", "c1"}, ""},
  };
  for (const auto& c : cases) {
    build(FarawayReplicaCmd);
    auto e = run(c.args);
    ASSERT_TRUE(e) << c.args.size();
    if (!c.message.empty()) EXPECT_EQ(e.message(), c.message);
    EXPECT_EQ(out.str(), "");
    // No request may go out with an empty id in the path.
    for (const auto& s : sent()) EXPECT_NE(s.path, "/projects/prj1/clusters//faraway-replicas");
  }
}

const std::string kCreated = "/projects/prj1/clusters";

// A source cluster that can take a replica, with its provider given, so "hsky:aws" and "aws"
// sources can be compared.
std::string source(const std::string& id, const std::string& provider) {
  return R"({"data":{"clusterId":")" + id +
         R"(","clusterType":"cluster","clusterName":"src","canAddFarawayReplica":true,
             "clusterArchitecture":{"clusterArchitectureId":"single","nodes":1},
             "provider":{"cloudProviderId":")" +
         provider + R"(","cloudProviderName":"P"}}})";
}

// A configuration file with every key the file must give (networking as `networking`), then
// `extra` lines.
std::string replicaFile(const std::string& extra = "", const std::string& networking = "public",
                        const std::string& sourceId = "s-aws") {
  // The required keys come first and extra is appended last. So offsets found in replicaFile()
  // also hold in the same text with extra added, which one refusal case relies on.
  return "sourceClusterId: " + sourceId +
         "\nclusterName: rep1\nregion: us-west-2\ninstanceType: aws:m5.large\nvolumeType: gp3\n"
         "networking: " +
         networking + "\nbackupRetentionPeriod: 30d\n" + extra;
}

// What replicaFile() sends.
const std::string kReplicaBody = R"({"replicaSourceClusterId":"s-aws","clusterType":"faraway_replica",
  "clusterName":"rep1","cspAuth":false,"region":{"regionId":"us-west-2"},"instanceType":{"instanceTypeId":"aws:m5.large"},
  "superuserAccess":false,"privateNetworking":false,"allowedIpRanges":[],
  "storage":{"volumePropertiesId":"gp3","volumeTypeId":"gp3"},"pgConfig":[],"backupRetentionPeriod":"30d"})";

// Adds two readable sources, s-aws with provider "aws" and s-hsky with "hsky:aws", and a create
// answer whose id fr-1 appears in the printed next step.
class CreateReplica : public FarawayReplicaCommands {
 protected:
  void SetUp() override {
    FarawayReplicaCommands::SetUp();
    on("GET", "/projects/prj1/clusters/s-aws", source("s-aws", "aws")).optional();
    on("GET", "/projects/prj1/clusters/s-hsky", source("s-hsky", "hsky:aws")).optional();
    on("POST", kCreated, R"({"data":{"clusterId":"fr-1"}})").optional();
  }
  // On each call, writes the text to replica.yaml in a temporary directory and returns create
  // arguments that point at it, with --yes.
  std::vector<std::string> create(const std::string& text) {
    core::testing::writeFile(dir.path() + "/replica.yaml", text);
    return {"faraway-replica", "create", "--config-file", dir.path() + "/replica.yaml", "--yes"};
  }
  core::testing::TempDir dir;
};

// A source "c1" without canAddFarawayReplica still posts. gp3 ignores volumeProperties P1, while
// azurepremiumstorage keeps it. The hsky source sends peAllowedPrincipalIds and leaves
// superuserAccess null; the aws source does the reverse. Day names match in any case, with Monday
// as 1 and SUNDAY as 0, and a disabled window sends no day. "IAMAuthentication" is read as the
// iamAuthentication key.
TEST_F(CreateReplica, FileRoadSendsOneCreateWithTheSourcesProvider) {
  struct Case {
    std::string file;
    std::string changes;  // members of the body that differ from kReplicaBody
  } cases[] = {
      {replicaFile(), "{}"},
      // A source that does not say it can take a replica: the service decides.
      {replicaFile("", "public", "c1"), R"({"replicaSourceClusterId":"c1"})"},
      {replicaFile("", "Private"), R"({"privateNetworking":true})"},
      {replicaFile("allowIpRangeMap:\n  - cidr: 9.9.9.9/28\n    description: App A\n  - cidr: 10.0.0.0/8\n"),
       R"({"allowedIpRanges":[{"cidrBlock":"9.9.9.9/28","description":"App A"},{"cidrBlock":"10.0.0.0/8","description":""}]})"},
      {replicaFile("volumePropertySize: 32Gi\nvolumePropertyIOPS: 3000\n"),
       R"({"storage":{"volumePropertiesId":"gp3","volumeTypeId":"gp3","size":"32Gi","iops":"3000"}})"},
      {replicaFile("volumeProperties: P1\n"), "{}"},
      {"sourceClusterId: s-aws\nclusterName: rep1\nregion: eastus\ninstanceType: aws:m5.large\n"
       "volumeType: azurepremiumstorage\nvolumeProperties: P1\nnetworking: public\nbackupRetentionPeriod: 30d\n",
       R"({"region":{"regionId":"eastus"},"storage":{"volumePropertiesId":"P1","volumeTypeId":"azurepremiumstorage"}})"},
      {replicaFile("cspSubscriptionIDs: [\"111\"]\nsuperuserAccess: true\n", "public", "s-hsky"),
       R"({"replicaSourceClusterId":"s-hsky","peAllowedPrincipalIds":["111"],"superuserAccess":null})"},
      {replicaFile("cspSubscriptionIDs: [\"111\"]\nsuperuserAccess: true\n"), R"({"superuserAccess":true})"},
      {replicaFile("customMaintenanceWindow:\n  isEnabled: true\n  maintenanceStartTime: \"15:00\"\n"
                   "  maintenanceStartDay: Monday\n"),
       R"({"maintenanceWindow":{"isEnabled":true,"startDay":1,"startTime":"15:00"}})"},
      {replicaFile("customMaintenanceWindow:\n  isEnabled: true\n  maintenanceStartTime: \"02:00\"\n"
                   "  maintenanceStartDay: SUNDAY\n"),
       R"({"maintenanceWindow":{"isEnabled":true,"startDay":0,"startTime":"02:00"}})"},
      {replicaFile("customMaintenanceWindow:\n  isEnabled: false\n  maintenanceStartDay: monday\n"),
       R"({"maintenanceWindow":{"isEnabled":false}})"},
      {replicaFile("tags:\n  - name: tag1\n    color: blue\n  - name: tag2\n"),
       R"({"tags":[{"tagName":"tag1","color":"blue"},{"tagName":"tag2","color":""}]})"},
      {replicaFile("IAMAuthentication: true\npgConfigMap:\n  max_wal_senders: 10\n  max_connections: 100\n"
                   "tdeKey: key-1\nserviceAccountIds: [sa1]\n"),
       R"({"cspAuth":true,"pgConfig":[{"name":"max_connections","value":"100"},{"name":"max_wal_senders","value":"10"}],
           "keyId":"key-1","serviceAccountIds":["sa1"]})"},
  };
  // Each case uses a fresh command and must make one POST to the clusters path, with a body equal
  // to the base body patched with the case's changes.
  for (const auto& c : cases) {
    build(FarawayReplicaCmd);
    ASSERT_FALSE(run(create(c.file))) << c.file;
    auto posted = changes();
    ASSERT_EQ(posted.size(), 1u) << c.file;
    EXPECT_EQ(posted[0].method + " " + posted[0].path, "POST " + kCreated);
    EXPECT_EQ(CanonicalJSON(posted[0].body), PatchedJSON(kReplicaBody, c.changes)) << c.file;
    // The printed next step names the faraway-replica show command with the id fr-1 from the
    // create answer.
    EXPECT_EQ(err.str(),
              "Create Faraway Replica operation has started\nReplica Cluster ID is \"fr-1\"\n"
              "To check current state, run: skyherd faraway-replica show --id fr-1\n");
  }
}

// Each file must fail with no write: private networking with even an empty allow list, an unknown
// networking value, a file without backupRetentionPeriod, pd-ssd with IOPS 100, the day "Mon",
// missing required keys, and a source id the service answers 404 for.
TEST_F(CreateReplica, FileRoadRefusalsSendNothing) {
  // In the pd-ssd case, find("gp3") on the base file lands on the volumeType value, the first gp3
  // in it. Since extra is only appended, the same offset holds in the longer text, so volumeType
  // becomes pd-ssd while the IOPS line stays.
  struct Case {
    std::string file;
    std::string message;  // empty: any error
  } cases[] = {
      {replicaFile("allowIpRangeMap: []\n", "private"),
       "Invalid config, IP Allowlists is only applicable to public networking"},
      {replicaFile("", "intranet"),
       "Invalid value for network setting \"intranet\", please choose from \"private\" or \"public\""},
      {"sourceClusterId: s-aws\nclusterName: rep1\nregion: r\ninstanceType: i\nvolumeType: gp3\nnetworking: public\n",
       ""},
      {replicaFile("volumePropertyIOPS: 100\n").replace(replicaFile().find("gp3"), 3, "pd-ssd"), ""},
      {replicaFile("customMaintenanceWindow:\n  isEnabled: true\n  maintenanceStartTime: \"15:00\"\n"
                   "  maintenanceStartDay: Mon\n"),
       "Failed to build payload for faraway replica operation failed: invalid start day for custom maintenance "
       "window: Mon"},
      {"sourceClusterId: s-aws\nregion: r\n", ""},
      {replicaFile("", "public", "s-none"), ""},
  };
  // s-none is the one source the service answers 404 for.
  on("GET", "/projects/prj1/clusters/s-none", R"({"errors":[{"message":"not found"}]})", 404);
  for (const auto& c : cases) {
    build(FarawayReplicaCmd);
    auto e = run(create(c.file));
    ASSERT_TRUE(e) << c.file;
    if (!c.message.empty()) EXPECT_EQ(e.message(), c.message);
    EXPECT_TRUE(changes().empty()) << c.file;
  }

  // Without a file and without interactive mode, create fails at the flag check before any request
  // at all, reads included.
  build(FarawayReplicaCmd);
  EXPECT_EQ(run({"faraway-replica", "create"}).message(),
            "required flag(s) \"config-file\" not set\nif you want to use \"create\" interactively, please run "
            "\"skyherd config set interactive_mode on\"");
  EXPECT_TRUE(sent().empty());
}

// A declined confirmation is not an error and sends nothing; the question quotes the replica name
// from the file.
TEST_F(CreateReplica, DeclinedConfirmationSendsNothing) {
  props["confirm_mode"] = "on";
  build(FarawayReplicaCmd);
  feed("n\n");
  auto args = create(replicaFile());
  // Drops the trailing --yes so that the confirmation is asked.
  args.pop_back();  // no --yes
  ASSERT_FALSE(run(args));
  EXPECT_EQ(out.str(), "Are you sure you want to create faraway replica \"rep1\"? [y/N]: ");
  EXPECT_EQ(err.str(), "Create Faraway Replica operation is canceled\n");
  EXPECT_TRUE(changes().empty());
}

// The answers walk every question in order. The IOPS answer is empty, so the region's default of
// 3000 is sent.
TEST_F(CreateReplica, InteractiveRoadAsksForTheSourceThenTheReplica) {
  setInteractive(true);
  const std::string aws = "/projects/prj1/cloud-providers/aws";
  on("GET", "/projects/prj1/cloud-providers", R"({"data":[{"cloudProviderId":"aws","cloudProviderName":"AWS"}]})");
  on("GET", aws + "/regions",
     R"({"data":[{"regionId":"us-east-1","regionName":"N. Virginia","status":"ACTIVE"},
                 {"regionId":"eu-west-9","regionName":"Closed","status":"INACTIVE"},
                 {"regionId":"us-west-2","regionName":"Oregon","status":"ACTIVE"}]})");
  on("GET", "/projects/prj1/clusters", R"({"data":[)" + cluster("s-aws", "src", "cluster") + "]}");
  regionChoices("us-west-2");
  on("GET", "/tags", R"({"data":[{"tagId":"t1","tagName":"env","color":"red"}]})");
  // The listed source says it can take a replica; the source read by id is not needed.
  feed(
      "1\nN. Virginia\nsrc\n"              // source provider, region, cluster
      "rep1\nNo\n"                         // replica name, IAM
      "Oregon\n1\n"                        // replica region, instance type
      "1\n32Gi\n\n"                        // volume type, size, IOPS (the default)
      "Public\nYes\n9.9.9.9/28=App A\n\n"  // networking and the allow-list
      "max_connections=100\n7d\n"          // settings, backup retention
      "Yes\nMonday\n15:00\n"               // maintenance window
      "No\n"                               // superuser access
      "env\nteam=blue\n\n");               // tags
  build(FarawayReplicaCmd);
  ASSERT_FALSE(run({"faraway-replica", "create", "--yes"})) << out.str();
  // The source questions and the replica questions each carry their own labels.
  for (const char* label : {"Source Cluster Provider ID", "Source Cluster Region ID", "Source Cluster Name",
                            "Faraway Replica Name", "Faraway Replica Region", "Instance type"})
    EXPECT_NE(out.str().find(label), std::string::npos) << label;
  // The source may be in any listed region; the replica only in an active one.
  auto closed = out.str().find("Closed");
  ASSERT_NE(closed, std::string::npos);
  // Searching again after the first hit must fail, so the inactive region is listed exactly once.
  EXPECT_EQ(out.str().find("Closed", closed + 1), std::string::npos) << out.str();
  auto posted = changes();
  ASSERT_EQ(posted.size(), 1u) << out.str();
  // The chosen tag env is sent with an empty color beside the created team=blue.
  EXPECT_EQ(CanonicalJSON(posted[0].body), PatchedJSON(kReplicaBody, R"({
      "allowedIpRanges":[{"cidrBlock":"9.9.9.9/28","description":"App A"}],
      "storage":{"volumePropertiesId":"gp3","volumeTypeId":"gp3","size":"32Gi","iops":"3000"},
      "pgConfig":[{"name":"max_connections","value":"100"}],"backupRetentionPeriod":"7d",
      "maintenanceWindow":{"isEnabled":true,"startDay":1,"startTime":"15:00"},
      "tags":[{"tagName":"env","color":""},{"tagName":"team","color":"blue"}]})"));

  // A source that cannot take a replica is refused before any question about the replica.
  on("GET", "/projects/prj1/clusters", R"({"data":[)" + cluster("s-old", "old", "cluster") + "]}");
  build(FarawayReplicaCmd);
  // Only the three source answers are fed; the run must stop before it needs any more.
  feed("1\nN. Virginia\nold\n");
  EXPECT_EQ(run({"faraway-replica", "create", "--yes"}).message(),
            "the cluster s-old doesn't support adding faraway replica");
  EXPECT_EQ(out.str().find("Faraway Replica Name"), std::string::npos);
  EXPECT_TRUE(changes().empty());
}

// Every name must appear, and their positions must rise: create, show-connected and promote from
// the group, then restore, update and show added by the root. The trailing space keeps "\n  show "
// from matching show-connected.
TEST_F(FarawayReplicaCommands, HelpListsTheCommandsInOrder) {
  build(FarawayReplicaCmd);
  ASSERT_FALSE(run({"faraway-replica", "--help"}));
  auto text = out.str();
  std::vector<size_t> at;
  for (const char* word :
       {"\n  create ", "\n  show-connected ", "\n  promote ", "\n  restore ", "\n  update ", "\n  show "})
    at.push_back(text.find(word));
  for (auto pos : at) EXPECT_NE(pos, std::string::npos) << text;
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;
}

}  // namespace
}  // namespace skyherd::cmd::faraway_replica
