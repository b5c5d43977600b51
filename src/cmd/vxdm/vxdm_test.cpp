#include "cmd/vxdm/vxdm.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/testing.hpp"
#include "support/command_fixture.hpp"

namespace skyherd::cmd::vxdm {
namespace {

using nlohmann::json;

// A distributed cluster: data groups A (aws, gp3) and B (private, Azure Premium Storage), witness
// group W, and two entries that are no group.
constexpr const char* kCluster = R"({"data":{
  "clusterId":"c-1","clusterName":"dist","clusterType":"cluster","phase":"Cluster in healthy state",
  "privateNetworking":false,"readOnlyConnections":true,
  "provider":{"cloudProviderId":"aws","cloudProviderName":"AWS"},
  "tags":[{"tagId":"t1","tagName":"env","color":"red"},{"tagId":"t2","tagName":"plain"}],
  "groups":[
    {"clusterType":"data_group","groupId":"A","phase":"Cluster in healthy state","privateNetworking":false,
     "allowedIpRanges":[{"cidrBlock":"1.2.3.4/32","description":"office"}],"backupRetentionPeriod":"30d",
     "provider":{"cloudProviderId":"aws","cloudProviderName":"AWS"},
     "region":{"regionId":"us-east-1","regionName":"N. Virginia"},
     "instanceType":{"instanceTypeId":"aws:m5.large","instanceTypeName":"m5.large"},
     "pgType":{"pgTypeId":"ozyr","pgTypeName":"Ozyr"},"pgVersion":{"pgVersionId":"16","pgVersionName":"16"},
     "clusterArchitecture":{"clusterArchitectureId":"vxdm","clusterArchitectureName":"VXDM","nodes":3},
     "storage":{"volumeTypeId":"gp3","volumePropertiesId":"gp3","iops":"3000","size":"32Gi","throughput":"125"},
     "maintenanceWindow":{"isEnabled":true,"startDay":2,"startTime":"10:00"},
     "pgConfig":[{"name":"max_connections","value":"100"}],"cspAuth":false,
     "metricsUrl":"https://metrics/A","logsUrl":"https://logs/A"},
    {"clusterType":"data_group","groupId":"B","phase":"Cluster has been paused","privateNetworking":true,
     "provider":{"cloudProviderId":"aws","cloudProviderName":"AWS"},
     "region":{"regionId":"us-west-2","regionName":"Oregon"},
     "instanceType":{"instanceTypeId":"aws:m5.large","instanceTypeName":"m5.large"},
     "pgType":{"pgTypeId":"ozyr","pgTypeName":"Ozyr"},"pgVersion":{"pgVersionId":"16","pgVersionName":"16"},
     "storage":{"volumeTypeId":"azurepremiumstorage","volumePropertiesId":"P2","iops":"","size":"","throughput":""},
     "maintenanceWindow":{"isEnabled":false},"metricsUrl":"https://metrics/B"},
    {"clusterType":"witness_group","groupId":"W","phase":"Cluster in healthy state",
     "provider":{"cloudProviderId":"azure","cloudProviderName":"Azure"},
     "region":{"regionId":"uksouth","regionName":"UK South"},
     "instanceType":{"instanceTypeId":"azure:D2","instanceTypeName":"D2"},
     "maintenanceWindow":{"isEnabled":true,"startDay":1,"startTime":"18:00"}},
    "not a group",
    {"clusterType":"other","groupId":"X"}
  ]}})";

constexpr const char* kSized =
    R"({"data":{"instanceType":{"instanceTypeId":"w:small","instanceTypeName":"small"},)"
    R"("storage":{"volumeTypeId":"wv","volumePropertiesId":"wp","iops":"1","size":"4Gi","throughput":"2"}}})";

class VxdmCommands : public testing::CommandTest {
 protected:
  // Answers that most tests use; a test need not call them all.
  void SetUp() override {
    CommandTest::SetUp();
    props["context_project"] = "P1";
    on("GET", "/projects",
       R"({"data":[{"projectId":"prj1","projectName":"P1","cloudProviders":[],"clusterCount":0,"userCount":1}]})")
        .optional();
    on("GET", "/projects/prj1/clusters/c-1", kCluster).optional();
    on("GET", "/projects/prj1/deleted-clusters/c-1", kCluster).optional();
    on("GET", "/projects/prj1/cloud-providers/azure/regions",
       R"({"data":[{"regionId":"uksouth"},{"regionId":"westus2"}]})")
        .optional();
    on("GET", "/projects/prj1/cloud-providers/aws/regions", R"({"data":[{"regionId":"ap-south-1"}]})").optional();
    on("PUT", "/projects/prj1/utils/calculate-witness-group-params", kSized).optional();
    on("POST", "/projects/prj1/clusters", R"({"data":{"clusterId":"c-new"}})").optional();
    on("PATCH", "/projects/prj1/clusters/c-1", R"({"data":{"clusterId":"c-1"}})", 202).optional();
    on("POST", "/projects/prj1/clusters/c-1/restore", R"({"data":{"clusterId":"c-restored"}})").optional();
    on("POST", "/projects/prj1/deleted-clusters/c-1/restore", R"({"data":{"clusterId":"c-undeleted"}})").optional();
  }

  std::string file(const std::string& yaml, const std::string& name = "c.yaml") {
    core::testing::writeFile(files / name, yaml);
    return files / name;
  }
  // Runs one file command with --yes.
  errors::Error runFile(const std::string& command, const std::string& yaml, std::vector<std::string> extra = {}) {
    build(VXDMCmd);
    std::vector<std::string> args{"vxdm", command, "--config-file", file(yaml), "--yes"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(args);
  }
  // The requests that change something (the witness sizing, a PUT, changes nothing).
  std::vector<Sent> changes() const {
    std::vector<Sent> list;
    for (auto& s : sent())
      if (s.method != "GET" && !s.path.ends_with("/calculate-witness-group-params")) list.push_back(s);
    return list;
  }
  // The body of the one change request, its group list in a fixed order.
  json changedBody() {
    auto list = changes();
    EXPECT_EQ(list.size(), 1u);
    if (list.size() != 1) return nullptr;
    return normalized(json::parse(list[0].body));
  }
  static json normalized(json body) {
    if (body.contains("groups") && body["groups"].is_array())
      std::sort(body["groups"].begin(), body["groups"].end(),
                [](const json& a, const json& b) { return a.dump() < b.dump(); });
    return body;
  }
  // The requests since build(), each as "METHOD path".
  std::vector<std::string> calls() {
    std::vector<std::string> list;
    for (const auto& s : sent())
      if (s.path != "/projects") list.push_back(s.method + " " + s.path);
    return list;
  }

  core::testing::TempDir files;
};

// ---- group and help

TEST_F(VxdmCommands, HelpListsTheSubCommandsInOrderAndTheFileSamples) {
  build(VXDMCmd);
  ASSERT_FALSE(run({"vxdm", "--help"}));
  std::string help = out.str();
  size_t at = 0;
  for (const char* name : {"create", "update", "delete", "restore", "pause", "resume", "show", "add-group",
                           "delete-group", "show-group-monitoring-urls", "show-group-connection"}) {
    auto found = help.find(std::string("\n  ") + name + " ", at);
    ASSERT_NE(found, std::string::npos) << name << "\n" << help;
    at = found + 1;
  }
  struct Case {
    std::string command, sampleLine;
  } cases[] = {{"create", "provider: azure"},
               {"update", "# clusterId and groupId are mandatory fields."},
               {"restore", "- sourceGroupId: p-*****"},
               {"add-group", "region: ap-south-1"}};
  for (const auto& c : cases) {
    build(VXDMCmd);
    ASSERT_FALSE(run({"vxdm", c.command, "--help"}));
    EXPECT_NE(out.str().find(c.sampleLine), std::string::npos) << c.command;
    EXPECT_NE(out.str().find("use 'vxdm " + c.command + " --help' to check the config file specification."),
              std::string::npos)
        << c.command;
  }
  build(VXDMCmd);
  ASSERT_FALSE(run({"vxdm", "cc", "--help"}));
  EXPECT_NE(out.str().find("Aliases:\n  create, cc"), std::string::npos) << out.str();
}

TEST_F(VxdmCommands, EveryCommandRefusesArguments) {
  for (const char* command : {"create", "update", "delete", "restore", "pause", "resume", "show", "add-group",
                              "delete-group", "show-group-monitoring-urls", "show-group-connection"}) {
    build(VXDMCmd);
    EXPECT_TRUE(run({"vxdm", command, "extra"})) << command;
    EXPECT_TRUE(sent().empty()) << command;
  }
}

// ---- create

constexpr const char* kCreateFile = R"(
ClusterName: my-cluster
password: twelve-chars!
postgresType: ozyr
postgresVersion: 16
provider: azure
dataNodes: 3
tags:
  - name: tag1
    color: blue
  - name: tag2
DATAGROUPS:
  - region: westus2
    instanceType: azure:E2
    volumeType: azurepremiumstorage
    volumeProperties: P1
    networking: Public
    allowIpRangeMap:
      - cidr: 9.9.9.9/28
        description: App A
    pgConfigMap:
      work_mem: 64
      application_name: app
    backupRetentionPeriod: 30d
    customMaintenanceWindow:
      maintenanceStartTime: "15:00"
      maintenanceStartDay: Monday
    unknownKey: ignored
  - region: eastus
    instanceType: azure:E4
    volumeType: ultradisk
    volumePropertySize: 64Gi
    volumePropertyIOPS: 1000
    networking: private
    backupRetentionPeriod: 2w
    iamAuthentication: true
    customMaintenanceWindow:
      isEnabled: false
witnessGroups:
  - region: uksouth
  - provider: aws
    region: ap-south-1
    customMaintenanceWindow:
      maintenanceStartTime: "19:00"
      maintenanceStartDay: FRIDAY
)";

TEST_F(VxdmCommands, CreateSendsEveryGroupOfTheFile) {
  ASSERT_FALSE(runFile("create", kCreateFile));
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "GET /projects/prj1/cloud-providers/azure/regions",
                         "PUT /projects/prj1/utils/calculate-witness-group-params",
                         "GET /projects/prj1/cloud-providers/aws/regions",
                         "PUT /projects/prj1/utils/calculate-witness-group-params",
                         "POST /projects/prj1/clusters",
                     }));
  auto sizing = sent();
  std::vector<std::string> sized;
  for (const auto& s : sizing)
    if (s.method == "PUT") sized.push_back(s.body);
  ASSERT_EQ(sized.size(), 2u);
  EXPECT_EQ(json::parse(sized[0]),
            json::parse(R"({"provider":{"cloudProviderId":"azure"},"region":{"regionId":"uksouth"}})"));
  EXPECT_EQ(json::parse(sized[1]),
            json::parse(R"({"provider":{"cloudProviderId":"aws"},"region":{"regionId":"ap-south-1"}})"));

  json want = json::parse(R"({
    "clusterName":"my-cluster","clusterType":"cluster","password":"twelve-chars!",
    "tags":[{"color":"blue","tagName":"tag1"},{"color":"","tagName":"tag2"}],
    "groups":[
      {"allowedIpRanges":[{"cidrBlock":"9.9.9.9/28","description":"App A"}],"backupRetentionPeriod":"30d",
       "clusterArchitecture":{"clusterArchitectureId":"vxdm","nodes":3},"clusterType":"data_group","cspAuth":false,
       "instanceType":{"instanceTypeId":"azure:E2"},
       "maintenanceWindow":{"isEnabled":true,"startDay":1,"startTime":"15:00"},
       "pgConfig":[{"name":"application_name","value":"app"},{"name":"work_mem","value":"64"}],
       "pgType":{"pgTypeId":"ozyr"},"pgVersion":{"pgVersionId":"16"},"privateNetworking":false,
       "provider":{"cloudProviderId":"azure"},"region":{"regionId":"westus2"},
       "storage":{"volumePropertiesId":"P1","volumeTypeId":"azurepremiumstorage"}},
      {"allowedIpRanges":[],"backupRetentionPeriod":"2w",
       "clusterArchitecture":{"clusterArchitectureId":"vxdm","nodes":3},"clusterType":"data_group","cspAuth":true,
       "instanceType":{"instanceTypeId":"azure:E4"},
       "maintenanceWindow":{"isEnabled":false,"startDay":0,"startTime":""},
       "pgConfig":[],"pgType":{"pgTypeId":"ozyr"},"pgVersion":{"pgVersionId":"16"},"privateNetworking":true,
       "provider":{"cloudProviderId":"azure"},"region":{"regionId":"eastus"},
       "storage":{"iops":"1000","size":"64Gi","volumePropertiesId":"ultradisk","volumeTypeId":"ultradisk"}},
      {"clusterArchitecture":{"clusterArchitectureId":"vxdm","nodes":3},"clusterType":"witness_group",
       "instanceType":{"instanceTypeId":"w:small"},"provider":{"cloudProviderId":"azure"},"region":{"regionId":"uksouth"},
       "storage":{"iops":"1","size":"4Gi","throughput":"2","volumePropertiesId":"wp","volumeTypeId":"wv"}},
      {"clusterArchitecture":{"clusterArchitectureId":"vxdm","nodes":3},"clusterType":"witness_group",
       "instanceType":{"instanceTypeId":"w:small"},"provider":{"cloudProviderId":"aws"},"region":{"regionId":"ap-south-1"},
       "maintenanceWindow":{"isEnabled":true,"startDay":5,"startTime":"19:00"},
       "storage":{"iops":"1","size":"4Gi","throughput":"2","volumePropertiesId":"wp","volumeTypeId":"wv"}}
    ]})");
  auto body = json::parse(changes().at(0).body);
  EXPECT_EQ(body, want) << body.dump(1);  // create keeps the file's order
  EXPECT_EQ(err.str(),
            "Create Cluster operation has started\nCluster ID is \"c-new\"\n"
            "To check current state, run: skyherd vxdm show --id c-new\n"
            "To take advantage of all the features distributed high availability powered by NRVL Vexorium offers, "
            "check out the VXDM CLI documentation at: \n https://docs.skyherd.example/vxdm/cli/install\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(VxdmCommands, CreateForHostedProvidersFetchesWhatTheFileLeavesOut) {
  on("GET", "/projects/prj1/cloud-providers/hsky:aws/regions/r1/pe-allowed-principal-ids", R"({"data":["p-1"]})");
  on("GET", "/projects/prj1/cloud-providers/hsky:gcp/regions/r1/pe-allowed-principal-ids", R"({"data":[]})");
  on("GET", "/projects/prj1/cloud-providers/hsky:gcp/regions/r2/service-account-ids", R"({"data":[]})");
  const std::string groups = R"(
dataGroups:
  - {region: r1, instanceType: i, volumeType: gp3, networking: public, backupRetentionPeriod: 7d, serviceAccountIds: [listed]}
  - {region: r2, instanceType: i, volumeType: gp3, networking: public, backupRetentionPeriod: 7d, cspSubscriptionIds: [s-1]}
witnessGroups: []
)";
  const std::string head = "clusterName: c\npassword: twelve-chars!\npostgresType: ozyr\npostgresVersion: '16'\n";
  struct Case {
    std::string provider;
    std::vector<std::string> fetched;
    json principals1, accounts1, principals2, accounts2;  // null: left out
  } cases[] = {
      {"hsky:aws",
       {"GET /projects/prj1/cloud-providers/hsky:aws/regions/r1/pe-allowed-principal-ids"},
       json::array({"p-1"}),
       nullptr,
       json::array({"s-1"}),
       nullptr},
      {"hsky:gcp",
       {"GET /projects/prj1/cloud-providers/hsky:gcp/regions/r1/pe-allowed-principal-ids",
        "GET /projects/prj1/cloud-providers/hsky:gcp/regions/r2/service-account-ids"},
       nullptr,
       json::array({"listed"}),
       json::array({"s-1"}),
       nullptr},  // empty answers leave the keys out
      {"aws", {}, nullptr, nullptr, nullptr, nullptr},
  };
  for (auto& c : cases) {
    ASSERT_FALSE(runFile("create", head + "provider: " + c.provider + "\n" + groups)) << c.provider;
    auto list = calls();
    list.pop_back();  // the create request
    EXPECT_EQ(list, c.fetched) << c.provider;
    auto body = json::parse(changes().at(0).body);
    const auto& g1 = body["groups"][0];
    const auto& g2 = body["groups"][1];
    EXPECT_EQ(g1["storage"], json::parse(R"({"volumePropertiesId":"gp3","volumeTypeId":"gp3"})"));
    EXPECT_EQ(g1.value("peAllowedPrincipalIds", json()), c.principals1) << c.provider;
    EXPECT_EQ(g1.value("serviceAccountIds", json()), c.accounts1) << c.provider;
    EXPECT_EQ(g2.value("peAllowedPrincipalIds", json()), c.principals2) << c.provider;
    EXPECT_EQ(g2.value("serviceAccountIds", json()), c.accounts2) << c.provider;
    EXPECT_EQ(body["groups"].size(), 2u);
  }
}

TEST_F(VxdmCommands, FileCommandsRefuseBadFilesBeforeAnyChange) {
  const std::string create =
      "clusterName: c\npassword: twelve-chars!\npostgresType: ozyr\npostgresVersion: '16'\n"
      "provider: azure\n";
  // A data group without its volume type and networking, which each case gives.
  const std::string group = "  - {region: westus2, instanceType: i, backupRetentionPeriod: 7d";
  struct Case {
    std::string name, command, yaml, fileName, message;
  } cases[] = {
      {"rules in field order", "create",
       "password: short\npostgresType: ozyr\npostgresVersion: '1'\nprovider: a\n"
       "dataGroups: []\n",
       "c.yaml",
       "validation error: field validation for 'clusterName' is failed, this field is required\n"
       "field validation for 'password' is failed, should greater than or equal to 12\n"},
      {"data groups required", "create", create, "c.yaml",
       "validation error: field validation for 'dataGroups' is failed, this field is required\n"},
      {"extension after the read", "create", create + "dataGroups: []\n", "c.yml",
       "unsupported config file extension. Only YAML file extension supported"},
      {"networking", "create", create + "dataGroups:\n" + group + ", volumeType: gp3, networking: Intranet}\n",
       "c.yaml", "Invalid value for network setting \"Intranet\", please choose from \"private\" or \"public\""},
      {"private with allow list", "create",
       create + "dataGroups:\n" + group + ", volumeType: gp3, networking: PRIVATE, allowIpRangeMap: []}\n", "c.yaml",
       "Invalid config, IP Allowlists is only applicable to public networking"},
      {"retention period required", "create",
       create + "dataGroups:\n  - {region: w, instanceType: i, volumeType: gp3, networking: public}\n", "c.yaml",
       "Invalid backup retention period \"\", the retention period must be between 1-180 days or 1-25 weeks or 1-6 "
       "months. Using strings like '7d' or '2w' or '3m' to specify days, weeks and months respectively."},
      {"volume", "create",
       create + "dataGroups:\n" + group +
           ", networking: public, volumeType: azurepremiumstorage, volumePropertyIOPS: 5}\n",
       "c.yaml", "Invalid config, the volume type 'azurepremiumstorage' does not support custom volume properties"},
      {"unknown day", "create",
       create + "dataGroups:\n" + group +
           ", volumeType: gp3, networking: public, customMaintenanceWindow: {maintenanceStartDay: fryday}}\n",
       "c.yaml", "data group 1: invalid start day for custom maintenance window: fryday"},
      {"short day of a witness group", "create",
       create + "dataGroups: []\nwitnessGroups:\n  - {region: uksouth, customMaintenanceWindow: {maintenanceStartDay: "
                "Mon}}\n",
       "c.yaml", "witness group 1: invalid start day for custom maintenance window: Mon"},
      {"wrong kind", "create", create + "dataGroups: text\n", "c.yaml", ""},
      {"hosted data group without region", "create",
       "clusterName: c\npassword: twelve-chars!\npostgresType: ozyr\npostgresVersion: '16'\nprovider: hsky:aws\n"
       "dataGroups:\n  - {instanceType: i, volumeType: gp3, networking: public, backupRetentionPeriod: 7d}\n",
       "c.yaml", "invalid value \"\" for region of data group 1: an id cannot be empty, \".\" or \"..\""},
      {"empty witness provider", "create", create + "dataGroups: []\nwitnessGroups: [{provider: '', region: r}]\n",
       "c.yaml", "invalid value \"\" for provider of witness group 1: an id cannot be empty, \".\" or \"..\""},
      {"add-group rules", "add-group", "password: twelve-chars!\n", "c.yaml",
       "validation error: field validation for 'clusterId' is failed, this field is required\n"},
      {"add-group cluster id", "add-group", "clusterId: '..'\npassword: twelve-chars!\n", "c.yaml",
       "invalid value \"..\" for clusterId: an id cannot be empty, \".\" or \"..\""},
      {"restore password", "restore", "clusterId: c-1\ndataGroups: [{sourceGroupId: A}]\n", "c.yaml",
       "validation error: field validation for 'password' is failed, should greater than or equal to 12\n"},
      {"restore source group id", "restore",
       "clusterId: c-1\npassword: twelve-chars!\ndataGroups: [{sourceGroupId: .}]\n", "c.yaml",
       "invalid value \".\" for sourceGroupId of data group 1: an id cannot be empty, \".\" or \"..\""},
  };
  for (const auto& c : cases) {
    build(VXDMCmd);
    auto err = run({"vxdm", c.command, "-F", file(c.yaml, c.fileName), "-y"});
    ASSERT_TRUE(err) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(err.message(), c.message) << c.name;
    }
    EXPECT_TRUE(calls().empty()) << c.name;
  }

  build(VXDMCmd);
  auto err = run({"vxdm", "create", "-F", files / "none.yaml", "-y"});
  EXPECT_EQ(err.message(), "File \"" + files / "none.yaml" + "\" does not exist");
  build(VXDMCmd);
  EXPECT_EQ(run({"vxdm", "create"}).message(), "required flag(s) \"config-file\" needs to be specified");
  props["interactive_mode"] = "on";
  build(VXDMCmd);
  EXPECT_EQ(run({"vxdm", "update"}).message(), "required flag(s) \"config-file\" needs to be specified");
}

TEST_F(VxdmCommands, CreateRegionCheckAndDeclineSendNoCreate) {
  const std::string head =
      "clusterName: c\npassword: twelve-chars!\npostgresType: ozyr\npostgresVersion: '16'\n"
      "provider: azure\ndataGroups: []\n";
  struct Case {
    std::string witness, message;
  } cases[] = {
      {"  - region: WestUS2\n", "the region WestUS2 is not in the supported list of azure provider"},
      {"  - provider: aws\n", "the region  is not in the supported list of aws provider"},
  };
  for (const auto& c : cases) {
    auto err = runFile("create", head + "witnessGroups:\n" + c.witness);
    EXPECT_EQ(err.message(), c.message);
    EXPECT_TRUE(changes().empty());
  }

  build(VXDMCmd);
  feed("n\n");
  ASSERT_FALSE(run({"vxdm", "create", "-F", file(head + "witnessGroups:\n  - region: uksouth\n")}));
  EXPECT_EQ(out.str(), "Are you sure you want to Create Cluster \"c\"? [y/N]: ");
  EXPECT_EQ(err.str(), "Create Cluster operation is canceled\n");
  EXPECT_EQ(calls(), (std::vector<std::string>{"GET /projects/prj1/cloud-providers/azure/regions",
                                               "PUT /projects/prj1/utils/calculate-witness-group-params"}));
}

// ---- add-group

TEST_F(VxdmCommands, AddGroupRepeatsTheClusterAndBuildsTheNewGroups) {
  ASSERT_FALSE(runFile("add-group", R"(
clusterId: c-1
password: twelve-chars!
dataGroups:
  - {region: eu-west-1, instanceType: aws:m5, volumeType: gp3, networking: public, backupRetentionPeriod: 1m}
witnessGroups:
  - region: ap-south-1
)"));
  EXPECT_EQ(calls(),
            (std::vector<std::string>{
                "GET /projects/prj1/clusters/c-1", "PUT /projects/prj1/utils/calculate-witness-group-params",
                "GET /projects/prj1/cloud-providers/aws/regions",
                "PUT /projects/prj1/utils/calculate-witness-group-params", "PATCH /projects/prj1/clusters/c-1"}));
  EXPECT_EQ(json::parse(sent()[2].body),
            json::parse(R"({"provider":{"cloudProviderId":"azure"},"region":{"regionId":"uksouth"}})"));
  const json storage =
      json::parse(R"({"iops":"1","size":"4Gi","throughput":"2","volumePropertiesId":"wp","volumeTypeId":"wv"})");
  json want = {{"clusterType", "cluster"},
               {"password", "twelve-chars!"},
               {"groups",
                {{{"clusterType", "data_group"}, {"groupId", "A"}},
                 {{"clusterType", "data_group"}, {"groupId", "B"}},
                 json::parse(R"({"allowedIpRanges":[],"backupRetentionPeriod":"1m",
          "clusterArchitecture":{"clusterArchitectureId":"vxdm","nodes":3},"clusterType":"data_group","cspAuth":false,
          "instanceType":{"instanceTypeId":"aws:m5"},"maintenanceWindow":{"isEnabled":true,"startDay":0,"startTime":""},
          "pgConfig":[],"pgType":{"pgTypeId":"ozyr"},"pgVersion":{"pgVersionId":"16"},"privateNetworking":false,
          "provider":{"cloudProviderId":"aws"},"region":{"regionId":"eu-west-1"},
          "storage":{"volumePropertiesId":"","volumeTypeId":"gp3"}})"),
                 {{"clusterArchitecture", {{"clusterArchitectureId", "vxdm"}, {"nodes", 3}}},
                  {"clusterType", "witness_group"},
                  {"groupId", "W"},
                  {"instanceType", {{"instanceTypeId", "w:small"}}},
                  {"storage", storage}},
                 {{"clusterArchitecture", {{"clusterArchitectureId", "vxdm"}, {"nodes", 3}}},
                  {"clusterType", "witness_group"},
                  {"instanceType", {{"instanceTypeId", "w:small"}}},
                  {"provider", {{"cloudProviderId", "aws"}}},
                  {"region", {{"regionId", "ap-south-1"}}},
                  {"storage", storage}}}}};
  EXPECT_EQ(changedBody(), normalized(want)) << changedBody().dump(1);
  EXPECT_EQ(err.str(), "State change add group operation has started\nCluster ID is \"c-1\"\n");

  on("GET", "/projects/prj1/clusters/c-2", R"({"data":{"clusterId":"c-2","groups":[]}})");
  EXPECT_EQ(runFile("add-group", "clusterId: c-2\npassword: twelve-chars!\n").message(),
            "cluster \"c-2\" has no data group to take the new groups' settings from");
  EXPECT_TRUE(changes().empty());
}

// ---- update

TEST_F(VxdmCommands, UpdateSendsOnlyWhatTheFileChanges) {
  const json a = {{"clusterType", "data_group"}, {"groupId", "A"}};
  const json b = {{"clusterType", "data_group"}, {"groupId", "B"}};
  const json w = {{"clusterType", "witness_group"}, {"groupId", "W"}};
  auto with = [](json g, const json& members) {
    g.update(members);
    return g;
  };
  struct Case {
    std::string name, yaml;
    json want;
  } cases[] = {
      {"id only", "clusterId: c-1\n", {{"clusterType", "cluster"}, {"groups", {a, b, w}}}},
      {"rename and instance",
       "clusterId: c-1\nclusterName: new\ndataGroups:\n  - {groupId: B, instanceType: big}\n",
       {{"clusterName", "new"},
        {"clusterType", "cluster"},
        {"groups", {a, with(b, {{"instanceType", {{"instanceTypeId", "big"}}}}), w}}}},
      {"size on gp3 keeps the current iops",
       "clusterId: c-1\ndataGroups:\n  - {groupId: A, volumePropertySize: 64Gi}\n",
       {{"clusterType", "cluster"},
        {"groups",
         {with(a, {{"storage",
                    {{"iops", "3000"}, {"size", "64Gi"}, {"volumePropertiesId", "gp3"}, {"volumeTypeId", "gp3"}}}}),
          b, w}}}},
      {"properties on premium storage",
       "clusterId: c-1\ndataGroups:\n  - {groupId: B, volumeProperties: P3}\n",
       {{"clusterType", "cluster"},
        {"groups",
         {a, with(b, {{"storage", {{"volumePropertiesId", "P3"}, {"volumeTypeId", "azurepremiumstorage"}}}}), w}}}},
      {"window time keeps the day; nodes only in listed groups; tags emptied",
       "clusterId: c-1\ndataNodes: 2\ntags: []\ndataGroups:\n"
       "  - {groupId: A, customMaintenanceWindow: {maintenanceStartTime: '04:00'}}\n",
       {{"clusterType", "cluster"},
        {"tags", nullptr},
        {"groups",
         {with(a, {{"maintenanceWindow", {{"isEnabled", true}, {"startDay", 2}, {"startTime", "04:00"}}},
                   {"clusterArchitecture", {{"clusterArchitectureId", "vxdm"}, {"nodes", 2}}}}),
          b, w}}}},
      {"disabled window, day in capitals",
       "clusterId: c-1\ndataGroups:\n"
       "  - {groupId: A, customMaintenanceWindow: {isEnabled: false, maintenanceStartDay: SATURDAY}}\n",
       {{"clusterType", "cluster"},
        {"groups",
         {with(a, {{"maintenanceWindow", {{"isEnabled", false}, {"startDay", 6}, {"startTime", "10:00"}}}}), b, w}}}},
      {"switches, lists and password",
       "clusterId: c-1\npassword: twelve-chars!\ntags: [{name: t}]\ndataGroups:\n"
       "  - groupId: A\n    networking: Public\n    allowIpRangeMap: []\n    pgConfigMap: {b: 2, a: x}\n"
       "    backupRetentionPeriod: 3m\n    iamAuthentication: false\n    cspSubscriptionIds: [s]\n"
       "    serviceAccountIds: []\n",
       {{"clusterType", "cluster"},
        {"password", "twelve-chars!"},
        {"tags", {{{"color", ""}, {"tagName", "t"}}}},
        {"groups",
         {with(a, {{"privateNetworking", false},
                   {"allowedIpRanges", json::array()},
                   {"pgConfig", {{{"name", "a"}, {"value", "x"}}, {{"name", "b"}, {"value", "2"}}}},
                   {"backupRetentionPeriod", "3m"},
                   {"cspAuth", false},
                   {"peAllowedPrincipalIds", {"s"}},
                   {"serviceAccountIds", json::array()}}),
          b, w}}}},
      {"window time on a group whose window has no day",
       "clusterId: c-1\ndataGroups:\n"
       "  - {groupId: B, customMaintenanceWindow: {maintenanceStartTime: '05:00'}}\n",
       {{"clusterType", "cluster"},
        {"groups", {a, with(b, {{"maintenanceWindow", {{"isEnabled", true}, {"startTime", "05:00"}}}}), w}}}},
      {"public with an allow list on a private group",
       "clusterId: c-1\ndataGroups:\n  - {groupId: B, networking: public, allowIpRangeMap: [{cidr: 8.8.8.8/32, "
       "description: d}]}\n",
       {{"clusterType", "cluster"},
        {"groups",
         {a,
          with(b, {{"privateNetworking", false},
                   {"allowedIpRanges", {{{"cidrBlock", "8.8.8.8/32"}, {"description", "d"}}}}}),
          w}}}},
      {"witness windows need both keys; unknown witness ignored",
       "clusterId: c-1\nwitnessGroups:\n  - {groupId: W, customMaintenanceWindow: {maintenanceStartTime: '01:00', "
       "maintenanceStartDay: sunday}}\n  - {groupId: nope, customMaintenanceWindow: {maintenanceStartTime: '01:00', "
       "maintenanceStartDay: sunday}}\n",
       {{"clusterType", "cluster"},
        {"groups",
         {a, b, with(w, {{"maintenanceWindow", {{"isEnabled", true}, {"startDay", 0}, {"startTime", "01:00"}}}})}}}},
      {"witness entry without a group id ignored",
       "clusterId: c-1\nwitnessGroups:\n  - {groupId: '', customMaintenanceWindow: {maintenanceStartTime: '01:00', "
       "maintenanceStartDay: sunday}}\n  - {customMaintenanceWindow: {maintenanceStartTime: '01:00', "
       "maintenanceStartDay: sunday}}\n",
       {{"clusterType", "cluster"}, {"groups", {a, b, w}}}},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(runFile("update", c.yaml)) << c.name;
    EXPECT_EQ(changedBody(), normalized(c.want)) << c.name << "\n" << changedBody().dump(1);
    EXPECT_EQ(err.str(), "Update Cluster operation has started\nCluster ID is \"c-1\"\n") << c.name;
  }
}

TEST_F(VxdmCommands, UpdateRefusalsComeAfterTheClusterReadAndBeforeTheChange) {
  struct Case {
    std::string yaml, message;
  } cases[] = {
      {"clusterId: c-1\ndataGroups: [{groupId: W}]\n", "Data group of ID 'W' does not exist in cluster groups"},
      {"clusterId: c-1\ndataGroups: [{instanceType: x}]\n", "Data group of ID '' does not exist in cluster groups"},
      {"clusterId: c-1\ndataGroups: [{groupId: A, networking: Private, allowIpRangeMap: []}]\n",
       "Invalid config, IP Allowlists is only applicable to public networking"},
      {"clusterId: c-1\ndataGroups: [{groupId: B, volumePropertyIOPS: '5'}]\n",
       "Invalid config, the volume type 'azurepremiumstorage' does not support custom volume properties"},
      {"clusterId: c-1\ndataGroups: [{groupId: A, backupRetentionPeriod: 200d}]\n",
       "Invalid backup retention period \"200d\", the retention period must be between 1-180 days or 1-25 weeks or 1-6 "
       "months. Using strings like '7d' or '2w' or '3m' to specify days, weeks and months respectively."},
      {"clusterId: c-1\npassword: elevenchars\n", "Password must be 12 characters or more"},
      {"clusterId: c-1\ndataGroups: [{groupId: A, customMaintenanceWindow: {maintenanceStartDay: Mon}}]\n",
       "data group \"A\": invalid start day for custom maintenance window: Mon"},
      {"clusterId: c-1\ndataGroups: [{groupId: A, customMaintenanceWindow: {maintenanceStartDay: \"\\e[2J\"}}]\n",
       "data group \"A\": invalid start day for custom maintenance window: \\x1b[2J"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runFile("update", c.yaml).message(), c.message);
    EXPECT_EQ(calls(), std::vector<std::string>{"GET /projects/prj1/clusters/c-1"}) << c.message;
  }
  build(VXDMCmd);
  EXPECT_EQ(run({"vxdm", "update", "-F", file("clusterId: c-1\n", "c.yaml.bak"), "-y"}).message(),
            "unsupported config file extension. Only YAML file extension supported");
  EXPECT_EQ(calls(), std::vector<std::string>{"GET /projects/prj1/clusters/c-1"});

  build(VXDMCmd);
  feed("n\n");
  ASSERT_FALSE(run({"vxdm", "update", "-F", file("clusterId: c-1\n", "c.YAML")}));
  EXPECT_EQ(out.str(), "Are you sure you want to Update Cluster ? [y/N]: ");
  EXPECT_EQ(err.str(), "Update Cluster operation is canceled\n");
  EXPECT_TRUE(changes().empty());
}

// ---- restore

TEST_F(VxdmCommands, RestoreTakesWhatTheFileLeavesOutFromTheSource) {
  const json sourceA = json::parse(R"({
    "allowedIpRanges":[{"cidrBlock":"1.2.3.4/32","description":"office"}],"backupRetentionPeriod":"30d",
    "clusterArchitecture":{"clusterArchitectureId":"vxdm","nodes":3},"clusterType":"data_group","cspAuth":false,
    "instanceType":{"instanceTypeId":"aws:m5.large"},"maintenanceWindow":{"isEnabled":true,"startDay":2,"startTime":"10:00"},
    "pgConfig":[{"name":"max_connections","value":"100"}],"region":{"regionId":"us-east-1"},"sourceGroupId":"A",
    "storage":{"iops":"3000","size":"32Gi","volumePropertiesId":"gp3","volumeTypeId":"gp3"}})");
  auto with = [](json g, const json& members) {
    g.update(members);
    return g;
  };
  const std::string base = "clusterId: c-1\npassword: twelve-chars!\n";
  struct Case {
    std::string name, yaml;
    std::vector<std::string> extra;
    std::string path;
    json want;
  } cases[] = {
      {"defaults",
       base + "dataGroups: [{sourceGroupId: A}, {sourceGroupId: nope, region: 7}]\n",
       {},
       "/projects/prj1/clusters/c-1/restore",
       {{"clusterName", "dist"},
        {"clusterType", "cluster"},
        {"password", "twelve-chars!"},
        {"tags", {{{"color", "red"}, {"tagName", "env"}}, {{"tagName", "plain"}}}},
        {"groups", {sourceA}}}},
      {"changes",
       base + "clusterName: copy\ndataNodes: 2\ntags: []\ndataGroups:\n  - sourceGroupId: A\n"
              "    volumeType: io2\n    volumePropertyIOPS: '5000'\n    region: eu\n"
              "    customMaintenanceWindow: {maintenanceStartDay: friday}\n"
              "    selectedRestorePointInTime: 2024-05-01T13:30:00+0200\n    iamAuthentication: true\n"
              "    allowIpRangeMap: [{cidr: 5.5.5.5/32}]\n    pgConfigMap: {}\n",
       {"--deleted"},
       "/projects/prj1/deleted-clusters/c-1/restore",
       {{"clusterName", "copy"},
        {"clusterType", "cluster"},
        {"password", "twelve-chars!"},
        {"tags", nullptr},
        {"groups",
         {with(sourceA, {{"clusterArchitecture", {{"clusterArchitectureId", "vxdm"}, {"nodes", 2}}},
                         {"storage",
                          {{"iops", "5000"}, {"size", "32Gi"}, {"volumePropertiesId", "io2"}, {"volumeTypeId", "io2"}}},
                         {"region", {{"regionId", "eu"}}},
                         {"maintenanceWindow", {{"isEnabled", true}, {"startDay", 5}, {"startTime", "10:00"}}},
                         {"selectedRestorePointInTime", "2024-05-01T13:30:00+0200"},
                         {"cspAuth", true},
                         {"allowedIpRanges", {{{"cidrBlock", "5.5.5.5/32"}, {"description", ""}}}},
                         {"pgConfig", json::array()}})}}}},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(runFile("restore", c.yaml, c.extra)) << c.name;
    ASSERT_EQ(changes().size(), 1u) << c.name;
    EXPECT_EQ(changes()[0].path, c.path) << c.name;
    EXPECT_EQ(json::parse(changes()[0].body), c.want) << c.name << "\n" << changes()[0].body;
  }
  EXPECT_EQ(calls().front(), "GET /projects/prj1/deleted-clusters/c-1");
  EXPECT_EQ(err.str(),
            "Restore Cluster operation has started\nCluster ID is \"c-undeleted\"\n"
            "To check current state, run: skyherd vxdm show --id c-undeleted\n");
}

TEST_F(VxdmCommands, RestoreRefusals) {
  const std::string base = "clusterId: c-1\npassword: twelve-chars!\n";
  struct Case {
    std::string yaml, message;
  } cases[] = {
      {base + "dataGroups: []\n", "dataGroups lists no data group to restore"},
      {base + "dataGroups: [{sourceGroupId: W}]\n", "Data group of ID 'W' does not exist in cluster groups"},
      {base + "dataGroups: [{sourceGroupId: B, allowIpRangeMap: []}]\n",
       "Invalid config, IP Allowlists is only applicable to public networking"},
      {base + "dataGroups: [{sourceGroupId: A, selectedRestorePointInTime: '2024-05-01 13:30'}]\n",
       "cannot parse \"2024-05-01 13:30\", expected format is: 'yyyy-mm-ddTHH:MM:SS-0Z00'"},
      {base + "dataGroups: [{sourceGroupId: B, volumePropertySize: 1Ti}]\n",
       "Invalid config, the volume type 'azurepremiumstorage' does not support custom volume properties"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runFile("restore", c.yaml).message(), c.message);
    EXPECT_EQ(calls(), std::vector<std::string>{"GET /projects/prj1/clusters/c-1"}) << c.message;
  }
  build(VXDMCmd);
  feed("n\n");
  ASSERT_FALSE(run({"vxdm", "restore", "-F", file(base + "dataGroups: [{sourceGroupId: A}]\n")}));
  EXPECT_EQ(out.str(), "Are you sure you want to Restore Cluster ? [y/N]: ");
  EXPECT_EQ(err.str(), "Restore Cluster operation is canceled\n");
  EXPECT_TRUE(changes().empty());
}

// ---- delete, pause, resume, delete-group

TEST_F(VxdmCommands, FlagCommandsConfirmCallAndReport) {
  on("DELETE", "/projects/prj1/clusters/c-1", "");
  on("POST", "/projects/prj1/clusters/c-1/pause", R"({"data":{"clusterId":"c-1-paused"}})");
  on("POST", "/projects/prj1/clusters/c-1/resume", R"({"data":{"clusterId":"c-1-resumed"}})");
  struct Case {
    std::vector<std::string> args;
    std::string call, reported;
  } cases[] = {
      {{"delete", "--id", "c-1"},
       "DELETE /projects/prj1/clusters/c-1",
       "Delete Cluster operation succeeded, \"c-1\"\n"},
      {{"pause", "-i", "c-1"},
       "POST /projects/prj1/clusters/c-1/pause",
       "Pause Cluster operation succeeded, \"c-1-paused\"\n"},
      {{"resume", "--id=c-1"},
       "POST /projects/prj1/clusters/c-1/resume",
       "Resume Cluster operation succeeded, \"c-1-resumed\"\n"},
      {{"delete-group", "--id", "c-1", "-g", "A"},
       "PATCH /projects/prj1/clusters/c-1",
       "Delete data-group operation has started\nCluster ID is \"c-1\"\n"},
  };
  for (const auto& c : cases) {
    build(VXDMCmd);
    std::vector<std::string> args{"vxdm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("--yes");
    ASSERT_FALSE(run(args)) << c.args[0];
    EXPECT_EQ(changes().size(), 1u);
    EXPECT_EQ(calls().back(), c.call);
    EXPECT_EQ(err.str(), c.reported);
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_EQ(changedBody(), normalized(json::parse(R"({"clusterType":"cluster","groups":[
      {"clusterType":"data_group","groupId":"B"},{"clusterType":"witness_group","groupId":"W"}]})")));

  struct Decline {
    std::vector<std::string> args;
    std::string question, canceled;
  } declines[] = {
      {{"pause", "--id", "c-1"},
       "Are you sure you want to pause the above cluster ? \"c-1\"? [y/N]: ",
       "Pause Cluster operation is canceled\n"},
      {{"delete", "--id", "c-1"},
       "Are you sure you want to delete the above cluster ? \"c-1\"? [y/N]: ",
       "Delete Cluster operation is canceled\n"},
      {{"resume", "--id", "c-1"},
       "Are you sure you want to resume the above cluster ? \"c-1\"? [y/N]: ",
       "Resume Cluster operation is canceled\n"},
      {{"delete-group", "--id", "c-1", "--group-id", "B"},
       "Are you sure you want to Update Cluster ? [y/N]: ",
       "Update Cluster operation is canceled\n"},
  };
  for (const auto& c : declines) {
    build(VXDMCmd);
    feed("n\n");
    std::vector<std::string> args{"vxdm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_FALSE(run(args)) << c.args[0];
    EXPECT_EQ(out.str(), c.question);
    EXPECT_EQ(err.str(), c.canceled);
    EXPECT_TRUE(changes().empty());
  }
}

TEST_F(VxdmCommands, FlagCommandsRefuseMissingAndUnusableIdsBeforeAnyRequest) {
  props["interactive_mode"] = "on";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"delete"}, "required flag(s) \"id\" needs to be specified"},
      {{"pause", "-y"}, "required flag(s) \"id\" needs to be specified"},
      {{"resume", "--id", ""}, "invalid value \"\" for --id: an id cannot be empty, \".\" or \"..\""},
      {{"delete-group"}, "required flag(s) \"id\", \"group-id\" needs to be specified"},
      {{"delete-group", "-g", "A"}, "required flag(s) \"id\" needs to be specified"},
      {{"delete-group", "-i", "..", "-g", "A"},
       "invalid value \"..\" for --id: an id cannot be empty, \".\" or \"..\""},
      {{"show-group-connection", "-i", "c-1"}, "required flag(s) \"group-id\" needs to be specified"},
      {{"show-group-monitoring-urls", "-i", "c-1", "-g", "."},
       "invalid value \".\" for --group-id: an id cannot be empty, \".\" or \"..\""},
  };
  for (const auto& c : cases) {
    build(VXDMCmd);
    std::vector<std::string> args{"vxdm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args).message(), c.message) << c.args[0];
    EXPECT_TRUE(sent().empty()) << c.args[0];
  }
  build(VXDMCmd);
  EXPECT_EQ(run({"vxdm", "delete-group", "-i", "c-1", "-g", "W", "-y"}).message(),
            "Data group of ID 'W' does not exist in cluster groups");
  EXPECT_TRUE(changes().empty());
}

// ---- show

TEST_F(VxdmCommands, ShowRowsHoldOneLinePerGroup) {
  build(VXDMCmd);
  ASSERT_FALSE(run({"vxdm", "show", "--id", "c-1", "-o", "table"}));
  auto rows = tableRows(out.str());
  ASSERT_GE(rows.size(), 5u) << out.str();
  EXPECT_EQ(rows[0], std::vector<std::string>{"VXDM Clusters (aliases: C=Cluster, G=Group)"});
  EXPECT_EQ(rows[1],
            (std::vector<std::string>{"C ID", "C Name", "C Provider", "C Tags", "G ID", "G type", "G Status",
                                      "G Region", "G Instance Type", "G Postgres Details", "G Maintenance Window"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"c-1", "dist", "AWS", "env", "A", "data group", "Healthy", "N. Virginia",
                                               "m5.large", "Ozyr v16", "Enabled Tuesday 10:00"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"", "", "", "plain", "B", "data group", "Paused", "Oregon", "m5.large",
                                               "Ozyr v16", "Disabled"}));
  EXPECT_EQ(rows[4], (std::vector<std::string>{"", "", "", "", "W", "witness group", "Healthy", "UK South", "D2", "N/A",
                                               "N/A"}));
  EXPECT_EQ(calls(), std::vector<std::string>{"GET /projects/prj1/clusters/c-1"});
}

// Line k of every group column is group k's, whatever the service's values hold: a line feed
// inside a value is shown escaped and starts no line of its own.
TEST_F(VxdmCommands, ShowKeepsEachGroupOnItsLine) {
  on("GET", "/projects/prj1/clusters/c-2", R"({"data":{"clusterId":"c-2","clusterName":"two\nlines",
    "provider":{"cloudProviderName":"AWS"},"tags":[{"tagName":"env\nprod"},{"tagName":"plain"}],
    "groups":[
      {"clusterType":"data_group","groupId":"g1\ng9","phase":"Cluster in healthy state\nSetting up primary",
       "region":{"regionName":"Ohio"},"instanceType":{"instanceTypeName":"m5\nlarge"},
       "pgType":{"pgTypeName":"Ozyr"},"pgVersion":{"pgVersionName":"16"},
       "maintenanceWindow":{"isEnabled":true,"startDay":1,"startTime":"10:00\n11:00"}},
      {"clusterType":"witness_group","groupId":"g2","phase":"Setting up primary",
       "region":{"regionName":"UK\nSouth"},"instanceType":{"instanceTypeName":"D2"}}]}})");
  build(VXDMCmd);
  ASSERT_FALSE(run({"vxdm", "show", "--id", "c-2", "-o", "table"}));
  const auto rows = tableRows(out.str());
  ASSERT_EQ(rows.size(), 5u) << out.str();
  EXPECT_EQ(rows[2], (std::vector<std::string>{"c-2", "two\\x0alines", "AWS", "env\\x0aprod", "g1\\x0ag9", "data group",
                                               "Cluster in healthy state\\x0aSetting up primary", "Ohio",
                                               "m5\\x0alarge", "Ozyr v16", "Enabled Monday 10:00\\x0a11:00"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"", "", "", "plain", "g2", "witness group", "Setting Primary",
                                               "UK\\x0aSouth", "D2", "N/A", "N/A"}));
  EXPECT_EQ(rows[4], std::vector<std::string>(11, ""));  // each group's line ends with a line break
}

TEST_F(VxdmCommands, ShowListsWithTheArchitectureFilterInEveryMode) {
  on("GET", "/projects/prj1/clusters", std::string(R"({"data":[)") + json::parse(kCluster)["data"].dump() + "]}");
  on("GET", "/projects/prj1/deleted-clusters", R"({"error":"none"})", 404);
  build(VXDMCmd);
  ASSERT_FALSE(run({"vxdm", "show", "-o", "json"}));
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[1].query, "clusterArchitectureIds=vxdm");
  auto printed = json::parse(out.str());
  ASSERT_TRUE(printed.is_array());
  EXPECT_EQ(printed[0]["groups"].size(), 5u);  // the clusters as the service sent them
  EXPECT_EQ(printed[0]["clusterId"], "c-1");

  build(VXDMCmd);  // an empty id lists as well
  ASSERT_FALSE(run({"vxdm", "show", "--id", "", "-o", "json"}));
  EXPECT_EQ(calls(), std::vector<std::string>{"GET /projects/prj1/clusters"});
  EXPECT_EQ(json::parse(out.str())[0]["clusterId"], "c-1");

  build(VXDMCmd);
  ASSERT_FALSE(run({"vxdm", "show", "--deleted"}));
  EXPECT_NE(out.str().find("No \"VXDM Clusters (aliases: C=Cluster, G=Group)\" to show."), std::string::npos)
      << out.str();
  EXPECT_EQ(calls(), std::vector<std::string>{"GET /projects/prj1/deleted-clusters"});

  on("GET", "/projects/prj1/clusters/gone", R"({"error":"none"})", 404);
  build(VXDMCmd);
  EXPECT_TRUE(run({"vxdm", "show", "--id", "gone"}));
  build(VXDMCmd);  // no check of its own: the client refuses what cannot name a path
  EXPECT_EQ(run({"vxdm", "show", "--id", ".."}).message(), "path value \"..\" for {clusterId} is not allowed");
  EXPECT_TRUE(calls().empty());
}

// ---- group connection and monitoring

TEST_F(VxdmCommands, GroupConnectionRows) {
  on("GET", "/projects/prj1/clusters/c-1/groups/A/connection",
     R"({"data":{"pgUri":"postgres://rw","readOnlyPgUri":"postgres://ro"}})");
  on("GET", "/projects/prj1/clusters/c-2", R"({"data":{"clusterId":"c-2","readOnlyConnections":false}})");
  on("GET", "/projects/prj1/clusters/c-2/groups/A/connection",
     R"({"data":{"pgUri":"postgres://rw","readOnlyPgUri":"postgres://ro"}})");
  using Rows = std::vector<std::vector<std::string>>;
  struct Case {
    std::vector<std::string> flags;
    Rows rows;
  } cases[] = {
      {{}, {{"Access Type", "Connection String"}, {"read-write", "postgres://rw"}, {"read-only", "postgres://ro"}}},
      {{"--read-only"}, {{"Access Type", "Connection String"}, {"read-only", "postgres://ro"}}},
      {{"-W", "-i", "c-2"}, {{"Access Type", "Connection String"}, {"read-write", "postgres://rw"}}},
      {{"-R", "-i", "c-2"}, {{"Access Type", "Connection String"}, {"read-only", "Disabled"}}},
      {{"--read-only=false"}, {}},
  };
  for (const auto& c : cases) {
    build(VXDMCmd);
    std::vector<std::string> args{"vxdm", "show-group-connection", "-i", "c-1", "-g", "A", "-o", "table"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ASSERT_FALSE(run(args));
    if (c.rows.empty())
      EXPECT_EQ(tableRows(out.str()).size(), 0u) << out.str();
    else
      EXPECT_EQ(tableRows(out.str()), c.rows);
  }
  build(VXDMCmd);
  ASSERT_FALSE(run({"vxdm", "show-group-connection", "-i", "c-1", "-g", "A", "-o", "json"}));
  EXPECT_EQ(json::parse(out.str())["data"]["pgUri"], "postgres://rw");
}

TEST_F(VxdmCommands, GroupMonitoringUrls) {
  using Rows = std::vector<std::vector<std::string>>;
  build(VXDMCmd);
  ASSERT_FALSE(run({"vxdm", "show-group-monitoring-urls", "-i", "c-1", "-g", "A", "-o", "table"}));
  EXPECT_EQ(tableRows(out.str()),
            (Rows{{"URL Type", "URL"}, {"metrics", "https://metrics/A"}, {"logs", "https://logs/A"}}));
  build(VXDMCmd);
  ASSERT_FALSE(run({"vxdm", "show-group-monitoring-urls", "-i", "c-1", "-g", "B", "--metrics", "-o", "table"}));
  EXPECT_EQ(tableRows(out.str()), (Rows{{"URL Type", "URL"}, {"metrics", "https://metrics/B"}}));
  build(VXDMCmd);
  ASSERT_FALSE(run({"vxdm", "show-group-monitoring-urls", "-i", "c-1", "-g", "A", "-o", "json"}));
  EXPECT_EQ(json::parse(out.str())["groupId"], "A");
  build(VXDMCmd);
  EXPECT_EQ(run({"vxdm", "show-group-monitoring-urls", "-i", "c-1", "-g", "W"}).message(),
            "Group ID 'W' not found in cluster 'c-1'");

  // B has no logs address: the monitoring message replaces the table.
  on("GET", "/user-info", R"({"data":{"featureFlags":{"cluster-monitoring-feature-level":"disabled-tab"}}})");
  build(VXDMCmd);
  auto err2 = run({"vxdm", "show-group-monitoring-urls", "-i", "c-1", "-g", "B"});
  ASSERT_FALSE(err2) << err2.message();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "Monitoring & Logging are disabled\n");
}

}  // namespace
}  // namespace skyherd::cmd::vxdm
