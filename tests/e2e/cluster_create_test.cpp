// The create commands of the cluster and analytics groups end to end: the built program with a
// stored access-key credential against the fake service, from a file and from questions answered
// by keys on a terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "messages/messages.hpp"
#include "support/access_key_e2e.hpp"
#include "support/terminal_session.hpp"
#include "support/virtual_screen.hpp"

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
  // Names wider than the terminal: 300 columns.
  static std::string regionName(int i) {
    return "Region " + std::to_string(i) + " " + std::string(291, static_cast<char>('a' + i - 1));
  }

  struct Step {
    std::string question;  // as it shows, up to where the answer goes
    std::string keys;      // typed once it shows
    std::string answer;    // what then stays after it
  };
  // The questions in their order, the cluster name and the password answered by `nameKeys` and
  // `passwordKeys` (showing `name` and `password` hidden), the region chosen by moving down three
  // and up one.
  static std::vector<Step> steps(const std::string& nameKeys, const std::string& passwordKeys,
                                 const std::string& name = "db1", const std::string& password = "secret-password") {
    const std::string down = "\x1b[B", no = down + "\r";
    auto label = [](std::string_view text) { return std::string(text) + ": "; };
    return {
        {"Cluster architecture: ", "\r", "Single Node"},
        {"Provider: ", "\r", "AWS (Your Cloud Account)"},
        {"Cluster Name: ", nameKeys, name},
        {"Password: ", passwordKeys, std::string(password.size(), '*')},
        {label(messages::PROMPT_IAM_AUTHENTICATION), no, "No"},
        {"PostgreSQL type: ", "\r", "PostgreSQL"},
        {"PostgreSQL version: ", "\r", "16"},
        {"Region: ", down + down + down + "\x1b[A\r", regionName(3)},
        {"Instance type: ", "\r", "m5(2vCPU, 8GB RAM)"},
        {"Volume type: ", "\r", "GP3"},
        {"Volume size (range: 1 - 16384): ", "32Gi\r", "32Gi"},
        {"Volume IOPS (Range: 3000 - 16000): ", "\r", "(3000) 3000"},
        {"Networking: ", "\r", "Public"},
        {label(messages::RESTORE_CLUSTER_PROMPT_CONFIRM_CIDR), no, "No"},
        {label(messages::PROMPT_PG_CONFIG), "\r", ""},
        {label(messages::PROMPT_BACKUP_RETENTION_PERIOD), "7d\r", "7d"},
        {label(messages::PROMPT_CUSTOM_MAINTENANCE_WINDOW), no, "No"},
        {label(messages::PROMPT_SUPERUSER_ACCESS), no, "No"},
        {label(messages::PROMPT_PGVECTOR), no, "No"},
        {label(messages::PROMPT_POSTGIS), no, "No"},
        {label(messages::PROMPT_PGBOUNCER), no, "No"},
        {label(messages::PROMPT_TAG_CREATE_ASSIGN_NEW), "\r", ""},
    };
  }
  // What stays on the screen after them: each question with its answer, then the report.
  static std::string transcript(const std::vector<Step>& steps) {
    std::string text;
    for (const auto& step : steps) text += "? " + step.question + step.answer + "\n";
    return text +
           "Create Cluster operation has started\nCluster ID is \"c-9\"\n"
           "To check current state, run: skyherd cluster show --id c-9\n";
  }

  // The terminal the create runs on: `columns` wide, or 80 (the program's default width).
  struct Resize {
    std::string question;  // resized while this question shows
    unsigned short columns = 0;
  };
  // Runs the create on `t`, answering `steps` in order, and resizing the terminal when `resize`
  // names a question; gives what stays on the screen.
  std::string create(TerminalSession& t, const std::vector<Step>& steps, const Resize& resize) {
    size_t from = 0, resizedAt = std::string::npos;
    for (const auto& step : steps) {
      size_t at = 0;
      if (t.waitForAny({step.question}, from, &at) != 0) {
        ADD_FAILURE() << "no question " << step.question << " in:\n" << t.output().substr(from);
        return "";
      }
      from = at + step.question.size();
      if (step.question == resize.question) {
        // Once the whole question is drawn (a list ends with its last option), the terminal
        // changes size; the keys follow the question drawn again.
        if (step.question == "Region: ") {
          EXPECT_EQ(t.waitForAny({regionName(5)}, from), 0);
        }
        resizedAt = t.output().size();
        t.resize(resize.columns, 24);
        EXPECT_EQ(t.waitForAny({step.question}, resizedAt, &at), 0) << "not drawn again at " << step.question;
        from = at + step.question.size();
      }
      t.type(step.keys);
    }
    EXPECT_EQ(t.finish(), 0) << t.output().substr(from);
    VirtualScreen screen(80);
    screen.write(t.output().substr(0, resizedAt));
    if (resizedAt != std::string::npos) {
      screen.resize(resize.columns);
      screen.write(t.output().substr(resizedAt));
    }
    EXPECT_EQ(screen.notUnderstood(), std::vector<std::string>{});
    return screen.text();
  }
  // The body of the one create request.
  nlohmann::json sent() {
    auto list = requests("POST", kClusters);
    return list.size() == 1 ? nlohmann::json::parse(list[0].body) : nlohmann::json::object();
  }
  RunOptions terminal() const {
    RunOptions o = options();
    o.unset.push_back("NO_COLOR");
    return o;
  }
  // What `text` leaves on a screen `columns` wide.
  static std::string shown(const std::string& text, size_t columns) {
    VirtualScreen screen(columns);
    screen.write(text);
    return screen.text();
  }
};

// What the keys leave in the cluster name and the hidden password is what is sent; the screen
// keeps each question with its answer and nothing else, the list of region names wider than the
// terminal included, also when the terminal is resized while a question shows.
TEST_F(InteractiveCreateE2E, WhatTheKeysLeaveIsWhatIsSentAndShown) {
  const std::string left = "\x1b[D";
  const struct {
    const char* name;
    std::string nameKeys, passwordKeys;
    Resize resize;
  } cases[] = {
      {"Ctrl-U", "junk\x15" "db1\r", "wrong-pass\x15secret-password\r", {}},
      {"Ctrl-W", "db-old\x17" "db1\r", "old pass\x17\x17secret-password\r", {}},
      {"Ctrl-A, Ctrl-E", "b\x01" "d\x05" "1\r", "ecret-passwor\x01s\x05" "d\r", {}},
      {"Ctrl-K", "db1junk" + left + left + left + left + "\x0b\r",
       "secret-passwordjunk" + left + left + left + left + "\x0b\r", {}},
      {"Ctrl-H, Backspace", "db12\x08\r", "secret-passwordxy\x08\x7f\r", {}},
      {"Alt-x, Tab, F5", "db\x1bx1\r", "secret\t-pass\x1b[15~word\x1bx\r", {}},
      {"narrowed at the list", "db1\r", "secret-password\r", {"Region: ", 20}},
      {"narrowed at the password", "db1\r", "secret-pass\x15secret-password\r", {"Password: ", 9}},
      {"widened at the list", "db1\r", "secret-password\r", {"Region: ", 132}},
  };
  for (const auto& c : cases) {
    svc.ClearRequests();
    TerminalSession t({"cluster", "create", "-P", "A", "-y"}, terminal());
    const auto questions = steps(c.nameKeys, c.passwordKeys);
    const std::string screen = create(t, questions, c.resize);
    const size_t columns = c.resize.columns ? c.resize.columns : 80;
    EXPECT_EQ(screen, shown(transcript(questions), columns)) << c.name;
    const auto body = sent();
    EXPECT_EQ(body["clusterName"], "db1") << c.name;
    EXPECT_EQ(body["password"], "secret-password") << c.name;
    EXPECT_EQ(body["region"]["regionId"], "r3") << c.name;
  }
}

// NO_COLOR set to a text takes the colour out of the questions and the error mark, not the
// cursor movement; set empty, it changes nothing.
TEST_F(InteractiveCreateE2E, NoColorTakesOutTheColour) {
  for (const std::string value : {"1", ""}) {
    svc.ClearRequests();
    RunOptions o = options();
    o.env["NO_COLOR"] = value;
    TerminalSession t({"cluster", "create", "-P", "A", "-y"}, o);
    create(t, steps("db1\r", "short\rsecret-password\r"), {});
    const std::string& out = t.output();
    EXPECT_NE(out.find("Invalid input: Password must be"), std::string::npos) << value;
    bool coloured = false;
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
      size_t end = out.find_first_not_of("0123456789;", at + 2);
      coloured = coloured || (end != std::string::npos && out[end] == 'm');
    }
    EXPECT_EQ(coloured, value.empty()) << value;
    EXPECT_NE(out.find("\x1b[J"), std::string::npos) << value;  // lists still drawn in place
    EXPECT_EQ(sent()["password"], "secret-password") << value;
  }
}

}  // namespace
}  // namespace skyherd::testing
