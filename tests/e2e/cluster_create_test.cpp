// The create commands of the cluster and analytics groups end to end: the built program with a
// stored access-key credential against the fake service.
#include <gtest/gtest.h>

#include <fstream>

#include "support/access_key_e2e.hpp"

namespace skyherd::testing {
namespace {

class ClusterCreateE2E : public AccessKeyE2E {
 protected:
  void SetUp() override {
    SetUpWithProjects(
        R"({"data":[{"projectId":"prj1","projectName":"A","clusterCount":0,"userCount":1,"cloudProviders":[]}]})");
    svc.On("POST", "/api/v3/projects/prj1/clusters", fake::Json(200, R"({"data":{"clusterId":"c-9"}})"));
  }
  std::string file(const std::string& text) {
    std::string path = home.path() + "/cluster.yaml";
    std::ofstream(path) << text;
    return path;
  }
};

constexpr const char* kRequired =
    "clusterArchitecture: ha\nprovider: aws\nclusterName: db1\npassword: secret-password\npostgresType: postgres\n"
    "postgresVersion: 16\nregion: us-east-1\ninstanceType: aws:m5\nvolumeType: gp3\nnetworking: public\n";

TEST_F(ClusterCreateE2E, ClusterFromAFile) {
  auto r =
      run({"cluster", "create", "--config-file",
           file(std::string(kRequired) + "customMaintenanceWindow:\n  isEnabled: true\n  maintenanceStartDay: Monday\n"
                                         "  maintenanceStartTime: \"02:00\"\n"),
           "-P", "A", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Create Cluster operation has started\nCluster ID is \"c-9\"\n"
            "To check current state, run: skyherd cluster show --id c-9\n");
  EXPECT_EQ(r.out, "");
  auto sent = requests("POST", "/api/v3/projects/prj1/clusters");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body,
            R"({"pgType":{"pgTypeId":"postgres"},"pgVersion":{"pgVersionId":"16"},"privateNetworking":false,)"
            R"("provider":{"cloudProviderId":"aws"},"allowedIpRanges":[],)"
            R"("clusterArchitecture":{"clusterArchitectureId":"ha","nodes":3},"clusterName":"db1",)"
            R"("clusterType":"cluster","cspAuth":false,"extensions":[],"instanceType":{"instanceTypeId":"aws:m5"},)"
            R"("maintenanceWindow":{"isEnabled":true,"startDay":1,"startTime":"02:00"},"password":"secret-password",)"
            R"("pgConfig":[],"readOnlyConnections":false,"region":{"regionId":"us-east-1"},)"
            R"("storage":{"volumePropertiesId":"gp3","volumeTypeId":"gp3"},"superuserAccess":false})"
            "\n");
  EXPECT_EQ(sent[0].Header("Content-Type"), "application/json");
}

TEST_F(ClusterCreateE2E, AnalyticsFromAFileSendsIamAuthentication) {
  auto r = run({"analytics", "create", "-F",
                file("provider: aws\nclusterName: an1\npassword: secret-password\npostgresType: ozyr\n"
                     "postgresVersion: 16\nregion: us-east-1\ninstanceType: aws:m5\nnetworking: public\n"
                     "iamAuthentication: true\n"),
                "-P", "A", "-y"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Create Cluster operation has started\nCluster ID is \"c-9\"\n"
            "To check current state, run: skyherd analytics show --id c-9\n");
  auto sent = requests("POST", "/api/v3/projects/prj1/clusters");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].body.find("\"cspAuth\":true"), std::string::npos) << sent[0].body;
  EXPECT_NE(sent[0].body.find("\"clusterType\":\"analytical\""), std::string::npos) << sent[0].body;
  EXPECT_EQ(sent[0].body.find("clusterArchitecture"), std::string::npos) << sent[0].body;
}

TEST_F(ClusterCreateE2E, CustomerKeyShowsTheProvidersInstructions) {
  svc.On("GET", "/api/v3/projects/prj1/clusters/c-9",
         fake::Json(200,
                    R"({"data":{"clusterId":"c-9","pgIdentity":"arn:role/db","provider":{"cloudProviderId":"aws"}}})"));
  auto r = run({"cluster", "create", "-F", file(std::string(kRequired) + "tdeKey: key-1\n"), "-P", "A", "-y"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.err.rfind("Create Cluster operation has started\nCluster ID is \"c-9\"\n\n"
                  "Please update your KMS key policy to grant this cluster encrypt and decrypt permissions on your "
                  "key.\nYour cluster will activate automatically once key permissions are granted.\n"
                  "Principal: arn:role/db\n",
                  0),
      0u)
      << r.err;
  EXPECT_TRUE(r.err.ends_with("\nTo check current state, run: skyherd cluster show --id c-9\n")) << r.err;
  auto sent = requests("POST", "/api/v3/projects/prj1/clusters");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].body.find("\"keyId\":\"key-1\""), std::string::npos) << sent[0].body;
  EXPECT_EQ(requests("GET", "/api/v3/projects/prj1/clusters/c-9").size(), 1u);
}

TEST_F(ClusterCreateE2E, RefusalsSendNothing) {
  ASSERT_EQ(run({"config", "set", "interactive_mode", "off"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"cluster", "create", "-P", "A", "-y"},
       "required flag(s) \"config-file\" needs to be specified, if you want to use \"create\" interactively, please "
       "use \"skyherd config set interactive_mode on\""},
      {{"cluster", "cc", "-F",
        file(std::string(kRequired) + "customMaintenanceWindow:\n  isEnabled: true\n"
                                      "  maintenanceStartDay: Mon\n"),
        "-P", "A", "-y"},
       "invalid start day for custom maintenance window: Mon"},
      {{"cluster", "create", "-F", home.path() + "/missing.yaml", "-P", "A", "-y"},
       "File \"" + home.path() + "/missing.yaml\" does not exist"},
  };
  for (const auto& c : cases) {
    auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.err.rfind(c.err + "\n", 0), 0u) << r.err;
  }
  EXPECT_TRUE(requests("POST", "/api/v3/projects/prj1/clusters").empty());
}

TEST_F(ClusterCreateE2E, HelpEndsWithTheConfigurationSample) {
  auto r = run({"cluster", "create", "--help"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("mode, run \"skyherd config set interactive_mode on\".\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("clusterArchitecture: ha"), std::string::npos) << r.out;
  r = run({"analytics", "show-architectures"});
  EXPECT_NE(r.status, 0);
}

}  // namespace
}  // namespace skyherd::testing
