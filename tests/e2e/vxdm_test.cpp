// The distributed-cluster (vxdm) commands end to end: the built program with a stored access-key
// credential against the fake service.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/access_key_e2e.hpp"

namespace skyherd::testing {
namespace {

using nlohmann::json;

// Cluster c-1 as the fake service returns it: data groups A and B and witness group W. Only A
// carries full settings; its startDay 0 at 15:00 shows as "Enabled Sunday 15:00" and is copied on
// restore. B has privateNetworking true, so an IP allowlist for it is refused. W's region supplies
// "Ireland" in the table view.
constexpr const char* kDistributedCluster = R"({"data":{"clusterId":"c-1","clusterName":"dist","clusterType":"cluster",
  "phase":"Cluster in healthy state","provider":{"cloudProviderId":"aws","cloudProviderName":"AWS"},
  "groups":[
    {"clusterType":"data_group","groupId":"A","phase":"Cluster in healthy state","privateNetworking":false,
     "provider":{"cloudProviderId":"aws"},"region":{"regionId":"us-east-1","regionName":"N. Virginia"},
     "instanceType":{"instanceTypeId":"aws:m5","instanceTypeName":"m5"},
     "pgType":{"pgTypeId":"ozyr","pgTypeName":"Ozyr"},"pgVersion":{"pgVersionId":"16","pgVersionName":"16"},
     "clusterArchitecture":{"clusterArchitectureId":"vxdm","nodes":2},"backupRetentionPeriod":"7d",
     "storage":{"volumeTypeId":"gp3","volumePropertiesId":"gp3","iops":"3000","size":"32Gi","throughput":"125"},
     "maintenanceWindow":{"isEnabled":true,"startDay":0,"startTime":"15:00"}},
    {"clusterType":"data_group","groupId":"B","phase":"Cluster in healthy state","privateNetworking":true,
     "provider":{"cloudProviderId":"aws"},"region":{"regionId":"us-west-2","regionName":"Oregon"}},
    {"clusterType":"witness_group","groupId":"W","phase":"Cluster in healthy state",
     "provider":{"cloudProviderId":"aws"},"region":{"regionId":"eu-west-1","regionName":"Ireland"}}
  ]}})";

// Every test runs with project A (id prj1) as the context project and the shared answers below, so
// each expected path is under /api/v3/projects/prj1.
class VxdmE2E : public AccessKeyE2E {
 protected:
  void SetUp() override {
    SetUpWithProjects(R"({"data":[{"projectId":"prj1","projectName":"A","clusterCount":1,"userCount":1}]})");
    // Most commands below pass no -P, so they reach prj1 only through this stored context project.
    ASSERT_EQ(run({"config", "set", "context_project", "A"}).status, 0);
    svc.On("GET", "/api/v3/projects/prj1/clusters/c-1", fake::Json(200, kDistributedCluster));
    // The only region listed is eu-west-1, which is the witness region in kCreate.
    svc.On("GET", "/api/v3/projects/prj1/cloud-providers/aws/regions",
           fake::Json(200, R"({"data":[{"regionId":"eu-west-1"}]})"));
    // The witness group's instance type w:1 and this storage come from here. CreateFromAFile
    // expects them in the created witness group, and add-group expects them on W.
    svc.On("PUT", "/api/v3/projects/prj1/utils/calculate-witness-group-params",
           fake::Json(200, R"({"data":{"instanceType":{"instanceTypeId":"w:1"},"storage":{"volumeTypeId":"v",)"
                           R"("volumePropertiesId":"p","iops":"","size":"4Gi","throughput":""}}})"));
    svc.On("POST", "/api/v3/projects/prj1/clusters", fake::Json(200, R"({"data":{"clusterId":"c-new"}})"));
    // The PATCH target is shared by update, delete-group and add-group, so one test can count all
    // three of their requests together.
    svc.On("PATCH", "/api/v3/projects/prj1/clusters/c-1", fake::Json(202, R"({"data":{"clusterId":"c-1"}})"));
  }
  // The name's extension matters: a .yml file is refused. The temporary ofstream is flushed and
  // closed at the end of the statement, so the file is complete before its path is returned.
  std::string file(const std::string& name, const std::string& yaml) {
    std::string path = home.path() + "/" + name;
    std::ofstream(path) << yaml;
    return path;
  }
  // Lists each write in the order the service received it, as "METHOD path". An empty list proves
  // that no request changed anything.
  std::vector<std::string> changes() const {
    std::vector<std::string> list;
    for (const auto& r : svc.Requests())
      if (r.method != "GET") list.push_back(r.method + " " + r.path);
    return list;
  }
  // nlohmann::json's default objects keep keys sorted, so dump() gives one text per value. Sorting
  // by it makes the comparison ignore the order in which the program sends groups. The body is
  // taken by value, so the caller's copy is left unsorted.
  static json groupsAsSet(json body) {
    std::sort(body["groups"].begin(), body["groups"].end(),
              [](const json& a, const json& b) { return a.dump() < b.dump(); });
    return body;
  }
};

// A single data group and a witness group that names only a region. The witness group's instance
// type and storage come from calculate-witness-group-params, and Wednesday is sent as startDay 3.
constexpr const char* kCreate = R"(clusterName: e2e
password: twelve-chars!
postgresType: ozyr
postgresVersion: 16
provider: aws
dataNodes: 2
dataGroups:
  - region: us-east-1
    instanceType: aws:m5
    volumeType: gp3
    networking: public
    backupRetentionPeriod: 7d
    customMaintenanceWindow: {maintenanceStartTime: "03:00", maintenanceStartDay: Wednesday}
witnessGroups:
  - region: eu-west-1
)";

TEST_F(VxdmE2E, CreateFromAFile) {
  auto r = run({"vxdm", "create", "-F", file("c.yaml", kCreate), "-y", "-P", "A"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Standard output stays empty. The progress messages go to standard error, and rfind(..., 0) ==
  // 0 checks them as a prefix.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("Create Cluster operation has started\nCluster ID is \"c-new\"\n"
                        "To check current state, run: skyherd vxdm show --id c-new\n",
                        0),
            0u)
      << r.err;
  auto created = requests("POST", "/api/v3/projects/prj1/clusters");
  ASSERT_EQ(created.size(), 1u);
  auto body = json::parse(created[0].body);
  ASSERT_EQ(body["groups"].size(), 2u);
  EXPECT_EQ(body["groups"][0]["maintenanceWindow"],
            json::parse(R"({"isEnabled":true,"startDay":3,"startTime":"03:00"})"));
  // Only the volume ids are sent; the absent iops, size and throughput are left out instead of
  // being sent empty.
  EXPECT_EQ(body["groups"][0]["storage"], json::parse(R"({"volumePropertiesId":"gp3","volumeTypeId":"gp3"})"));
  EXPECT_EQ(body["groups"][1]["instanceType"], json::parse(R"({"instanceTypeId":"w:1"})"));
  // The key must be present as null, not missing.
  ASSERT_TRUE(body.contains("tags"));
  EXPECT_EQ(body["tags"], nullptr);  // sent, empty
}

// Every file is written while the array is built, before any run. Each case must fail with exactly
// this standard error, and no write may reach the service.
TEST_F(VxdmE2E, FileCommandsRefuseBeforeAnyChange) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"vxdm", "create"}, "required flag(s) \"config-file\" needs to be specified\n"},
      {{"vxdm", "create", "-F", file("c.yml", kCreate), "-y"},
       "unsupported config file extension. Only YAML file extension supported\n"},
      {{"vxdm", "create", "-F", home.path() + "/missing.yaml", "-y"},
       "File \"" + home.path() + "/missing.yaml\" does not exist\n"},
      {{"vxdm", "create", "-F",
        file("bad-day.yaml", std::string(kCreate) + "    customMaintenanceWindow: {maintenanceStartDay: fryday}\n"),
        "-y"},
       "witness group 1: invalid start day for custom maintenance window: fryday\n"},
      {{"vxdm", "update", "-F", file("u.yaml", "clusterId: c-1\ndataGroups: [{groupId: W}]\n"), "-y"},
       "Data group of ID 'W' does not exist in cluster groups\n"},
      {{"vxdm", "update", "-F", file("u2.yaml", "clusterId: c-1\ndataGroups: [{instanceType: big}]\n"), "-y"},
       "Data group of ID '' does not exist in cluster groups\n"},
      {{"vxdm", "add-group", "-F", file("a.yaml", "clusterId: c-1\npassword: short\n"), "-y"},
       "validation error: field validation for 'password' is failed, should greater than or equal to 12\n\n"},
      {{"vxdm", "restore", "-F",
        file("r.yaml",
             "clusterId: c-1\npassword: twelve-chars!\ndataGroups: [{sourceGroupId: B, allowIpRangeMap: []}]\n"),
        "-y"},
       "Invalid config, IP Allowlists is only applicable to public networking\n"},
  };
  // c.args[1] names the subcommand in a failure message.
  for (const auto& c : cases) {
    auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
  EXPECT_TRUE(changes().empty());
}

// Each PATCH carries every group of the cluster as the service last returned it, including groups
// the file does not mention, which appear with only their type and id.
TEST_F(VxdmE2E, UpdateAddGroupAndDeleteGroupSendEveryGroup) {
  // a witness entry without a group id is ignored like an unknown one
  auto r = run({"vxdm", "update", "-F",
                file("u.yaml",
                     "clusterId: c-1\ndataGroups: [{groupId: B, instanceType: big}]\nwitnessGroups: [{groupId: '', "
                     "customMaintenanceWindow: {maintenanceStartDay: monday, maintenanceStartTime: '01:00'}}]\n"),
                "-y"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Update Cluster operation has started\nCluster ID is \"c-1\"\n");
  r = run({"vxdm", "delete-group", "--id", "c-1", "--group-id", "A", "-y"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Delete data-group operation has started\nCluster ID is \"c-1\"\n");
  r = run({"vxdm", "add-group", "-F", file("a.yaml", "clusterId: c-1\npassword: twelve-chars!\n"), "-y"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "State change add group operation has started\nCluster ID is \"c-1\"\n");

  // The fake service always returns kDistributedCluster, so each of the three commands starts
  // again from groups A, B and W.
  auto patches = requests("PATCH", "/api/v3/projects/prj1/clusters/c-1");
  ASSERT_EQ(patches.size(), 3u);
  // W is sent unchanged because the witness entry with groupId '' matched no group.
  EXPECT_EQ(groupsAsSet(json::parse(patches[0].body)), groupsAsSet(json::parse(R"({"clusterType":"cluster","groups":[
      {"clusterType":"data_group","groupId":"A"},
      {"clusterType":"data_group","groupId":"B","instanceType":{"instanceTypeId":"big"}},
      {"clusterType":"witness_group","groupId":"W"}]})")));
  // delete-group A sends the remaining groups B and W.
  EXPECT_EQ(groupsAsSet(json::parse(patches[1].body)), groupsAsSet(json::parse(R"({"clusterType":"cluster","groups":[
      {"clusterType":"data_group","groupId":"B"},{"clusterType":"witness_group","groupId":"W"}]})")));
  // A is back because the service still lists it. W gains the calculated instance type and
  // storage, plus A's vxdm architecture with 2 nodes.
  EXPECT_EQ(groupsAsSet(json::parse(patches[2].body)), groupsAsSet(json::parse(R"({"clusterType":"cluster",
      "password":"twelve-chars!","groups":[
      {"clusterType":"data_group","groupId":"A"},{"clusterType":"data_group","groupId":"B"},
      {"clusterArchitecture":{"clusterArchitectureId":"vxdm","nodes":2},"clusterType":"witness_group","groupId":"W",
       "instanceType":{"instanceTypeId":"w:1"},
       "storage":{"iops":"","size":"4Gi","throughput":"","volumePropertiesId":"p","volumeTypeId":"v"}}]})")));
}

// The source cluster is read from deleted-clusters, and the restore is posted there. The live
// cluster path must not be read at all.
TEST_F(VxdmE2E, RestoreADeletedCluster) {
  svc.On("GET", "/api/v3/projects/prj1/deleted-clusters/c-1", fake::Json(200, kDistributedCluster));
  svc.On("POST", "/api/v3/projects/prj1/deleted-clusters/c-1/restore",
         fake::Json(200, R"({"data":{"clusterId":"c-r"}})"));
  auto r = run({"vxdm", "restore", "--deleted", "-y", "-F",
                file("r.yaml", "clusterId: c-1\npassword: twelve-chars!\ndataGroups: [{sourceGroupId: A}]\n")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Restore Cluster operation has started\nCluster ID is \"c-r\"\n"
            "To check current state, run: skyherd vxdm show --id c-r\n");
  auto sent = requests("POST", "/api/v3/projects/prj1/deleted-clusters/c-1/restore");
  ASSERT_EQ(sent.size(), 1u);
  auto group = json::parse(sent[0].body)["groups"][0];
  EXPECT_EQ(group["sourceGroupId"], "A");
  // The restored group has no maintenance window in the file, so it takes the window of source
  // group A.
  EXPECT_EQ(group["maintenanceWindow"], json::parse(R"({"isEnabled":true,"startDay":0,"startTime":"15:00"})"));
  EXPECT_TRUE(requests("GET", "/api/v3/projects/prj1/clusters/c-1").empty());
}

TEST_F(VxdmE2E, DeletePauseResume) {
  svc.On("DELETE", "/api/v3/projects/prj1/clusters/c-1", fake::Json(200, "{}"));
  svc.On("POST", "/api/v3/projects/prj1/clusters/c-1/pause", fake::Json(200, R"({"data":{"clusterId":"c-1"}})"));
  svc.On("POST", "/api/v3/projects/prj1/clusters/c-1/resume", fake::Json(409, R"({"error":"busy"})"));
  // Answering n cancels the delete with status 0 and sends nothing.
  auto r = run({"vxdm", "delete", "--id", "c-1"}, "n\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Are you sure you want to delete the above cluster ? \"c-1\"? [y/N]: ");
  EXPECT_EQ(r.err, "Delete Cluster operation is canceled\n");
  EXPECT_TRUE(changes().empty());

  r = run({"vxdm", "delete", "--id", "c-1", "-y"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Delete Cluster operation succeeded, \"c-1\"\n");
  r = run({"vxdm", "pause", "--id", "c-1"}, "y\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Pause Cluster operation succeeded, \"c-1\"\n");
  r = run({"vxdm", "resume", "--id", "c-1", "-y"});
  // The 409 answer to resume makes the command fail with some message.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.empty() == false);
  // Exactly the three confirmed writes, in order; the cancelled delete added none.
  EXPECT_EQ(changes(), (std::vector<std::string>{"DELETE /api/v3/projects/prj1/clusters/c-1",
                                                 "POST /api/v3/projects/prj1/clusters/c-1/pause",
                                                 "POST /api/v3/projects/prj1/clusters/c-1/resume"}));
  r = run({"vxdm", "pause"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "required flag(s) \"id\" needs to be specified\n");
}

TEST_F(VxdmE2E, ShowAndGroupViews) {
  // A 404 on the list is shown as an empty table, not as an error.
  svc.On("GET", "/api/v3/projects/prj1/clusters", fake::Json(404, R"({"error":"none"})"));
  svc.On("GET", "/api/v3/projects/prj1/clusters/c-1/groups/A/connection",
         fake::Json(200, R"({"data":{"pgUri":"postgres://rw","readOnlyPgUri":"postgres://ro"}})"));
  auto r = run({"vxdm", "show", "-o", "table"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("No \"VXDM Clusters (aliases: C=Cluster, G=Group)\" to show."), std::string::npos) << r.out;
  auto listed = requests("GET", "/api/v3/projects/prj1/clusters");
  ASSERT_EQ(listed.size(), 1u);
  // The list asks only for clusters whose architecture is vxdm.
  EXPECT_EQ(listed[0].query, "clusterArchitectureIds=vxdm");

  // An empty --id is treated like no --id, so the list is requested a second time.
  r = run({"vxdm", "show", "--id", "", "-o", "table"});  // an empty id lists as well
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(requests("GET", "/api/v3/projects/prj1/clusters").size(), 2u);

  r = run({"vxdm", "show", "--id", "c-1", "-o", "table"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* text :
       {"VXDM Clusters (aliases: C=Cluster, G=Group)", "witness group", "Enabled Sunday 15:00", "Ozyr v16", "Ireland"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;

  r = run({"vxdm", "show", "--id", "c-1", "-o", "yaml"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("groupId: W"), std::string::npos) << r.out;

  r = run({"vxdm", "show-group-connection", "--id", "c-1", "--group-id", "A", "-o", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(json::parse(r.out)["data"]["readOnlyPgUri"], "postgres://ro");

  // W is a witness group of c-1, yet this view reports it as not found.
  r = run({"vxdm", "show-group-monitoring-urls", "--id", "c-1", "--group-id", "W"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Group ID 'W' not found in cluster 'c-1'\n");
}

}  // namespace
}  // namespace skyherd::testing
