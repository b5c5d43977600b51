// The program against a service and files that misbehave: broken, hostile and oversized answers,
// redirects to another origin, hostile texts in every output mode, parallel runs that change the
// stored files, configuration files, passports, master passwords and stores that are no small
// regular file or say something twice, script names planted where a script is saved, and releases
// and credentials that would take a store past its size limit. Each case checks the exit status,
// the message and that the stored files were neither lost nor changed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/digest.hpp"
#include "core/files.hpp"
#include "core/testing.hpp"
#include "fake/tunnel.hpp"
#include "support/access_key_e2e.hpp"
#include "support/program_copy.hpp"
#include "support/release_feed.hpp"
#include "support/terminal_session.hpp"

namespace skyherd::testing {
namespace {

const std::string kProjects = "/api/v3/projects";
const std::string kCluster = "/api/v3/projects/prj1/clusters/c1";
const std::string kTooLong = "answer longer than 65536 bytes";

class FaultE2E : public AccessKeyE2E {
 protected:
  void SetUp() override {
    SetUpWithProjects(R"({"data":[{"projectId":"prj1","projectName":"A","clusterCount":0,"userCount":1}]})");
  }
  std::string appFile(const std::string& name) const { return home.path() + "/Norvale/.nrvl-cli/" + name; }
  std::string stored() const {
    return core::testing::readFile(appFile("nrvl.json")) + core::testing::readFile(appFile("credentials.json"));
  }
  // A cluster to delete, found in the current project; interactive mode on.
  void serveCluster() {
    ASSERT_EQ(run({"config", "set", "context_project", "A"}).status, 0);
    svc.On("GET", kCluster, fake::Json(200, R"({"data":{"clusterId":"c1","clusterName":"db-c1"}})"));
    svc.On("GET", "/api/v3/projects/prj1/clusters/gone", fake::Json(404, R"({"message":"cluster not found"})"));
  }
  // Requests that would change something.
  size_t changes() const {
    size_t n = 0;
    for (const auto& r : svc.Requests()) n += r.method != "GET";
    return n;
  }
};

TEST_F(FaultE2E, BrokenAnswersAreErrors) {
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  const std::string hostilePage = "<html>\x1b]0;owned\x07\x1b[2J" + std::string(100000, 'x') + "</html>";
  const struct {
    const char* name;
    fake::Handler answer;
    std::string errStart;  // what the message begins with
    std::string errHas;    // and holds
  } cases[] = {
      {"dropped after the request", fake::Drop(), "Get \"", kProjects},
      // an error model that holds nothing is no model: the status names the failure
      {"500 of another shape", fake::Json(500, R"({"message":"database exploded"})"),
       "500 Internal Server Error: {\"message\":\"database exploded\"}\n", ""},
      {"500 without a body", fake::Json(500, ""), "500 Internal Server Error\n", ""},
      {"garbled", fake::Garbled(), "malformed answer (200 OK): ", ""},
      {"truncated", fake::Json(200, R"({"data":[{"projectId":"prj1","projectN)"), "malformed answer (200 OK): ", ""},
      {"nested too deep", fake::Json(200, R"({"data":[{"projectId":"p","x":)" + deep + "}]}"),
       "malformed answer (200 OK): exceeded max depth", ""},
      {"error page with escapes, cut", fake::Text(502, "text/html", hostilePage),
       "502 Bad Gateway: <html>\\x1b]0;owned\\x07\\x1b[2J",
       "... (" + std::to_string(hostilePage.size()) + " bytes in all)\n"},
  };
  const std::string before = stored();
  for (const auto& c : cases) {
    svc.On("GET", kProjects, c.answer);
    auto r = run({"project", "show"});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out.find("Projects"), std::string::npos) << c.name;  // never an empty listing
    EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << c.name << ": " << r.err.substr(0, 300);
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.name << ": " << r.err.substr(0, 300);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << c.name;
    EXPECT_LT(r.err.size(), 4096u) << c.name;
    EXPECT_EQ(stored(), before) << c.name;
  }
}

TEST_F(FaultE2E, ErrorModelsThatHoldSomethingPrintAsJSON) {
  svc.On("GET", kProjects, fake::Json(500, R"({"error":{"message":"database exploded","reference":"r","status":500}})"));
  auto r = run({"project", "show"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "{\"error\":{\"message\":\"database exploded\",\"reference\":\"r\",\"status\":500}}\n");
  EXPECT_EQ(r.err, "");
}

// The report of a new cluster quotes the id the service gave: nothing of it reaches the terminal
// raw, the hint to follow the cluster included.
TEST_F(FaultE2E, HostileIdOfANewCluster) {
  svc.On("POST", "/api/v3/projects/prj1/clusters",
         fake::Json(200, R"({"data":{"clusterId":"c\u202e\u2066\u200f\u2028\u0085\u009b2J"}})"));
  const std::string file = home.path() + "/c.yaml";
  const std::string common =
      "provider: aws\nclusterName: db1\npassword: secret-password\npostgresType: postgres\npostgresVersion: 16\n"
      "region: us-east-1\ninstanceType: aws:m5\nnetworking: public\n";
  const struct {
    const char* group;
    std::string yaml;
  } cases[] = {
      {"cluster", "clusterArchitecture: single\nvolumeType: gp3\n" + common},
      {"analytics", common},
  };
  for (const auto& c : cases) {
    core::testing::writeFile(file, c.yaml);
    auto r = run({c.group, "create", "-F", file, "-P", "A", "-y"});
    ASSERT_EQ(r.status, 0) << c.group << ": " << r.err;
    EXPECT_TRUE(r.err.ends_with(std::string("To check current state, run: skyherd ") + c.group +
                                " show --id c\\u202e\\u2066\\u200f\\u2028\\u0085\\u009b2J\n"))
        << r.err;
    for (const char* raw : {"\u202e", "\u2066", "\u200f", "\u2028", "\u0085", "\u009b"})
      EXPECT_EQ(r.err.find(raw), std::string::npos) << c.group << ": " << r.err;
  }
}

// Addresses that do not answer or cannot stand in a URL: the message names the request as it was
// built, and nothing reaches the service.
TEST_F(FaultE2E, ServiceThatIsNotThere) {
  ASSERT_EQ(run({"credential", "import-access-key", "-n", "dead", "-k", "key", "-a", "127.0.0.1", "-o", "1"}).status,
            0);
  const std::string port = std::to_string(svc.Port());
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string errStart;
  } cases[] = {
      {"dropped before the request", {"project", "show", "--credential", "dead"}, {},
       "Get \"https://127.0.0.1:1/api/v3/projects\": "},
      {"an @ in the address from the environment",
       {"project", "show"},
       {{"SKHD_ACCESS_KEY", "key"}, {"SKHD_ADDRESS", "evil@127.0.0.1"}, {"SKHD_PORT", port}},
       "Get \"https://evil%40127.0.0.1:" + port + "/api/v3/projects\": URL using bad/illegal format"},
  };
  const std::string before = stored();
  const size_t sent = svc.Requests().size();
  for (const auto& c : cases) {
    RunOptions o = options();
    o.env.insert(c.env.begin(), c.env.end());
    auto r = RunSkyherd(c.args, o);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << c.name << ": " << r.err;
    EXPECT_EQ(svc.Requests().size(), sent) << c.name;
    EXPECT_EQ(stored(), before) << c.name;
  }
}

TEST_F(FaultE2E, HostileTextsInEveryOutputMode) {
  svc.On(
      "GET", kProjects,
      fake::Json(200, R"({"data":[{"projectId":"prj1","projectName":"A\u001b[31m\u202eB\r\u0085","userCount":1}]})"));
  const struct {
    const char* mode;
    std::string has;
  } cases[] = {
      {"table", "A\\x1b[31m\\u202eB\\x0d\\u0085"},
      {"json", R"("projectName": "A\u001b[31m)"},
      {"yaml", R"(projectName: "A\e[31m)"},
  };
  for (const auto& c : cases) {
    auto r = run({"project", "show", "-o", c.mode});
    ASSERT_EQ(r.status, 0) << c.mode << ": " << r.err;
    EXPECT_NE(r.out.find(c.has), std::string::npos) << c.mode << ": " << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.mode;
  }
}

TEST_F(FaultE2E, RedirectsToAnotherOrigin) {
  fake::Service other;
  other.On("GET", kProjects, fake::Json(200, R"({"data":[{"projectId":"elsewhere","projectName":"E"}]})"));
  other.On("POST", kProjects, fake::Json(200, R"({"data":{"projectId":"stolen"}})"));
  auto moved = [&](int status) {
    return fake::Answer(fake::Reply{.status = status, .headers = {{"Location", other.BaseURL() + kProjects}}});
  };
  svc.On("GET", kProjects, moved(307));
  svc.On("POST", kProjects, moved(308));
  svc.On("GET", "/api/v3/tags", fake::Json(200, R"({"data":[]})"));

  auto r = run({"project", "show", "-o", "json"});  // no body: followed, the key left behind
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("elsewhere"), std::string::npos) << r.out;
  auto got = other.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].HasHeader("X-Access-Key"));

  r = run({"project", "create", "P", "--tags", "env=red", "--yes"});  // a body: refused
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("refusing to send the request body to another origin: " + other.BaseURL() + kProjects),
            std::string::npos)
      << r.err;
  for (const auto& req : other.Requests()) EXPECT_NE(req.method, "POST");
}

TEST_F(FaultE2E, ParallelRunsLoseNoStoredValue) {
  // Imports may switch the current credential: its key is left to them.
  const std::vector<std::pair<std::string, std::string>> settings = {
      {"context_project", "A"},    {"output_mode", "yaml"}, {"confirm_mode", "off"},
      {"interactive_mode", "off"}, {"warning_mode", "off"}, {"check_update_mode", "off"},
  };
  for (int round = 0; round < 3; ++round) {
    std::vector<std::future<RunResult>> runs;
    for (const auto& [key, value] : settings)
      runs.push_back(std::async(std::launch::async, [this, key, value] { return run({"config", "set", key, value}); }));
    for (int i = 0; i < 4; ++i)
      runs.push_back(std::async(std::launch::async, [this, round, i] {
        return run({"credential", "import-access-key", "-n", "p" + std::to_string(round) + std::to_string(i), "-k",
                    "key", "-a", "127.0.0.1", "-o", std::to_string(svc.Port())});
      }));
    for (auto& f : runs) EXPECT_EQ(f.get().status, 0);
    const std::string file = core::testing::readFile(appFile("nrvl.json"));
    for (const auto& [key, value] : settings)
      EXPECT_NE(file.find("\"" + key + "\": \"" + value + "\""), std::string::npos) << round << " " << key;
    const std::string creds = core::testing::readFile(appFile("credentials.json"));
    for (int i = 0; i < 4; ++i)
      EXPECT_NE(creds.find("\"p" + std::to_string(round) + std::to_string(i) + "\""), std::string::npos) << round;
  }
}

TEST_F(FaultE2E, HostileStoredFiles) {
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  const std::string large = "{}" + std::string(5 << 20, ' ');  // past the limit: refused unread
  const struct {
    const char* name;
    std::string file;
    std::string text;
    std::string errHas;
  } cases[] = {
      {"nested 200000 deep", "nrvl.json", R"({"properties":{},"x":)" + deep + "}", "exceeded max depth"},
      {"not JSON", "nrvl.json", "\x1b[2J{", "Fail to read"},
      {"settings past the size limit", "nrvl.json", large,
       "read " + appFile("nrvl.json") + ": larger than the limit of 4 MiB"},
      {"credentials past the size limit", "credentials.json", large,
       "read " + appFile("credentials.json") + ": larger than the limit of 4 MiB"},
  };
  const size_t requests = svc.Requests().size();
  for (const auto& c : cases) {
    const std::string kept = core::testing::readFile(appFile(c.file));
    core::testing::writeFile(appFile(c.file), c.text);
    auto r = run({"project", "show"});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.name << ": " << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 4096u) << c.name;
    EXPECT_EQ(core::testing::readFile(appFile(c.file)), c.text) << c.name;
    EXPECT_EQ(svc.Requests().size(), requests) << c.name;
    core::testing::writeFile(appFile(c.file), kept, 0600);
  }
}

// The passport and the master password are read only from small regular files: a device or a
// FIFO (which would never end, or block) and a file past the limit are refused before anything is
// sent or asked, and no stored file changes.
TEST_F(FaultE2E, PassportAndMasterPasswordFilesThatAreNoSmallRegularFile) {
  const std::string fifo = home.path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody writes it: reading it plainly would hang
  const std::string large = home.path() + "/large";
  core::testing::writeFile(large, "", 0600);
  ASSERT_EQ(::truncate(large.c_str(), 5 << 20), 0);
  const std::vector<std::string> connect = {"cloud-provider", "connect", "-p", "aws", "--project", "A", "--yes",
                                            "--passport"};
  auto with = [](std::vector<std::string> args, const std::string& more) {
    args.push_back(more);
    return args;
  };
  const std::string notRegular = ": not a regular file";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string masterPassword;  // a master_password made in the application folder: "fifo" or "file"
    std::map<std::string, std::string> env;
    std::string err;  // the message's first line
  } cases[] = {
      {"passport /dev/zero", with(connect, "/dev/zero"), "", {}, "read /dev/zero" + notRegular},
      {"passport FIFO", with(connect, fifo), "", {}, "read " + fifo + notRegular},
      {"passport past the limit", with(connect, large), "", {}, "read " + large + ": larger than the limit of 4 MiB"},
      {"passport folder", with(connect, home.path()), "", {}, "File \"" + home.path() + "\" does not exist"},
      {"master password FIFO", {"credential", "show"}, "fifo", {},
       "authentication failure: read " + appFile("master_password") + notRegular},
      {"master password file past the limit", {"credential", "show"}, "file",
       {{"NRVL_CLI_MASTER_PASSWORD_FILE", large}},
       "authentication failure: read " + large + ": larger than the limit of 4 MiB"},
  };
  // Credentials of the legacy layout, which ask for the master password.
  std::string legacy = core::testing::readFile(appFile("credentials.json"));
  const std::string members = "\"credentials\": {";
  ASSERT_NE(legacy.find(members), std::string::npos) << legacy;
  legacy.insert(legacy.find(members) + members.size(), R"("skyherd": {"id1": {"name": "old"}}, )");
  const size_t sent = changes();
  for (const auto& c : cases) {
    const std::string master = appFile("master_password");
    if (c.masterPassword == "fifo") {
      ASSERT_EQ(::mkfifo(master.c_str(), 0600), 0);
    }
    if (c.masterPassword == "file") core::testing::writeFile(master, "password", 0600);
    if (!c.masterPassword.empty()) core::testing::writeFile(appFile("credentials.json"), legacy, 0600);
    const std::string before = stored();
    RunOptions o = options();
    o.env.insert(c.env.begin(), c.env.end());
    auto r = RunSkyherd(c.args, o);
    EXPECT_EQ(r.status, 1) << c.name << ": " << r.err.substr(0, 300);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(changes(), sent) << c.name;
    EXPECT_EQ(stored(), before) << c.name;
    EXPECT_EQ(core::FileExists(master), !c.masterPassword.empty()) << c.name;  // kept for the next run
    ::unlink(master.c_str());
  }
}

// The cloud scripts come from the script repository of the build, reached here through a proxy
// that tunnels to the fake service. A script is saved only into a regular file of its name: a
// symbolic link planted in the working folder (to a file of the user's) or a FIFO is refused
// before any file is written, and the repository's error page is cut like the service's.
TEST_F(FaultE2E, SavedScriptsAndTheScriptRepository) {
  fake::Tunnel proxy(svc.Port());
  const std::string repo = "/cloud-utilities/main/aws/";
  const std::string published = std::string(SKYHERD_SOURCE_DIR) + "/scripts/cloud/aws/";
  for (const char* name : {"skyherd-csp-setup", "skyherd-csp-preflight"})
    svc.On("GET", repo + name, fake::Text(200, "text/plain", core::testing::readFile(published + name)));
  const std::string page = "\x1b]0;owned\x07" + std::string(1 << 20, 'x');
  TempFolder work, elsewhere;
  const std::string setup = work.path() + "/skyherd-csp-setup", bashrc = elsewhere.path() + "/.bashrc";
  core::testing::writeFile(bashrc, "mine\n");
  const std::vector<std::string> skip = {"cloud-provider", "setup", "-p",           "aws", "--project",
                                         "A",              "--account-id", "123456789012", "--skip-preflight"};
  const std::vector<std::string> both = {"cloud-provider", "setup",    "-p",           "aws",       "--project",
                                         "A",              "--account-id", "123456789012", "--region", "us-east-1",
                                         "--instance-type", "r5.large", "--cluster-architecture", "single",
                                         "--networking",   "public"};
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::function<void()> plant;  // what the working folder holds under the setup script's name
    int status;
    std::string errHas;
  } cases[] = {
      {"a regular file, written over", skip, [&] { core::testing::writeFile(setup, "old", 0700); }, 0,
       "The \"skyherd-csp-setup\" script has been downloaded to " + work.path()},
      {"a symbolic link", skip, [&] { ASSERT_EQ(::symlink(bashrc.c_str(), setup.c_str()), 0); }, 1,
       "write " + setup + ": is a symbolic link\n"},
      {"a symbolic link, with the pre-flight script", both,
       [&] { ASSERT_EQ(::symlink(bashrc.c_str(), setup.c_str()), 0); }, 1, "write " + setup + ": is a symbolic link\n"},
      {"a FIFO", skip, [&] { ASSERT_EQ(::mkfifo(setup.c_str(), 0600), 0); }, 1,
       "write " + setup + ": not a regular file\n"},
      {"a long error page", skip,
       [&] { svc.On("GET", repo + "skyherd-csp-setup", fake::Text(404, "text/html", page)); }, 1,
       "\\x1b]0;owned\\x07" + std::string(2048 - 10, 'x') + "... (" + std::to_string(page.size()) +
           " bytes in all)\n"},
  };
  ASSERT_EQ(run({"config", "set", "interactive_mode", "off"}).status, 0);
  const size_t sent = changes();
  const std::string before = stored();
  for (const auto& c : cases) {
    std::filesystem::remove_all(work.path());
    std::filesystem::create_directory(work.path());
    c.plant();
    struct stat planted {};
    ::lstat(setup.c_str(), &planted);
    RunOptions o = options();
    o.env.insert({{"https_proxy", proxy.URL()}, {"no_proxy", "127.0.0.1"}});  // the service itself directly
    o.unset.insert(o.unset.end(), {"HTTPS_PROXY", "ALL_PROXY", "all_proxy", "NO_PROXY"});
    o.binary = "/bin/bash";
    std::vector<std::string> args = {"-c", "cd \"$0\" && exec \"$@\"", work.path(), SKYHERD_BINARY};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunSkyherd(args, o);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err.substr(0, 300);
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.name << ": " << r.err.substr(0, 300);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << c.name;
    EXPECT_LT(r.err.size(), 4096u) << c.name;
    EXPECT_EQ(changes(), sent) << c.name;
    EXPECT_EQ(stored(), before) << c.name;
    EXPECT_EQ(core::testing::readFile(bashrc), "mine\n") << c.name;
    EXPECT_FALSE(std::filesystem::exists(work.path() + "/skyherd-csp-preflight")) << c.name;
    struct stat after {};
    ::lstat(setup.c_str(), &after);
    EXPECT_EQ(after.st_mode, planted.st_mode) << c.name;  // a link stays a link, a FIFO a FIFO
    if (c.status == 0) {  // written over, its permissions kept
      EXPECT_EQ(core::testing::readFile(setup), core::testing::readFile(published + "skyherd-csp-setup"));
    }
  }
  const auto connects = proxy.Connects();  // the downloads went through the tunnel alone
  EXPECT_FALSE(connects.empty());
  for (const auto& host : connects) EXPECT_EQ(host, "scripts.skyherd.example:443");
}

TEST_F(FaultE2E, QuestionsThatCannotBeAnsweredSendNothing) {
  serveCluster();
  const std::vector<std::string> del = {"cluster", "delete", "--id", "c1"};
  const std::vector<std::string> create = {"project", "create", "--tags", "a"};
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::vector<int> closed;
    int status;
    std::string errHas;
  } cases[] = {
      {"confirmation from a pipe without a line end", del, std::string(100000, 'y'), {}, 1, kTooLong},
      {"confirmation from one long line", del, std::string(70000, ' ') + "y\n", {}, 1, kTooLong},
      {"text question from one long line", create, std::string(70000, 'x') + "\n", {}, 1, kTooLong},
      {"standard input closed", del, "", {0}, 0, "Delete Cluster operation is canceled"},
      {"standard streams closed", del, "", {0, 1, 2}, 0, ""},
      {"output streams closed, an error", {"cluster", "delete", "--id", "gone", "--yes"}, "", {1, 2}, 1, ""},
  };
  const std::string before = stored();
  const size_t sent = changes();
  for (const auto& c : cases) {
    RunOptions o = options(c.input);
    o.closed = c.closed;
    auto r = RunSkyherd(c.args, o);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err.substr(0, 300);
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.name << ": " << r.err.substr(0, 300);
    EXPECT_LT(r.out.size() + r.err.size(), 4096u) << c.name;  // the answer is not shown back
    EXPECT_EQ(changes(), sent) << c.name;
    EXPECT_EQ(stored(), before) << c.name;
  }
}

// Standard output on a full device: help and the version fail like a listing does.
TEST_F(FaultE2E, OutputThatCannotBeWritten) {
  const std::vector<std::string> cases[] = {
      {"--version"},
      {"--help"},
      {},
      {"cluster"},
      {"help", "cluster"},
      {"config", "list"},
      {"project", "show"},
      {"completion", "--help"},  // its argument check would fail too: the write error is what is said
  };
  const std::string before = stored();
  const size_t sent = changes();
  for (const auto& args : cases) {
    RunOptions o = options();
    o.outputFile = "/dev/full";
    auto r = RunSkyherd(args, o);
    const std::string what = args.empty() ? "(none)" : args[0];
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_EQ(r.err, "write error on standard output\n") << what;
    EXPECT_EQ(changes(), sent) << what;
    EXPECT_EQ(stored(), before) << what;
  }
}

TEST_F(FaultE2E, InterruptedQuestionsEndAtOnce) {
  serveCluster();
  const std::vector<std::string> del = {"cluster", "delete", "--id", "c1"};
  const std::vector<std::string> create = {"project", "create", "--tags", "a"};
  const std::string confirm = "? [y/N]: ";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string keys;      // typed first, each after `question`
    std::string question;  // printed once the keys are read
    bool signal;           // the interrupt comes as kill -INT instead of Ctrl-C
    int status;
    std::string outHas;
    size_t outLimit;  // a paste is not drawn again per key
  } cases[] = {
      {"Ctrl-C at the confirmation", del, "", confirm, false, 1, "", 4096},
      {"SIGINT at the confirmation", del, "", confirm, true, 1, "", 4096},
      {"Ctrl-C at a text question", create, "ab", "Project name: ab", false, 1, "interrupted", 4096},
      {"SIGINT at a text question", create, "ab", "Project name: ab", true, 1, "", 4096},
      {"Ctrl-C after a pasted answer", create, std::string(8000, 'x') + "\r", confirm, false, 1, "", 12 * 8000},
      {"a paste past the limit", create, std::string(65537, 'x'), kTooLong, false, 1, kTooLong, 12 * 65537},
  };
  const std::string before = stored();
  const size_t sent = changes();
  for (const auto& c : cases) {
    TerminalSession t(c.args, options());
    const termios initial = t.initialSettings();
    if (!c.keys.empty()) {
      ASSERT_TRUE(t.waitFor("Project name: ")) << c.name << ": " << t.output().substr(0, 300);
      t.type(c.keys);
    }
    ASSERT_TRUE(t.waitFor(c.question)) << c.name << ": " << t.output().substr(0, 300);
    if (c.question != kTooLong) {
      if (c.signal)
        t.signal(SIGINT);
      else
        t.type("\x03");
    }
    EXPECT_EQ(t.finish(), c.status) << c.name << ": " << t.output().substr(0, 300);
    EXPECT_NE(t.output().find(c.outHas), std::string::npos) << c.name;
    EXPECT_LT(t.output().size(), c.outLimit) << c.name;
    const termios after = t.settings();
    EXPECT_EQ(after.c_lflag, initial.c_lflag) << c.name;  // cooked mode and echo again
    EXPECT_EQ(after.c_iflag, initial.c_iflag) << c.name;
    EXPECT_EQ(changes(), sent) << c.name;
    EXPECT_EQ(stored(), before) << c.name;
  }
}

// The self-upgrade against a hostile release feed, on a copy of the program: a small gzip answer
// that decompresses past the size limit, and terminal controls in the feed's texts. The settings
// file takes the release cache, as every fetch of the feed does.
TEST_F(FaultE2E, HostileReleaseFeed) {
  ProgramCopy program;
  const std::string original = program.identity();
  ReleaseFeed feed;
  feed.Serve("/bin/bomb", {.body = ReleaseFeed::Gzip(std::string(1 << 20, '\0'), 257),
                           .headers = {{"Content-Encoding", "gzip"}}});
  const struct {
    const char* name;
    std::string feed;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string errHas;
  } cases[] = {
      {"a gzip download that decompresses past the limit",
       ReleaseFeed::Latest("v9.0.0", "notes", "", "/bin/bomb", core::Sha256Hex("x")),
       {"upgrade", "--yes"},
       "",
       1,
       "gzip body in the download decompresses to more than 268435456 bytes\n"},
      {"controls in the version and the notes",
       ReleaseFeed::Latest("v9.0.0\x1b[2J", "Fix\x1b]0;PWNED\x07\x1b[2J\u202e &#27;[31m", "", "", ""),
       {"upgrade"},
       "n\n",
       0,
       "new version v9.0.0\\x1b[2J is available, you are currently on version v3.10.0.\n"
       "  Fix\\x1b]0;PWNED\\x07\\x1b[2J\\u202e \\x1b[31m\n"},
  };
  const std::string credentials = core::testing::readFile(appFile("credentials.json"));
  const size_t sent = svc.Requests().size();
  for (const auto& c : cases) {
    feed.SetFeed(c.feed);
    RunOptions o = options(c.input);
    o.binary = program.path();
    auto r = RunSkyherd(c.args, o);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err.substr(0, 300);
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.name << ": " << r.err.substr(0, 300);
    for (const char* raw : {"\x1b", "\x07", "\u202e"}) EXPECT_EQ((r.out + r.err).find(raw), std::string::npos) << c.name;
    EXPECT_EQ(program.identity(), original) << c.name;
    EXPECT_EQ(program.entries(), 1u) << c.name;
    EXPECT_EQ(svc.Requests().size(), sent) << c.name;
    EXPECT_EQ(core::testing::readFile(appFile("credentials.json")), credentials) << c.name;
  }
}

// A release too large for the settings file: the notes kept in the cache are bounded, and what
// still cannot be cached (a download address of megabytes) is not, while the offer and the
// upgrade command do their job and every later command runs.
TEST_F(FaultE2E, ReleasesTooLargeToCacheBreakNothing) {
  ProgramCopy program;
  const std::string original = program.identity();
  ReleaseFeed feed;
  const std::string manyNotes(800000, '<');  // 7 bytes each in the settings file, escaped twice
  const std::string longURL = "/" + std::string(4500000, 'a');
  const std::string offered = "do you want to upgrade your CLI now? [y/N]: ";
  const struct {
    const char* name;
    std::string feed;
    std::vector<std::string> args;
    bool terminal;
    std::string outHas, errHas;
    bool cached;
  } cases[] = {
      {"notes through the upgrade command",
       ReleaseFeed::Latest("v9.0.0", manyNotes, "", "", ""),
       {"upgrade"},
       false,
       "Do you want to continue the upgrade?? [y/N]: ",
       "new version v9.0.0 is available",
       true},
      {"notes through the periodic offer",
       ReleaseFeed::Latest("v9.0.0", manyNotes, "", "", ""),
       {"project", "show"},
       true,
       offered,
       "",
       true},
      {"a download address through the periodic offer",
       ReleaseFeed::Latest("v9.0.0", "Fixes", "", longURL, ""),
       {"project", "show"},
       true,
       offered,
       "",
       false},
  };
  ASSERT_EQ(run({"config", "set", "check_update_mode", "on"}).status, 0);
  const std::string settings = core::testing::readFile(appFile("nrvl.json"));
  for (const auto& c : cases) {
    feed.SetFeed(c.feed);
    RunOptions o = options("n\n");
    o.binary = program.path();
    o.env["TERM"] = "dumb";
    o.terminal = c.terminal;
    auto r = RunSkyherd(c.args, o);
    EXPECT_EQ(r.status, 0) << c.name << ": " << (r.err + r.out).substr(0, 300);
    EXPECT_NE(r.out.find(c.outHas), std::string::npos) << c.name << ": " << r.out.substr(0, 300);
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.name << ": " << r.err.substr(0, 300);
    if (c.terminal) {
      EXPECT_NE(r.out.find("prj1"), std::string::npos) << c.name << ": the command ran after the offer";
    }
    EXPECT_EQ(program.identity(), original) << c.name;

    auto after = run({"project", "show"});
    EXPECT_EQ(after.status, 0) << c.name << ": " << after.err.substr(0, 300);
    const std::string file = core::testing::readFile(appFile("nrvl.json"));
    EXPECT_LE(file.size(), core::kMaxFileBytes) << c.name;
    const auto stored = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(stored.is_object()) << c.name;
    const auto upgrade = stored.value("upgrade", nlohmann::json::object());
    EXPECT_EQ(upgrade.contains("release_cache"), c.cached) << c.name;
    EXPECT_EQ(upgrade.contains("last_prompt_time"), c.terminal) << c.name << ": the offer is kept away for a day";
    core::testing::writeFile(appFile("nrvl.json"), settings, 0600);
  }
}

// An import that would take the credential store past the size limit is refused: the store keeps
// its bytes, and the credentials in it still list and still work.
TEST_F(FaultE2E, ACredentialStoreIsNeverWrittenPastTheLimit) {
  const std::string key(100000, 'k');
  // A long credential that leaves room for half of the key.
  auto store = nlohmann::json::parse(core::testing::readFile(appFile("credentials.json")));
  nlohmann::json& filler = store["credentials"]["c0"] = store["credentials"]["k1"];
  filler["name"] = "c0";
  filler["access_key"] = "";
  const size_t room = core::kMaxFileBytes - key.size() / 2;
  filler["access_key"] = std::string(room - (store.dump(2).size() + 1), 'f');
  core::testing::writeFile(appFile("credentials.json"), store.dump(2) + "\n", 0600);
  const std::string before = core::testing::readFile(appFile("credentials.json"));
  ASSERT_EQ(before.size(), room);

  auto r = run({"credential", "import-access-key", "-n", "new", "-k", key});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "write " + appFile("credentials.json") + ": larger than the limit of 4 MiB\n");
  EXPECT_EQ(core::testing::readFile(appFile("credentials.json")), before);

  auto listed = run({"credential", "show"});
  EXPECT_EQ(listed.status, 0) << listed.err.substr(0, 300);
  for (const char* name : {"k1", "c0"}) EXPECT_NE(listed.out.find(name), std::string::npos) << name;
  EXPECT_EQ(listed.out.find("new"), std::string::npos);
  EXPECT_EQ(run({"project", "show"}).status, 0);
}

// The master password of the legacy store is asked with echo off: every way out of the question
// ends the run at once with the terminal as it was, and the secret typed is never shown.
TEST_F(FaultE2E, InterruptedHiddenQuestionsRestoreTheTerminal) {
  core::testing::writeFile(appFile("credentials.json"),
                           R"({"credentials": {"skyherd": {"id1": {"name": "old", "secure": {}}}}})");
  core::testing::writeFile(appFile("master_password"), "not read");
  RunOptions o = options();
  o.env["NRVL_CLI_MASTER_PASSWORD_FILE"] = home.path() + "/missing";  // so it is asked
  rlimit core{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
  const rlimit noCore{0, core.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);  // Ctrl-\ leaves no core file
  const struct {
    const char* name;
    std::string keys;
    int signal;  // sent after the keys
    int status;
  } cases[] = {
      {"Ctrl-C", "s3cret\x03", 0, 1},
      {"Ctrl-D", "\x04", 0, 1},
      {"Ctrl-\\", "s3cret\x1c", 0, 128 + SIGQUIT},
      {"kill -TERM", "s3cret", SIGTERM, 128 + SIGTERM},
      {"kill -HUP", "s3cret", SIGHUP, 128 + SIGHUP},
  };
  const std::string before = stored();
  const size_t sent = svc.Requests().size();
  for (const auto& c : cases) {
    TerminalSession t({"credential", "show"}, o);
    const termios initial = t.initialSettings();
    ASSERT_TRUE(t.waitFor("Enter master password: ")) << c.name << ": " << t.output().substr(0, 300);
    EXPECT_FALSE(t.settings().c_lflag & ECHO) << c.name;
    t.type(c.keys);
    if (c.signal) t.signal(c.signal);
    EXPECT_EQ(t.finish(), c.status) << c.name << ": " << t.output().substr(0, 300);
    EXPECT_EQ(t.output().find("s3cret"), std::string::npos) << c.name;
    const termios after = t.settings();
    EXPECT_EQ(after.c_lflag, initial.c_lflag) << c.name;  // echo on again
    EXPECT_EQ(after.c_iflag, initial.c_iflag) << c.name;
    EXPECT_EQ(svc.Requests().size(), sent) << c.name;
    EXPECT_EQ(stored(), before) << c.name;
  }
  ::setrlimit(RLIMIT_CORE, &core);
}

// Configuration files are small regular files that say what they mean; values of any length are
// checked in bounded time and stack, and files of any shape read in bounded time and memory.
// Each refusal comes before anything is sent.
TEST_F(FaultE2E, OddConfigurationFilesAndLongValues) {
  const std::string kPrj = kProjects + "/prj1";
  svc.On("GET", kPrj + "/clusters/c1",
         fake::Json(200, R"({"data":{"clusterId":"c1","clusterName":"src","clusterType":"cluster",
             "provider":{"cloudProviderId":"aws"},"region":{"regionId":"us-east-1"},
             "storage":{"volumeTypeId":"gp3","volumePropertiesId":"gp3","size":"4Gi","iops":"3000"},
             "clusterArchitecture":{"clusterArchitectureId":"single","nodes":1}}})"));
  auto file = [&](const std::string& name, const std::string& text) {
    const std::string path = home.path() + "/" + name;
    core::testing::writeFile(path, text);
    return path;
  };
  const std::string fifo = home.path() + "/fifo.yaml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody writes it: opening it plainly would hang
  const std::string large = file("large.yaml", "");
  ASSERT_EQ(::truncate(large.c_str(), 5 << 20), 0);
  const std::string create =
      "clusterName: db1\npassword: secret-password\npostgresType: postgres\npostgresVersion: 16\nprovider: aws\n";
  const std::string groups = "dataGroups: [{region: r, networking: public, backupRetentionPeriod: 7d}]\n";
  const std::string convert = "error converting YAML to JSON: ";
  std::string size = "1";
  while (size.size() < 40000) size += "Gi";
  // Files within the size limit that cost the reader most: two million tiny values, and a list
  // or a text copied by seventy aliases.
  std::string refs = "\nrefs: [*a";
  for (int i = 1; i < 70; ++i) refs += ",*a";
  refs += "]\n";
  std::string values = create + "unused: [1";
  while (values.size() < (4 << 20) - 2) values += ",1";
  values += "]\n";
  std::string list = create + "unused: &a [1";
  for (int i = 1; i < 99000; ++i) list += ",1";
  list += "]" + refs;
  const std::string text = create + "unused: &a " + std::string((4 << 20) - 1000, 'x') + refs;
  const struct {
    std::vector<std::string> args;
    std::string err;  // the message's first line
  } cases[] = {
      {{"cluster", "create", "-F", fifo}, "read " + fifo + ": not a regular file"},
      {{"vxdm", "create", "-F", "/dev/zero"}, "read /dev/zero: not a regular file"},
      {{"analytics", "create", "-F", home.path()}, "read " + home.path() + ": is a directory"},
      {{"faraway-replica", "create", "-F", large}, "read " + large + ": larger than the limit of 4 MiB"},
      {{"cluster", "create", "-F", file("values.yaml", values)}, convert + "the file holds more than 100000 values"},
      {{"vxdm", "create", "-F", file("list-aliases.yaml", list)}, convert + "aliases expand past the size limit"},
      {{"analytics", "create", "-F", file("text-aliases.yaml", text)}, convert + "aliases expand past the size limit"},
      {{"cluster", "create", "-F", file("utf8.yaml", "clusterName: caf\xe9\n")},
       convert + "the value of \"clusterName\" at line 1 is not valid UTF-8"},
      {{"vxdm", "update", "-F", file("utf8-id.yaml", "clusterId: c\xe9\n")},
       convert + "the value of \"clusterId\" at line 1 is not valid UTF-8"},
      {{"vxdm", "restore", "-F", file("twice.yaml", "clusterId: c1\npassword: twelve-chars!\nclusterId: c2\n")},
       convert + "the key \"clusterId\" at line 3 is written twice"},
      {{"vxdm", "add-group", "-F", file("twice-case.yaml", "clusterId: c1\nCLUSTERID: c2\n")},
       convert + "the key \"CLUSTERID\" at line 2 is written twice"},
      {{"vxdm", "create", "-F", file("nodes.yaml", create + "dataNodes: 9223372036854775808\n" + groups)},
       convert +
           "the number 9223372036854775808 of \"dataNodes\" at line 6 cannot be sent exactly (it would be sent as "
           "9223372036854776000)"},
      {{"cluster", "restore", "--id", "c1", "--password", "sunflowers@907", "--volume-type", "gp3", "--volume-size",
        size + "x"},
       "Invalid volume size format '" + size +
           "x'. volume size is an int in Gibibytes or Tebibytes, you may append "
           "unit suffix Ti,Gi(the default unit). e.g. '4Gi'"},
  };
  ASSERT_EQ(run({"config", "set", "interactive_mode", "off"}).status, 0);
  const std::string before = stored();
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-P", "A", "--yes"});
    auto r = run(args);
    const std::string what = c.args[0] + " " + c.args[1];
    EXPECT_EQ(r.status, 1) << what << ": " << r.err.substr(0, 300);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err) << what;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_EQ(stored(), before) << what;
  }
  for (const auto& req : svc.Requests()) {
    EXPECT_EQ(req.method, "GET") << req.path;  // nothing created, changed or restored
    EXPECT_TRUE(req.path == kProjects || req.path == kPrj + "/clusters/c1") << req.path;
  }
}

}  // namespace
}  // namespace skyherd::testing
