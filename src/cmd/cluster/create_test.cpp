/*
 * Exercises the cluster and analytics create commands end to end against a scripted HTTP fake.
 * Each test builds the command tree through CreateCommands::make, stubs endpoints with on(), feeds
 * stdin answers with feed() and runs the command. It then inspects the recorded requests, stdout
 * and stderr, and the waits that the replaced sleeper records. File cases compare the canonical
 * JSON of the single POST to kCreated with a body built from clusterFile and clusterBody, and
 * refusal cases check that nothing is changed. Interactive cases check prompt order by searching
 * each label after the previous match, and the last tests probe single prompt steps and the order
 * and aliases of subcommands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/create_prompts.hpp"
#include "core/testing.hpp"
#include "platform/json/parse.hpp"
#include "support/command_fixture.hpp"
#include "support/json_text.hpp"

namespace skyherd::cmd::cluster {
namespace {

using skyherd::testing::CanonicalJSON;

// The path the create POST goes to for project prj1, which SetUp resolves from the context project
// name P1. creates() filters the sent requests by it.
constexpr const char* kCreated = "/projects/prj1/clusters";
// The tail of stderr after a cluster-group create. The id c-1 matches the stubbed POST reply in
// SetUp. Analytics runs expect "analytics show" here instead, so they spell their text out.
constexpr const char* kHint = "\nTo check current state, run: skyherd cluster show --id c-1\n";
// The head of stderr once a create has started. Tests join it with kHint, or with the TDE guidance
// and then kHint.
constexpr const char* kStarted = "Create Cluster operation has started\nCluster ID is \"c-1\"";

// A file naming every required key of cluster create, then `extra` lines.
std::string clusterFile(const std::string& extra = "") {
  // Covers every key that the missing-keys refusal lists as required, plus password and
  // volumeType. Appending `extra` works because the text already ends with a newline.
  return "clusterArchitecture: single\nprovider: aws\nclusterName: db1\npassword: secret-password\n"
         "postgresType: postgres\npostgresVersion: 16\nregion: us-east-1\ninstanceType: aws:m5\n"
         "volumeType: gp3\nnetworking: public\n" +
         extra;
}

// The body that clusterFile() gives, with `members` (JSON members) added.
std::string clusterBody(const std::string& members = "",
                        const std::string& arch = R"({"clusterArchitectureId":"single","nodes":1})") {
  // Wrapping in CanonicalJSON lets tests compare bodies by value rather than by member order.
  // `arch` replaces the default single-node architecture object. `members` must start with a comma
  // because it is spliced in just before the closing brace.
  return CanonicalJSON(
      R"({"pgType":{"pgTypeId":"postgres"},"pgVersion":{"pgVersionId":"16"},"privateNetworking":false,)"
      R"("provider":{"cloudProviderId":"aws"},"allowedIpRanges":[],"clusterArchitecture":)" +
      arch +
      R"(,"clusterName":"db1","clusterType":"cluster","cspAuth":false,"extensions":[],)"
      R"("instanceType":{"instanceTypeId":"aws:m5"},"password":"secret-password","pgConfig":[],)"
      R"("readOnlyConnections":false,"region":{"regionId":"us-east-1"},)"
      R"("storage":{"volumePropertiesId":"gp3","volumeTypeId":"gp3"},"superuserAccess":false)" +
      members + "}");
}

// Fixture over CommandTest that points the context at project P1 and stubs the project lookup and
// the create POST. Each test then adds only the endpoints its road needs.
class CreateCommands : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // Commands look the project up by name. The GET /projects stub maps P1 to prj1, which is why
    // every expected path uses prj1.
    props["context_project"] = "P1";
    on("GET", "/projects",
       R"({"data":[{"projectId":"prj1","projectName":"P1","cloudProviders":[],"clusterCount":0,"userCount":1}]})")
        .optional();
    // Both stubs are marked optional because many tests end before reaching them, for example
    // refusals, declines and the missing-flag case.
    on("POST", kCreated, R"({"data":{"clusterId":"c-1"}})").optional();
  }
  // Builds the tree with the group and a sleeper that counts its waits.
  template <class MakeGroup>
  void make(MakeGroup group) {
    // The sleeper is installed after build, on the context that build leaves in ctx. It only
    // records each duration and never waits, so polling tests finish at once and can count the
    // waits.
    build(group);
    ctx->Sleep = [this](std::chrono::nanoseconds d) {
      slept.push_back(d);
      // onSleep receives the 1-based count of waits so far, which lets a test swap a stub after
      // the nth wait. For example, identityAfterWaits 1 switches the read reply right after the
      // first wait.
      if (onSleep) onSleep(slept.size());
    };
  }
  // Writes the text under the temporary dir and returns the full path. Looping tests reuse one
  // name, and each case writes its own text before its run.
  std::string file(const std::string& name, const std::string& text) {
    core::testing::writeFile(dir / name, text);
    return dir / name;
  }
  // Only POSTs to kCreated count, so project lookups and cluster reads never inflate the number of
  // create requests.
  std::vector<Sent> creates() const {
    std::vector<Sent> list;
    for (auto& s : sent())
      if (s.method == "POST" && s.path == kCreated) list.push_back(s);
    return list;
  }

  core::testing::TempDir dir;
  // Every duration passed to ctx->Sleep, in call order. make does not clear it, so looping tests
  // either clear it themselves or expect it to stay empty.
  std::vector<std::chrono::nanoseconds> slept;
  // A hook run after each recorded wait. It stays empty unless a test sets it.
  std::function<void(size_t)> onSleep;
};

// Each case runs the file road with --yes, so no confirmation is asked. It expects exactly one
// create POST with the expected canonical body, the start message and show hint on stderr, nothing
// on stdout and no waits.
TEST_F(CreateCommands, ClusterFileRoadSendsTheBuiltBody) {
  // The second case shows that key names match regardless of case, that numeric YAML values become
  // strings and that an unknown key is ignored. It also shows that HA with one standby replica
  // gives nodes 2.
  struct Case {
    // In the every-optional-key case, pgConfig is ordered by name and 1000000 is sent as 1e+06.
    // FRIDAY becomes startDay 5, and PgBouncer settings are tagged read-write or read-only. A tag
    // without color and a CIDR entry without description both get empty strings. A window with
    // isEnabled false sends only that flag, even with a day that is refused when enabled.
    std::string name, yaml, body;
  } cases[] = {
      {"required keys only", clusterFile(), clusterBody()},
      {"keys in any case, numbers for texts",
       "CLUSTERARCHITECTURE: HA\nhaStandbyReplicas: 1\nProvider: aws\nclustername: 1234\npassword: 123456789012\n"
       "postgrestype: postgres\npostgresVersion: 16\nregion: us-east-1\ninstanceType: aws:m5\nvolumeType: gp3\n"
       "networking: public\nunknownKey: [1, 2]\n",
       CanonicalJSON(
           R"({"pgType":{"pgTypeId":"postgres"},"pgVersion":{"pgVersionId":"16"},"privateNetworking":false,)"
           R"("provider":{"cloudProviderId":"aws"},"allowedIpRanges":[],)"
           R"("clusterArchitecture":{"clusterArchitectureId":"ha","nodes":2},"clusterName":"1234",)"
           R"("clusterType":"cluster","cspAuth":false,"extensions":[],"instanceType":{"instanceTypeId":"aws:m5"},)"
           R"("password":"123456789012","pgConfig":[],"readOnlyConnections":false,"region":{"regionId":"us-east-1"},)"
           R"("storage":{"volumePropertiesId":"gp3","volumeTypeId":"gp3"},"superuserAccess":false})")},
      {"every optional key",
       clusterFile(
           "volumePropertySize: 32Gi\nvolumePropertyIOPS: 3000\nallowIpRangeMap:\n  - cidr: 9.9.9.9/28\n"
           "    description: App A\n  - cidr: 10.10.10.10/27\nreadOnlyWorkloads: true\niamAuthentication: true\n"
           "pgConfigMap:\n  work_mem: 4MB\n  max_connections: 1000000\nbackupRetentionPeriod: 30d\n"
           "customMaintenanceWindow:\n  isEnabled: true\n  maintenanceStartDay: FRIDAY\n"
           "  maintenanceStartTime: \"02:00\"\nsuperuserAccess: true\npgvector: true\npostgis: true\n"
           "pgBouncer: true\npgBouncerRWSettings:\n  max_client_conn: 100\npgBouncerROSettings:\n"
           "  log_stats: true\ntags:\n  - name: tag1\n    color: \"#c5eae7\"\n  - name: tag2\n"
           "clusterType: special\ntdeKey: \"\"\ncspSubscriptionIDs: [123]\n"),
       clusterBody(
           R"(,"allowedIpRanges":[{"cidrBlock":"9.9.9.9/28","description":"App A"},)"
           R"({"cidrBlock":"10.10.10.10/27","description":""}],"backupRetentionPeriod":"30d",)"
           R"("clusterType":"special","cspAuth":true,)"
           R"("extensions":[{"enabled":true,"extensionId":"pgvector"},{"enabled":true,"extensionId":"postgis"}],)"
           R"("maintenanceWindow":{"isEnabled":true,"startDay":5,"startTime":"02:00"},)"
           R"("pgBouncer":{"isEnabled":true,"settings":[{"name":"max_client_conn","operation":"read-write","value":"100"},)"
           R"({"name":"log_stats","operation":"read-only","value":"true"}]},)"
           R"("pgConfig":[{"name":"max_connections","value":"1e+06"},{"name":"work_mem","value":"4MB"}],)"
           R"("readOnlyConnections":true,"storage":{"iops":"3000","size":"32Gi","volumePropertiesId":"gp3","volumeTypeId":"gp3"},)"
           R"("superuserAccess":true,"tags":[{"color":"#c5eae7","tagName":"tag1"},{"color":"","tagName":"tag2"}])")},
      {"a window turned off is sent disabled",
       clusterFile("customMaintenanceWindow:\n  isEnabled: false\n  maintenanceStartDay: Mon\n"),
       clusterBody(R"(,"maintenanceWindow":{"isEnabled":false})")},
      {"a window without isEnabled is not sent",
       clusterFile("customMaintenanceWindow:\n  maintenanceStartTime: \"02:00\"\n"), clusterBody()},
  };
  for (const auto& c : cases) {
    // Rebuilds the command tree for each case before running it.
    make(ClusterCmd);
    auto path = file("c.yml", c.yaml);
    // run yields an error value that is false on success. Every assertion streams the case name so
    // a failure points at its case.
    ASSERT_FALSE(run({"cluster", "create", "--config-file", path, "--yes"})) << c.name;
    auto sent = creates();
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(CanonicalJSON(sent[0].body), c.body) << c.name;
    // The progress text goes to stderr, and stdout stays empty.
    EXPECT_EQ(err.str(), std::string(kStarted) + kHint) << c.name;
    EXPECT_EQ(out.str(), "") << c.name;
    EXPECT_TRUE(slept.empty()) << c.name;
  }
}

// Each invalid file must be refused with its exact message, with no change and nothing on stderr.
// This test uses the short flags -F and -y.
TEST_F(CreateCommands, ClusterFileRefusalsSendNothing) {
  struct Case {
    // The cases cover a password under 12 characters and every missing required key reported
    // together in key order. They also cover an architecture other than single or ha, and start
    // days that are not full weekday names: Mon is refused here, while FRIDAY and sunday pass
    // elsewhere. The rest are a settings list instead of a map, a non-mapping document, broken
    // YAML, and PgBouncer settings without PgBouncer.
    std::string name, yaml, error;
  } cases[] = {
      {"short password", clusterFile().replace(clusterFile().find("secret-password"), 15, "short"),
       "validation error: field validation for 'password' is failed, should greater than or equal to 12\n"},
      {"missing keys", "password: secret-password\nvolumeType: gp3\n",
       "validation error: field validation for 'clusterArchitecture' is failed, this field is required\n"
       "field validation for 'provider' is failed, this field is required\n"
       "field validation for 'clusterName' is failed, this field is required\n"
       "field validation for 'postgresType' is failed, this field is required\n"
       "field validation for 'postgresVersion' is failed, this field is required\n"
       "field validation for 'region' is failed, this field is required\n"
       "field validation for 'instanceType' is failed, this field is required\n"
       "field validation for 'networking' is failed, this field is required\n"},
      {"distributed architecture",
       clusterFile().replace(0, std::string("clusterArchitecture: single").size(), "clusterArchitecture: vxdm"),
       "Invalid value for cluster architecture \"vxdm\", please choose from \"single\"/\"ha\""},
      {"abbreviated day", clusterFile("customMaintenanceWindow:\n  isEnabled: true\n  maintenanceStartDay: Mon\n"),
       "invalid start day for custom maintenance window: Mon"},
      {"misspelt day", clusterFile("customMaintenanceWindow:\n  isEnabled: true\n  maintenanceStartDay: fryday\n"),
       "invalid start day for custom maintenance window: fryday"},
      {"no day", clusterFile("customMaintenanceWindow:\n  isEnabled: true\n  maintenanceStartTime: \"02:00\"\n"),
       "invalid start day for custom maintenance window: "},
      {"settings that are not an object", clusterFile("pgConfigMap: [a, b]\n"),
       "cannot read settings: a JSON object is expected"},
      {"not a mapping", "- a\n- b\n",
       "error unmarshaling JSON: json: cannot unmarshal array into value of type object"},
      {"not YAML", "clusterName: [1\n",
       "error converting YAML to JSON: yaml-cpp: error at line 2, column 1: end of sequence flow not found"},
      {"PgBouncer settings without PgBouncer", clusterFile("pgBouncerROSettings:\n  a: 1\n"),
       "PgBouncer was not enabled but PgBouncer settings were configured"},
  };
  for (const auto& c : cases) {
    make(ClusterCmd);
    auto path = file("c.yaml", c.yaml);
    // .message() is compared exactly, so any change in wording breaks these cases.
    EXPECT_EQ(run({"cluster", "create", "-F", path, "-y"}).message(), c.error) << c.name;
    EXPECT_TRUE(changes().empty()) << c.name;
    EXPECT_EQ(err.str(), "") << c.name;
  }
  // A file that does not exist is refused with its quoted path in the message.
  make(ClusterCmd);
  EXPECT_EQ(run({"cluster", "create", "-F", dir / "none.yaml", "-y"}).message(),
            "File \"" + (dir / "none.yaml") + "\" does not exist");
  EXPECT_TRUE(changes().empty());
}

// Without interactive_mode, leaving out --config-file is an error for both groups, and the error
// says how to switch interactive mode on. Nothing at all is sent, not even the project lookup.
TEST_F(CreateCommands, ConfigFileIsRequiredOutsideInteractiveMode) {
  for (auto group : {&ClusterCmd, &AnalyticalClusterCmd}) {
    make(group);
    // Derives the command word from the group so one loop covers both trees.
    std::string word = group == &ClusterCmd ? "cluster" : "analytics";
    EXPECT_EQ(run({word, "create", "--yes"}).message(),
              "required flag(s) \"config-file\" needs to be specified, if you want to use \"create\" interactively, "
              "please use \"skyherd config set interactive_mode on\"");
    EXPECT_TRUE(sent().empty());
  }
}

// With confirm_mode on and no --yes, the question goes to stdout with the cluster name taken from
// the file. The answer n cancels with a message on stderr, yet the run still succeeds.
TEST_F(CreateCommands, DecliningSendsNothing) {
  make(ClusterCmd);
  // The answer is queued before the run so the confirmation reads it from the scripted input.
  feed("n\n");
  props["confirm_mode"] = "on";
  auto path = file("c.yaml", clusterFile());
  ASSERT_FALSE(run({"cluster", "create", "-F", path}));
  EXPECT_EQ(out.str(), "Are you sure you want to Create Cluster \"db1\"? [y/N]: ");
  EXPECT_EQ(err.str(), "Create Cluster operation is canceled\n");
  EXPECT_TRUE(changes().empty());
}

// With an Azure provider and a tdeKey, the command reads the new cluster until it reports a
// pgIdentity, waiting one second through ctx->Sleep between reads. The cases differ in when, if
// ever, the identity appears.
TEST_F(CreateCommands, EncryptionKeyIdentityIsAwaitedThroughTheSleeper) {
  const std::string read = "/projects/prj1/clusters/c-1";
  // Replaces the first "aws", which is the provider value, with azure. The later aws:m5 instance
  // type is kept.
  auto path = file("c.yaml", clusterFile("tdeKey: k1\n").replace(clusterFile().find("aws"), 3, "azure"));
  struct Case {
    std::string name;
    size_t identityAfterWaits;  // 0: never
    int status;
    // An identity swapped in after the first wait gives three reads and two waits, with nothing on
    // stdout. An identity that never comes gives twelve reads and ten waits, then the max-attempts
    // note on stdout and "unknown" as the identity.
    size_t reads, waits;
    std::string out, info;
  } cases[] = {
      {"third read", 1, 200, 3, 2, "",
       "\nAction Required: grant key permissions to activate the cluster.\n"
       "Grant the following permission to the MSI workload identity: msi-7\n"},
      {"never reported", 0, 200, 12, 10, "Max attempts reached for finding TDE PgIdentity\n",
       "\nAction Required: grant key permissions to activate the cluster.\n"
       "Grant the following permission to the MSI workload identity: unknown\n"},
  };
  for (const auto& c : cases) {
    make(ClusterCmd);
    // Cleared because make keeps the waits of the previous case.
    slept.clear();
    // This reply has no pgIdentity, so the command keeps reading until onSleep installs the reply
    // that has one.
    on("GET", read, R"({"data":{"clusterId":"c-1","provider":{"cloudProviderId":"azure"}}})");
    // Captures c by reference, which works because the hook only runs inside run while c is alive.
    // identityAfterWaits 0 never matches, since the count starts at 1.
    onSleep = [&](size_t waits) {
      if (waits == c.identityAfterWaits)
        on("GET", read, R"({"data":{"clusterId":"c-1","pgIdentity":"msi-7","provider":{"cloudProviderId":"azure"}}})");
    };
    ASSERT_FALSE(run({"cluster", "create", "-F", path, "-y"})) << c.name;
    size_t reads = 0;
    // The bool adds 0 or 1, so only GETs of this cluster are counted.
    for (auto& s : sent()) reads += s.method == "GET" && s.path == read;
    EXPECT_EQ(reads, c.reads) << c.name;
    ASSERT_EQ(slept.size(), c.waits) << c.name;
    for (auto d : slept) EXPECT_EQ(d, std::chrono::seconds(1));
    EXPECT_EQ(out.str(), c.out) << c.name;
    // rfind with position 0 is a prefix test: stderr must begin with the start message followed by
    // the TDE guidance, and the next line requires it to end with the show hint.
    EXPECT_EQ(err.str().rfind(std::string(kStarted) + c.info, 0), 0u) << err.str();
    EXPECT_TRUE(err.str().ends_with(kHint)) << err.str();
    // tdeKey k1 must reach the create body as keyId.
    EXPECT_EQ(CanonicalJSON(creates().at(0).body).find("\"keyId\":\"k1\"") != std::string::npos, true);
  }
}

// With AWS and a tdeKey, a failing read of the new cluster makes the run fail. Even so, stderr
// still holds the start message with the new id and the show hint, and the create was sent once.
TEST_F(CreateCommands, FailedKeyReadBackStillShowsTheNewId) {
  make(ClusterCmd);
  on("GET", "/projects/prj1/clusters/c-1", R"({"message":"boom"})", 500);
  auto path = file("c.yaml", clusterFile("tdeKey: k1\n"));
  EXPECT_TRUE(run({"cluster", "create", "-F", path, "-y"}));
  EXPECT_EQ(err.str(), std::string(kStarted) + kHint);
  EXPECT_EQ(creates().size(), 1u);
}

// The analytics group sends a smaller body with clusterType analytical. Architecture, volume and
// pgvector keys are dropped, networking Private gives privateNetworking true, and an extra
// positional argument is accepted. In the second case, cspSubscriptionIDs become
// peAllowedPrincipalIds, serviceAccountIds pass through and sunday becomes startDay 0.
TEST_F(CreateCommands, AnalyticsFileRoad) {
  struct Case {
    std::string name, yaml, body;
    std::vector<std::string> extraArgs;
  } cases[] = {
      {"architecture and volume keys are ignored",
       "provider: aws\nclusterName: an1\npassword: secret-password\npostgresType: ozyr\npostgresVersion: 16\n"
       "region: us-east-1\ninstanceType: aws:m5\nnetworking: Private\nvolumeType: gp3\nclusterArchitecture: ha\n"
       "pgvector: true\n",
       CanonicalJSON(
           R"({"allowedIpRanges":[],"clusterName":"an1","clusterType":"analytical",)"
           R"("instanceType":{"instanceTypeId":"aws:m5"},"password":"secret-password","pgType":{"pgTypeId":"ozyr"},)"
           R"("pgVersion":{"pgVersionId":"16"},"privateNetworking":true,"provider":{"cloudProviderId":"aws"},)"
           R"("region":{"regionId":"us-east-1"}})"),
       {"ignored-argument"}},
      {"hosted GCP with IAM authentication",
       "provider: hsky:gcp\nclusterName: an1\npassword: secret-password\npostgresType: ozyr\npostgresVersion: 16\n"
       "region: r1\ninstanceType: t1\nnetworking: public\ncspSubscriptionIDs: [p1]\nserviceAccountIds: [sa@x]\n"
       "iamAuthentication: true\nbackupRetentionPeriod: 2w\ntags:\n  - name: a\n"
       "customMaintenanceWindow:\n  isEnabled: true\n  maintenanceStartDay: sunday\n  maintenanceStartTime: "
       "\"03:00\"\n",
       CanonicalJSON(
           R"({"allowedIpRanges":[],"backupRetentionPeriod":"2w","clusterName":"an1","clusterType":"analytical",)"
           R"("cspAuth":true,"instanceType":{"instanceTypeId":"t1"},)"
           R"("maintenanceWindow":{"isEnabled":true,"startDay":0,"startTime":"03:00"},"password":"secret-password",)"
           R"("peAllowedPrincipalIds":["p1"],"pgType":{"pgTypeId":"ozyr"},"pgVersion":{"pgVersionId":"16"},)"
           R"("privateNetworking":false,"provider":{"cloudProviderId":"hsky:gcp"},"region":{"regionId":"r1"},)"
           R"("serviceAccountIds":["sa@x"],"tags":[{"color":"","tagName":"a"}]})"),
       {}},
  };
  for (const auto& c : cases) {
    make(AnalyticalClusterCmd);
    std::vector<std::string> args = {"analytics", "create", "-F", file("a.yaml", c.yaml), "-y"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    ASSERT_FALSE(run(args)) << c.name;
    ASSERT_EQ(creates().size(), 1u) << c.name;
    EXPECT_EQ(CanonicalJSON(creates()[0].body), c.body) << c.name;
    // Analytics runs point at "analytics show" rather than "cluster show".
    EXPECT_EQ(err.str(),
              "Create Cluster operation has started\nCluster ID is \"c-1\"\n"
              "To check current state, run: skyherd analytics show --id c-1\n")
        << c.name;
  }
  // A file with only provider is refused. The message is checked by prefix: its first two entries
  // are the missing name and the short password.
  make(AnalyticalClusterCmd);
  EXPECT_EQ(run({"analytics", "create", "-F", file("a.yaml", "provider: aws\n"), "-y"})
                .message()
                .rfind("validation error: field validation for 'clusterName' is failed, this field is required\n"
                       "field validation for 'password' is failed, should greater than or equal to 12\n",
                       0),
            0u);
  EXPECT_TRUE(changes().empty());
}

// Drives every cluster prompt through stdin. It checks that each label appears after the previous
// one and that the answers produce the expected body.
TEST_F(CreateCommands, ClusterQuestionsInTheirOrder) {
  props["interactive_mode"] = "on";
  const std::string region = "/projects/prj1/cloud-providers/aws/regions/us-east-1";
  // Only enabled architectures are offered and vxdm is left out as well, so the menu holds just
  // Single Node and High Availability, and answer 2 picks ha.
  on("GET", "/projects/prj1/cluster-architectures",
     R"({"data":[{"clusterArchitectureId":"single","clusterArchitectureName":"Single Node","enabled":true},)"
     R"({"clusterArchitectureId":"ha","clusterArchitectureName":"High Availability","enabled":true},)"
     R"({"clusterArchitectureId":"vxdm","clusterArchitectureName":"Distributed","enabled":true},)"
     R"({"clusterArchitectureId":"old","clusterArchitectureName":"Old","enabled":false}]})");
  // aws and hsky:aws share the name AWS, and the menu tells them apart by a suffix. All is shown
  // without one.
  on("GET", "/projects/prj1/cloud-providers",
     R"({"data":[{"cloudProviderId":"aws","cloudProviderName":"AWS"},{"cloudProviderId":"hsky:aws","cloudProviderName":"AWS"},)"
     R"({"cloudProviderId":"All","cloudProviderName":"All"}]})");
  on("GET", "/projects/prj1/pg-types",
     R"({"data":[{"pgTypeId":"postgres","pgTypeName":"PostgreSQL"},{"pgTypeId":"ozyr","pgTypeName":"Ozyr"}]})");
  // Versions arrive as 14, 16, 15, but the menu lists 16, 15, 14, so answer 1 picks 16.
  on("GET", "/projects/prj1/pg-versions",
     R"({"data":[{"pgVersionId":"14","pgVersionName":"14"},{"pgVersionId":"16","pgVersionName":"16"},)"
     R"({"pgVersionId":"15","pgVersionName":"15"}]})");
  // Only regions with status ACTIVE in upper case are offered. eu-1 reports active in lower case
  // and is left out, so US East is the only entry.
  on("GET", "/projects/prj1/cloud-providers/aws/regions",
     R"({"data":[{"regionId":"eu-1","regionName":"EU","status":"active"},)"
     R"({"regionId":"us-east-1","regionName":"US East","status":"ACTIVE"}]})");
  on("GET", region + "/instance-types",
     R"({"data":[{"instanceTypeId":"aws:m5","instanceTypeName":"m5","cpu":2,"ram":8,"familyName":"m5"}]})");
  // io2 lists no instance families and is not offered. gp3 supports m5, the family of the chosen
  // instance type.
  on("GET", region + "/volume-types",
     R"({"data":[{"volumeTypeId":"io2","volumeTypeName":"io2","supportedInstanceFamilyNames":[]},)"
     R"({"volumeTypeId":"gp3","volumeTypeName":"GP3","supportedInstanceFamilyNames":["m5"]}]})");
  // These bounds appear in the size and IOPS prompts, and the empty IOPS answer leads to iops 3000
  // in the body.
  on("GET", region + "/volume-types/gp3/volume-properties",
     R"({"data":[{"volumePropertiesId":"gp3","volumePropertiesName":"gp3","minDiskSize":"1","maxDiskSize":"16384",)"
     R"("minIops":"3000","maxIops":"16000","defaultIops":"3000"}]})");
  on("GET", "/tags", R"({"data":[{"tagId":"t1","tagName":"team"}]})");
  make(ClusterCmd);
  feed(
      "2\n"                            // architecture: ha
      "1\n"                            // 1 Replica
      "Yes\n"                          // read-only workloads
      "1\n"                            // provider aws
      "db1\n"                          // name
      "short\nsecret-password\n"       // password, the first refused
      "No\n"                           // IAM
      "1\n1\n"                         // postgres, then the newest version
      "1\n"                            // the one active region
      "1\n"                            // instance type
      "1\n32Gi\n\n"                    // volume type, size, default IOPS
      "1\nYes\n10.0.0.0/8=office\n\n"  // public with one range
      "work_mem=4MB\n"                 // settings
      "7D\n"                           // backup retention
      "Yes\n5\n22:00\n"                // window on Friday at 22:00
      "Yes\nNo\nYes\n"                 // superuser, pgvector, PostGIS
      "Yes\n"                          // PgBouncer
      "max_client_conn=100\nlog_stats=true\n"
      "1\nnew=red\n\n");  // existing tag, a new one
  // An empty --config-file, with interactive_mode on, starts the prompts. On failure the
  // transcript is printed to help find the stuck question.
  ASSERT_FALSE(run({"cluster", "create", "--config-file", "", "-y"})) << out.str();
  const std::string asked = out.str();
  // at only moves forward, so each label must be found at or after the previous match, and a
  // reordered prompt fails here.
  size_t at = 0;
  for (const char* label : {"Cluster architecture:\n  1) Single Node\n  2) High Availability\n> ",
                            "Number of standby replicas:",
                            "Enable read-only workloads:",
                            "Provider:\n  1) AWS (Your Cloud Account)\n  2) AWS (Skyherd)\n  3) All\n",
                            "Cluster Name:",
                            "Password must be 12 characters or more",
                            "Enable Identity and Access Management (IAM) Authentication:",
                            "PostgreSQL type:",
                            "PostgreSQL version:\n  1) 16\n  2) 15\n  3) 14\n",
                            "Region:\n  1) US East\n> ",
                            "Instance type:",
                            "Volume type:\n  1) GP3\n> ",
                            "Volume size (range: 1 - 16384):",
                            "Volume IOPS (Range: 3000 - 16000):",
                            "Networking:",
                            "By default your cluster allows all inbound communications",
                            "Add CIDR blocks",
                            "Add database config",
                            "Backup Retention Period",
                            "Custom Maintenance Window:",
                            "Maintenance Start Day:",
                            "Maintenance Start Time:",
                            "Enable superuser access",
                            "Enable pgvector extension:",
                            "Enable PostGIS extension:",
                            "Enable PgBouncer",
                            "Add PgBouncer read-write config",
                            "Add PgBouncer read-only config",
                            "Select existing tags to assign:",
                            "Create new tags to assign"}) {
    auto next = asked.find(label, at);
    ASSERT_NE(next, std::string::npos) << label << "\n" << asked.substr(at);
    at = next;
  }
  // The typed password must not be echoed, and this AWS road asks no TDE question.
  EXPECT_EQ(asked.find("secret-password"), std::string::npos);
  EXPECT_EQ(asked.find("Transparent Data Encryption"), std::string::npos);
  ASSERT_EQ(creates().size(), 1u);
  // Expected from the answers: 1 replica under HA is nodes 2, and pgvector No leaves only postgis.
  // The existing tag gets an empty color, and the new tag takes red from new=red.
  EXPECT_EQ(
      CanonicalJSON(creates()[0].body),
      CanonicalJSON(
          R"({"pgType":{"pgTypeId":"postgres"},"pgVersion":{"pgVersionId":"16"},"privateNetworking":false,)"
          R"("provider":{"cloudProviderId":"aws"},"allowedIpRanges":[{"cidrBlock":"10.0.0.0/8","description":"office"}],)"
          R"("backupRetentionPeriod":"7D","clusterArchitecture":{"clusterArchitectureId":"ha","nodes":2},)"
          R"("clusterName":"db1","clusterType":"cluster","cspAuth":false,)"
          R"("extensions":[{"enabled":true,"extensionId":"postgis"}],"instanceType":{"instanceTypeId":"aws:m5"},)"
          R"("maintenanceWindow":{"isEnabled":true,"startDay":5,"startTime":"22:00"},)"
          R"("password":"secret-password",)"
          R"("pgBouncer":{"isEnabled":true,"settings":[{"name":"max_client_conn","operation":"read-write","value":"100"},)"
          R"({"name":"log_stats","operation":"read-only","value":"true"}]},)"
          R"("pgConfig":[{"name":"work_mem","value":"4MB"}],"readOnlyConnections":true,)"
          R"("region":{"regionId":"us-east-1"},)"
          R"("storage":{"iops":"3000","size":"32Gi","volumePropertiesId":"gp3","volumeTypeId":"gp3"},)"
          R"("superuserAccess":true,"tags":[{"color":"","tagName":"team"},{"color":"red","tagName":"new"}]})"));
}

// Analytics asks no architecture, volume, PgBouncer or IAM questions. Private networking asks for
// a subscription ID, which is sent as peAllowedPrincipalIds.
TEST_F(CreateCommands, AnalyticsQuestionsInTheirOrder) {
  props["interactive_mode"] = "on";
  const std::string region = "/projects/prj1/cloud-providers/hsky:aws/regions/us-east-1";
  on("GET", "/projects/prj1/cloud-providers", R"({"data":[{"cloudProviderId":"hsky:aws","cloudProviderName":"AWS"}]})");
  on("GET", "/projects/prj1/cloud-providers/hsky:aws/regions",
     R"({"data":[{"regionId":"us-east-1","regionName":"US East","status":"ACTIVE"}]})");
  on("GET", "/projects/prj1/pg-types", R"({"data":[{"pgTypeId":"ozyr","pgTypeName":"Ozyr"}]})");
  on("GET", "/projects/prj1/pg-versions", R"({"data":[{"pgVersionId":"16","pgVersionName":"16"}]})");
  on("GET", region + "/instance-types",
     R"({"data":[{"instanceTypeId":"aws:r5","instanceTypeName":"r5","cpu":2,"ram":16,"familyName":"r5"}]})");
  on("GET", region + "/pe-allowed-principal-ids", R"({"data":[]})");
  on("GET", "/tags", R"({"data":[{"tagId":"t1","tagName":"team"}]})");
  make(AnalyticalClusterCmd);
  feed(
      "1\n1\nan1\nsecret-password\n1\n1\n1\n"  // provider, region, name, password, type, version, instance
      "2\n"                                    // private networking
      "123456789012\n"                         // account id
      "30d\n"                                  // backup retention
      "No\n"                                   // no custom window
      "\n\n");                                 // no tags
  // -F with an empty path starts the prompts, because interactive_mode is on.
  auto failed = run({"analytics", "create", "-F", "", "-y"});
  ASSERT_FALSE(failed) << failed.message() << "\n" << out.str();
  const std::string asked = out.str();
  size_t at = 0;
  for (const char* label :
       {"Provider:\n  1) AWS (Skyherd)\n", "Region:", "Cluster Name:", "Password:", "PostgreSQL type:",
        "PostgreSQL version:", "Instance type:", "Networking:", "Cloud Provider Subscription ID:",
        "Backup Retention Period", "Custom Maintenance Window:", "Select existing tags to assign:"}) {
    auto next = asked.find(label, at);
    ASSERT_NE(next, std::string::npos) << label << "\n" << asked.substr(at);
    at = next;
  }
  // Prompts of the cluster road that must not appear for analytics.
  for (const char* never : {"Cluster architecture", "Volume type", "PgBouncer", "Identity and Access"})
    EXPECT_EQ(asked.find(never), std::string::npos) << never;
  ASSERT_EQ(creates().size(), 1u);
  EXPECT_EQ(CanonicalJSON(creates()[0].body),
            CanonicalJSON(
                R"({"allowedIpRanges":[],"backupRetentionPeriod":"30d","clusterName":"an1","clusterType":"analytical",)"
                R"("instanceType":{"instanceTypeId":"aws:r5"},"password":"secret-password",)"
                R"("peAllowedPrincipalIds":["123456789012"],"pgType":{"pgTypeId":"ozyr"},)"
                R"("pgVersion":{"pgVersionId":"16"},"privateNetworking":true,)"
                R"("provider":{"cloudProviderId":"hsky:aws"},"region":{"regionId":"us-east-1"}})"));
}

// Calls single prompt steps on a createOption directly to show how each is gated by the option
// state and by interactive_mode.
TEST_F(CreateCommands, CreatePromptStepsGatesAndOrders) {
  props["interactive_mode"] = "on";
  make(ClusterCmd);
  ctx->SetProjects({{"prj1", "P1"}});
  ctx->SetProjectName("P1");
  createOption o;
  o.start(*ctx, "cluster");
  auto& opts = *o.Options;
  // Clears stdout and queues the answers, so each check sees only that step's output. It then
  // calls the step with the option, no args and a null command.
  auto ask = [&](common::promptFunc step, const std::string& answers) {
    out.str("");
    feed(answers);
    return step(o, {}, nullptr);
  };

  on("GET", "/projects/prj1/pg-types", R"({"data":[{"pgTypeId":"ozyr","pgTypeName":"Ozyr"}]})");
  // The menu lists 9.6, 16, 15, 14, which matches descending text order, so answer 1 stores 9.6.
  on("GET", "/projects/prj1/pg-versions",
     R"({"data":[{"pgVersionId":"14","pgVersionName":"14"},{"pgVersionId":"16","pgVersionName":"16"},)"
     R"({"pgVersionId":"9.6","pgVersionName":"9.6"},{"pgVersionId":"15","pgVersionName":"15"}]})");
  ASSERT_FALSE(ask(promptPGInfoCreateCluster, "1\n1\n"));
  EXPECT_NE(out.str().find("PostgreSQL version:\n  1) 9.6\n  2) 16\n  3) 15\n  4) 14\n"), std::string::npos)
      << out.str();
  EXPECT_EQ(opts.PostgresType, "ozyr");
  EXPECT_EQ(opts.PostgresVersion, "9.6");

  // With a single architecture, the replica and read-only steps print nothing and leave the option
  // unchanged, even with answers queued.
  opts.ClusterArchitecture = "single";
  ASSERT_FALSE(ask(promptHAReplicas, "1\n"));
  ASSERT_FALSE(ask(promptReadOnlyConnections, "Yes\n"));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(opts.HaStandbyReplicas, "");
  EXPECT_FALSE(opts.ReadOnlyConnections);
  opts.ClusterArchitecture = "ha";
  // Under ha, answer 2 is stored as the text "2".
  ASSERT_FALSE(ask(promptHAReplicas, "2\n"));
  EXPECT_EQ(opts.HaStandbyReplicas, "2");

  opts.Provider = "aws";
  on("GET", "/projects/prj1/cloud-providers/aws/regions",
     R"({"data":[{"regionId":"eu-1","regionName":"EU","status":"active"}]})");
  // A region list with no ACTIVE entry fails the step instead of showing an empty menu.
  EXPECT_EQ(ask(promptRegion, "1\n").message(), "there is no ACTIVE region");

  // An empty name is refused with a message and asked again, and the second line is taken.
  ASSERT_FALSE(ask(promptClusterName, "\ndb2\n"));
  EXPECT_NE(out.str().find("cannot be empty"), std::string::npos) << out.str();
  EXPECT_EQ(opts.ClusterName, "db2");
  // An 11-character password is refused without being echoed, and the 12-character one is kept.
  ASSERT_FALSE(ask(promptClusterPassword, "12345678901\n123456789012\n"));
  EXPECT_NE(out.str().find("Password must be 12 characters or more"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("12345678901"), std::string::npos) << out.str();
  EXPECT_EQ(opts.Password, "123456789012");

  // With interactive_mode off, the steps print nothing and keep the values set earlier.
  props["interactive_mode"] = "off";
  ASSERT_FALSE(ask(promptClusterName, "other\n"));
  ASSERT_FALSE(ask(promptHAReplicas, "1\n"));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(opts.ClusterName, "db2");
  EXPECT_EQ(opts.HaStandbyReplicas, "2");
}

// Checks that each group's subcommands follow the listed relative order, while a group may lack
// some entries. It also checks which command owns the rc alias when restore and resume both exist.
TEST_F(CreateCommands, GroupsKeepTheirOrderAndAliases) {
  const std::vector<std::string> clusterOrder = {"create",
                                                 "delete",
                                                 "update",
                                                 "restore",
                                                 "resume",
                                                 "pause",
                                                 "show",
                                                 "show-connection",
                                                 "show-monitoring-urls",
                                                 "show-architectures",
                                                 "get-maintenance-window",
                                                 "set-maintenance-window"};
  const std::vector<std::string> analyticsOrder = {"create",
                                                   "restore",
                                                   "delete",
                                                   "update",
                                                   "pause",
                                                   "resume",
                                                   "show",
                                                   "show-connection",
                                                   "show-monitoring-urls",
                                                   "get-maintenance-window",
                                                   "set-maintenance-window"};
  for (auto [group, order] : {std::pair{&ClusterCmd, clusterOrder}, std::pair{&AnalyticalClusterCmd, analyticsOrder}}) {
    make(group);
    auto& g = *root->Commands().front();
    size_t at = 0;
    // Searching from at onward fails on a child that is out of order or not listed. Moving at past
    // the match also rejects a repeated name.
    for (const auto& child : g.Commands()) {
      auto it = std::find(order.begin() + at, order.end(), child->Name());
      ASSERT_NE(it, order.end()) << g.Name() << " " << child->Name();
      at = it - order.begin() + 1;
    }
    // "rc" belongs to whichever of restore and resume the group adds first that declares it.
    if (g.Find({"restore"}).cmd != &g && g.Find({"resume"}).cmd != &g) {
      EXPECT_EQ(g.Find({"rc"}).cmd->Name(), g.Name() == "cluster" ? "restore" : "resume");
    }
  }
  make(ClusterCmd);
  // The alias cc resolves to create in the cluster group.
  EXPECT_EQ(root->Find({"cluster", "cc"}).cmd->Name(), "create");
}

}  // namespace
}  // namespace skyherd::cmd::cluster
