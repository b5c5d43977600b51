// The create commands of the cluster and analytics groups end to end: the built program with a
// stored access-key credential against the fake service, from a file and from questions answered
// by keys on a terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "messages/messages.hpp"
#include "support/access_key_e2e.hpp"
#include "support/terminal_session.hpp"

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

// `cluster create` in interactive mode on a terminal, against a catalogue of one choice per
// question: the keys of each question are typed once it shows.
class InteractiveCreateE2E : public ClusterCreateE2E {
 protected:
  void SetUp() override {
    ClusterCreateE2E::SetUp();
    const std::string prj = "/api/v3/projects/prj1";
    const std::string region = prj + "/cloud-providers/aws/regions/r3";  // the region the keys choose
    svc.On("GET", prj + "/cluster-architectures",
           fake::Json(200, R"({"data":[{"clusterArchitectureId":"single","clusterArchitectureName":"Single Node",)"
                           R"("enabled":true}]})"));
    svc.On("GET", prj + "/cloud-providers",
           fake::Json(200, R"({"data":[{"cloudProviderId":"aws","cloudProviderName":"AWS"}]})"));
    svc.On("GET", prj + "/pg-types", fake::Json(200, R"({"data":[{"pgTypeId":"postgres","pgTypeName":"PostgreSQL"}]})"));
    svc.On("GET", prj + "/pg-versions", fake::Json(200, R"({"data":[{"pgVersionId":"16","pgVersionName":"16"}]})"));
    std::string regions;
    for (int i = 1; i <= 5; ++i)
      regions += std::string(i > 1 ? "," : "") + R"({"regionId":"r)" + std::to_string(i) + R"(","regionName":")" +
                 regionName(i) + R"(","status":"ACTIVE"})";
    svc.On("GET", prj + "/cloud-providers/aws/regions", fake::Json(200, R"({"data":[)" + regions + "]}"));
    svc.On("GET", region + "/instance-types",
           fake::Json(200, R"({"data":[{"instanceTypeId":"aws:m5","instanceTypeName":"m5","cpu":2,"ram":8,)"
                           R"("familyName":"m5"}]})"));
    svc.On("GET", region + "/volume-types",
           fake::Json(200, R"({"data":[{"volumeTypeId":"gp3","volumeTypeName":"GP3",)"
                           R"("supportedInstanceFamilyNames":["m5"]}]})"));
    svc.On("GET", region + "/volume-types/gp3/volume-properties",
           fake::Json(200, R"({"data":[{"volumePropertiesId":"gp3","volumePropertiesName":"gp3","minDiskSize":"1",)"
                           R"("maxDiskSize":"16384","minIops":"3000","maxIops":"16000","defaultIops":"3000"}]})"));
    svc.On("GET", "/api/v3/tags", fake::Json(200, R"({"data":[]})"));
  }
  static std::string regionName(int i) { return "Region " + std::to_string(i); }

  struct Step {
    std::string question;  // the label, as the question shows it
    std::string keys;      // typed once it shows
  };
  // The questions in their order, the cluster name and the password answered by `name` and
  // `password`, the region by moving down three and up one.
  static std::vector<Step> steps(const std::string& name, const std::string& password) {
    const std::string down = "\x1b[B", no = down + "\r";
    return {
        {"Cluster architecture: ", "\r"},
        {"Provider: ", "\r"},
        {"Cluster Name: ", name},
        {"Password: ", password},
        {std::string(messages::PROMPT_IAM_AUTHENTICATION) + ": ", no},
        {"PostgreSQL type: ", "\r"},
        {"PostgreSQL version: ", "\r"},
        {"Region: ", down + down + down + "\x1b[A\r"},
        {"Instance type: ", "\r"},
        {"Volume type: ", "\r"},
        {"Volume size (range: 1 - 16384): ", "32Gi\r"},
        {"Volume IOPS (Range: 3000 - 16000): ", "\r"},
        {"Networking: ", "\r"},
        {std::string(messages::RESTORE_CLUSTER_PROMPT_CONFIRM_CIDR) + ": ", no},
        {std::string(messages::PROMPT_PG_CONFIG) + ": ", "\r"},
        {std::string(messages::PROMPT_BACKUP_RETENTION_PERIOD) + ": ", "7d\r"},
        {std::string(messages::PROMPT_CUSTOM_MAINTENANCE_WINDOW) + ": ", no},
        {std::string(messages::PROMPT_SUPERUSER_ACCESS) + ": ", no},
        {std::string(messages::PROMPT_PGVECTOR) + ": ", no},
        {std::string(messages::PROMPT_POSTGIS) + ": ", no},
        {std::string(messages::PROMPT_PGBOUNCER) + ": ", no},
        {std::string(messages::PROMPT_TAG_CREATE_ASSIGN_NEW) + ": ", "\r"},
    };
  }

  // Runs the create, answering `steps` in order; gives the body sent, or "" with a failure.
  std::string create(TerminalSession& t, const std::vector<Step>& steps) {
    size_t from = 0;
    for (const auto& step : steps) {
      size_t at = 0;
      if (t.waitForAny({step.question}, from, &at) != 0) {
        ADD_FAILURE() << "no question " << step.question << " in:\n" << t.output().substr(from);
        return "";
      }
      from = at + step.question.size();
      t.type(step.keys);
    }
    EXPECT_EQ(t.finish(), 0) << t.output().substr(from);
    auto sent = requests("POST", kClusters);
    return sent.size() == 1 ? sent[0].body : "";
  }
  RunOptions terminal() const {
    RunOptions o = options();
    o.unset.push_back("NO_COLOR");
    return o;
  }
};

// What the keys leave in the cluster name and the hidden password is what is sent.
TEST_F(InteractiveCreateE2E, EditingKeysInTheNameAndThePassword) {
  const std::string left = "\x1b[D";
  const struct {
    const char* name;
    std::string nameKeys, passwordKeys;
  } cases[] = {
      {"Ctrl-U", "junk\x15" "db1\r", "wrong-pass\x15secret-password\r"},
      {"Ctrl-W", "db-old\x17" "db1\r", "old pass\x17\x17secret-password\r"},
      {"Ctrl-A, Ctrl-E", "b\x01" "d\x05" "1\r", "ecret-passwor\x01s\x05" "d\r"},
      {"Ctrl-K", "db1junk" + left + left + left + left + "\x0b\r",
       "secret-passwordjunk" + left + left + left + left + "\x0b\r"},
      {"Ctrl-H, Backspace", "db12\x08\r", "secret-passwordxy\x08\x7f\r"},
      {"Alt-x, Tab, F5", "db\x1bx1\r", "secret\t-pass\x1b[15~word\x1bx\r"},
  };
  for (const auto& c : cases) {
    svc.ClearRequests();
    TerminalSession t({"cluster", "create", "-P", "A", "-y"}, terminal());
    const std::string body = create(t, steps(c.nameKeys, c.passwordKeys));
    ASSERT_FALSE(body.empty()) << c.name;
    const auto sent = nlohmann::json::parse(body);
    EXPECT_EQ(sent["clusterName"], "db1") << c.name;
    EXPECT_EQ(sent["password"], "secret-password") << c.name;
  }
}

}  // namespace
}  // namespace skyherd::testing
