// Service access end to end: the credential commands and the authenticated, refreshed and
// retried requests of the built program against the fake service, which plays the API, the
// identity-provider discovery and the identity provider.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/testing.hpp"
#include "fake/fake_service.hpp"
#include "support/jwt.hpp"
#include "support/run_binary.hpp"

namespace skyherd::testing {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

// Counts occurrences of part in text; the search resumes one past each match, so overlapping
// matches count, and "aaa" holds "aa" twice.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each test has its own fake service, a home folder used as APPDATA, and a bin folder that run
// puts first on PATH.
class CredentialE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::TrustTestCA();
    // Discovery names the fake's own base URL as the issuer, so the device-code and token requests
    // of a login come back to the same fake.
    svc.On("GET", "/api/v3/auth/provider",
           fake::Json(200, R"({"issuerUri":")" + svc.BaseURL() +
                               R"(/","clientId":"cid-1","scope":"openid","audience":"https://api.test"})"));
    // An interval of 0 lets the login poll for the token without waiting.
    svc.On("POST", "/oauth/device/code",
           fake::Json(200, R"({"device_code":"dc-1","user_code":"ABCD-EFGH",)"
                           R"("verification_uri":"https://idp.test/activate",)"
                           R"("verification_uri_complete":"https://idp.test/activate?user_code=ABCD-EFGH",)"
                           R"("interval":0,"expires_in":60})"));
    svc.On("POST", "/oauth/token",
           fake::Json(200, R"({"access_token":"idp-at","refresh_token":"rt-new","id_token":"id-new",)"
                           R"("token_type":"Bearer","scope":"openid","expires_in":86400})"));
    // The service-token exchange returns serviceToken, which the tests compare against the
    // Authorization headers of later requests.
    svc.On("POST", "/api/v3/auth/token", fake::Json(200, R"({"token":")" + serviceToken + R"("})"));
    svc.On("GET", "/api/v3/organizations",
           fake::Json(200, R"({"data":[{"organizationId":"org1","organizationName":"Org One",)"
                           R"("projectCount":1,"roles":[]}]})"));
    svc.On("GET", "/api/v3/projects",
           fake::Json(200, R"({"data":[{"projectId":"prj1","projectName":"A","cloudProviders":[],)"
                           R"("clusterCount":0,"userCount":1}]})"));
    // The browser opener of the device login: records the address instead of opening it.
    std::filesystem::create_directories(bin.path());
    // The script is placed in bin, which comes first on PATH, so it is found before any system
    // opener; it appends its first argument to bin/opened.
    std::ofstream(bin.path() + "/xdg-open") << "#!/bin/sh\necho \"$1\" >> " << bin.path() << "/opened\n";
    ::chmod((bin.path() + "/xdg-open").c_str(), 0755);
  }

  RunResult run(const std::vector<std::string>& args, std::map<std::string, std::string> env = {},
                std::string input = "") {
    // APPDATA and PATH are set after the caller's env is copied in, so a caller's values for them
    // are replaced.
    env["APPDATA"] = home.path();
    env["PATH"] = bin.path() + ":/usr/bin:/bin";
    return RunSkyherd(args, {.env = env, .unset = {"SKHD_ACCESS_KEY", "SKHD_ADDRESS", "SKHD_PORT"}, .input = input});
  }
  // A command whose first request goes through the API client of the context credential: the
  // choice of the default project among the service's projects.
  RunResult chooseProject() { return run({"config", "set", "context_project"}, {}, "A\n"); }
  std::string appDir() const { return home.path() + "/Norvale/.nrvl-cli"; }
  // The fake's port as text, used both for the -o flag and for the port field of the credentials
  // file.
  std::string port() const { return std::to_string(svc.Port()); }
  std::string credentialsFile() const { return core::testing::readFile(appDir() + "/credentials.json"); }

  // Stores login credentials by writing the credentials file, and makes the first one the
  // context credential.
  void storeLogins(const std::vector<std::pair<std::string, std::string>>& nameAndToken) {
    // Running the program first creates the data folder before the credentials file is written
    // into it.
    ASSERT_EQ(run({"--version"}).status, 0);
    std::string members;
    for (const auto& [name, token] : nameAndToken) {
      // Each login is given refresh_token rt-old, so a later rt-new in the file shows that the
      // login was refreshed.
      members += std::string(members.empty() ? "" : ",") + "\"" + name + R"(":{"name":")" + name +
                 R"(","address":"127.0.0.1","port":")" + port() +
                 R"(","token_type":"Bearer",)"
                 R"("access_token":")" +
                 token +
                 R"(","refresh_token":"rt-old","id_token":"id-old",)"
                 R"("organization":"org1","access_key":"","auth_type":"OAuth2"})";
    }
    core::testing::writeFile(appDir() + "/credentials.json", R"({"credentials":{)" + members + "}}");
    // The first pair's name becomes the context credential, so commands that take no credential
    // name use it.
    ASSERT_EQ(run({"config", "set", "context_credential", nameAndToken.front().first}).status, 0);
  }

  // Keeps the recorded requests that match method and path in their order of arrival, so index 0
  // is the first attempt.
  std::vector<fake::RecordedRequest> requests(const std::string& method, const std::string& path) const {
    std::vector<fake::RecordedRequest> out;
    for (const auto& r : svc.Requests())
      if (r.method == method && r.path == path) out.push_back(r);
    return out;
  }

  fake::Service svc;
  TempFolder home, bin;
  // Expires in two hours, so a login holding it is not refreshed.
  std::string serviceToken = TokenExpiringIn(hours(2), "service");
};

TEST_F(CredentialE2E, DeviceLoginStoresTheCredentialAndRetriesTheDroppedGet) {
  // The fake drops the first organizations GET, and the program must send it again; the second
  // attempt gets the list.
  svc.On(
      "GET", "/api/v3/organizations",
      fake::Sequence({fake::Drop(), fake::Json(200, R"({"data":[{"organizationId":"org1","organizationName":"Org One",)"
                                                    R"("projectCount":1,"roles":[]}]})")}));
  auto r = run({"credential", "create", "--name", "c1", "--organization", "Org One", "-a", "127.0.0.1", "-o", port()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("ABCD-EFGH"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Credential \"c1\" is created operation succeeded\n"), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.ends_with("Switched the context credential to \"c1\".\n")) << r.out;

  auto orgs = requests("GET", "/api/v3/organizations");
  ASSERT_EQ(orgs.size(), 2u);  // the dropped attempt and the retried one
  EXPECT_EQ(orgs[1].Header("Authorization"), "Bearer " + serviceToken);
  EXPECT_EQ(orgs[1].Header("x-skhd-version"), "true");
  EXPECT_EQ(orgs[1].Header("User-Agent").rfind("Skyherd CLI ", 0), 0u);
  // The first exchange comes from the login and carries no organizationId; the second is sent
  // after Org One is resolved to org1.
  auto exchanges = requests("POST", "/api/v3/auth/token");
  ASSERT_EQ(exchanges.size(), 2u);
  EXPECT_EQ(exchanges[0].body.find("organizationId"), std::string::npos) << exchanges[0].body;
  EXPECT_NE(exchanges[1].body.find(R"("organizationId":"org1")"), std::string::npos) << exchanges[1].body;

  auto file = credentialsFile();
  EXPECT_NE(file.find(R"("organization": "org1")"), std::string::npos) << file;
  EXPECT_NE(file.find(R"("auth_type": "OAuth2")"), std::string::npos) << file;
  EXPECT_NE(file.find(R"("refresh_token": "rt-new")"), std::string::npos) << file;
  EXPECT_EQ(file.find("idp-at"), std::string::npos) << file;  // the provider's token stays in memory
  EXPECT_EQ(run({"config", "get", "context_credential"}).err, "c1\n");

  // Reusing the name c1 fails before any login starts.
  auto again = run({"credential", "create", "--name", "c1", "-a", "127.0.0.1", "-o", port()});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "The credential \"c1\" already exists, please use another name\n");

  // An organization name that the service doesn't list fails with the known names, and nothing is
  // stored for c2.
  auto stranger = run({"credential", "create", "-n", "c2", "--organization", "Nope", "-a", "127.0.0.1", "-o", port()});
  EXPECT_EQ(stranger.status, 1);
  EXPECT_EQ(stranger.err, "the organization \"Nope\" is not in list [Org One]\n");
  EXPECT_EQ(credentialsFile().find("\"c2\""), std::string::npos);
}

TEST_F(CredentialE2E, ADroppedCreateIsNotSentAgain) {
  // Only the second exchange, the one that carries the organization, is dropped; it is not sent
  // again, so there are just two exchanges, status 1, and no stored c1.
  svc.On("POST", "/api/v3/auth/token",
         fake::Sequence({fake::Json(200, R"({"token":")" + serviceToken + R"("})"), fake::Drop()}));
  auto r = run({"credential", "create", "-n", "c1", "--organization", "Org One", "-a", "127.0.0.1", "-o", port()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(requests("POST", "/api/v3/auth/token").size(), 2u);  // the login's and the one dropped
  EXPECT_EQ(credentialsFile().find("\"c1\""), std::string::npos);
}

TEST_F(CredentialE2E, ImportShowAndDelete) {
  // The first imported key becomes the context credential; k2's key is only five characters long.
  auto r = run({"credential", "import-access-key", "-n", "k1", "-k", "abcdefghijklmnopq"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Access key \"k1\" is imported, operation succeeded\n"
            "Switched the context credential to \"k1\".\n");
  ASSERT_EQ(run({"credential", "import-access-key", "-n", "k2", "-k", "short"}).status, 0);

  r = run({"credential", "show", "-o", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"accessType\": \"AccessKey\""), std::string::npos) << r.out;
  // Masking keeps the first 12 characters and appends ***, so the 13-character prefix checked
  // below must be absent; the five-character key shows as *** alone.
  EXPECT_NE(r.out.find("\"accessKey\": \"abcdefghijkl***\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"accessKey\": \"***\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("abcdefghijklm"), std::string::npos) << r.out;

  // With the access-key variable set, show starts with a note about it.
  r = run({"credential", "show", "-n", "k1"}, {{"SKHD_ACCESS_KEY", "from-env"}});
  EXPECT_EQ(r.out.rfind("Note: you are using an access key set in environment variable 'SKHD_ACCESS_KEY'", 0), 0u)
      << r.out;
  EXPECT_EQ(r.out.find("│ x"), std::string::npos) << r.out;

  r = run({"credential", "delete", "k1", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Credential \"k1\" is deleted\n");
  // Deleting a missing name still exits with status 0 and prints a not-found message, while reset
  // of a missing name fails with status 1.
  r = run({"credential", "delete", "k1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "Credential \"k1\" is not found for specified input, please verify if the input parameters are correct\n");
  r = run({"credential", "reset", "k1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Credential \"k1\" is not found for specified input, please verify if the input parameters are correct\n");
  EXPECT_EQ(credentialsFile().find("\"k1\""), std::string::npos);
  EXPECT_NE(credentialsFile().find("\"k2\""), std::string::npos);
  // Deleting the context credential k1 makes the remaining k2 the context credential.
  EXPECT_EQ(run({"config", "get", "context_credential"}).err, "k2\n");

  r = run({"credential", "delete", "-I", "--yes"}, {}, "k2\n");  // chosen among the stored names
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Credential \"k2\" is deleted\n");
  EXPECT_EQ(credentialsFile().find("\"k2\""), std::string::npos);
}

TEST_F(CredentialE2E, ShowMasksTheServiceTokenInEveryMode) {
  // The token expires in two hours, so show prints it without refreshing it.
  std::string token = TokenExpiringIn(hours(2));
  storeLogins({{"c1", token}});
  for (std::string mode : {"table", "json", "yaml", "xml"}) {
    auto r = run({"credential", "show", "-o", mode});
    EXPECT_EQ(r.status, 0) << r.err;
    // The first 13 characters must not appear in any mode; the 12-character prefix followed by ***
    // is checked only outside table mode.
    EXPECT_EQ(r.out.find(token.substr(0, 13)), std::string::npos) << mode << r.out;
    if (mode != "table") {
      EXPECT_NE(r.out.find(token.substr(0, 12) + "***"), std::string::npos) << mode << r.out;
    }
  }
}

TEST_F(CredentialE2E, RefreshOfAllCredentialsInParallel) {
  // c1 has no token and c2 expires in five minutes, so only those two are refreshed; c3, three
  // hours from expiry, keeps rt-old.
  storeLogins({{"c1", ""}, {"c2", TokenExpiringIn(minutes(5))}, {"c3", TokenExpiringIn(hours(3), "keep")}});
  auto r = run({"credential", "show", "--refresh-token", "-o", "json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(requests("POST", "/oauth/token").size(), 2u);
  auto file = credentialsFile();
  EXPECT_EQ(count(file, "\"refresh_token\": \"rt-new\""), 2u) << file;
  EXPECT_EQ(count(file, "\"refresh_token\": \"rt-old\""), 1u) << file;

  // The provider now rejects every refresh with invalid_grant; logins a and b each fail with their
  // own message, while the access-key credential k is skipped.
  svc.On("POST", "/oauth/token", fake::Json(400, R"({"error":"invalid_grant"})"));
  core::testing::writeFile(appDir() + "/credentials.json",
                           R"({"credentials":{"a":{"name":"a","address":"127.0.0.1","port":")" + port() +
                               R"(","refresh_token":"x"},"b":{"name":"b","address":"127.0.0.1","port":")" + port() +
                               R"(","refresh_token":"y"},"k":{"name":"k","access_key":"key"}}})");
  r = run({"credential", "show", "--refresh-token"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("failed to refresh credential \"a\", got error :Your token \"a\" has expired"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("failed to refresh credential \"b\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("\"k\""), std::string::npos) << r.err;
  // A failed refresh ends with status 1 and prints nothing on standard output.
  EXPECT_EQ(r.out, "");
}

TEST_F(CredentialE2E, StoredLoginRefreshedWhenDueOnly) {
  struct Case {
    std::string name;
    minutes left;
    size_t refreshes;
  } cases[] = {{"due", minutes(29), 1}, {"not due", minutes(31), 0}};
  for (const auto& c : cases) {
    // Clearing the requests keeps the counts per case, and storeLogins rewrites the file with the
    // case's token.
    svc.ClearRequests();
    std::string old = TokenExpiringIn(c.left, "old");
    storeLogins({{"c1", old}});
    auto r = chooseProject();
    EXPECT_EQ(r.status, 0) << c.name << r.err;
    EXPECT_EQ(r.err, "context_project now set to \"A\".\n") << c.name;
    EXPECT_EQ(requests("POST", "/oauth/token").size(), c.refreshes) << c.name;
    auto projects = requests("GET", "/api/v3/projects");
    ASSERT_EQ(projects.size(), 1u) << c.name;
    // The projects request must carry the token that was used, and the file must hold it: the new
    // one after a refresh, or the old one unchanged.
    std::string used = c.refreshes ? serviceToken : old;
    EXPECT_EQ(projects[0].Header("Authorization"), "Bearer " + used) << c.name;
    EXPECT_NE(credentialsFile().find(used), std::string::npos) << c.name;
    // The lock file named after the credential is left in the data folder whether or not a refresh
    // took place.
    EXPECT_TRUE(std::filesystem::exists(appDir() + "/c1.lock")) << c.name;
  }
}

TEST_F(CredentialE2E, TwoProcessesRefreshingOneCredentialRefreshOnce) {
  std::string other = TokenExpiringIn(hours(5), "other");
  // c1 expires in two minutes and needs a refresh; c2, five hours away, must survive the other
  // process's write of the file.
  storeLogins({{"c1", TokenExpiringIn(minutes(2), "old")}, {"c2", other}});
  // The provider keeps the first refresh going until the other process waits for its lock.
  auto token = fake::Json(200, R"({"access_token":"idp-at","refresh_token":"rt-new","id_token":"id-new",)"
                               R"("token_type":"Bearer","scope":"openid","expires_in":86400})");
  svc.On("POST", "/oauth/token", [token, lock = appDir() + "/c1.lock"](const fake::RecordedRequest& r) {
    core::testing::waitForBlockedLock(lock);
    return token(r);
  });
  RunResult first, second;
  // Two program processes run at once against one credentials file; the one that waits on c1.lock
  // must find the refreshed token and not refresh again.
  std::thread a([&] { first = chooseProject(); });
  std::thread b([&] { second = chooseProject(); });
  a.join();
  b.join();
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(second.status, 0) << second.err;
  // One provider refresh for both processes, and both projects requests carry the refreshed
  // service token.
  EXPECT_EQ(requests("POST", "/oauth/token").size(), 1u);
  auto projects = requests("GET", "/api/v3/projects");
  ASSERT_EQ(projects.size(), 2u);
  for (const auto& p : projects) EXPECT_EQ(p.Header("Authorization"), "Bearer " + serviceToken);
  auto file = credentialsFile();
  EXPECT_NE(file.find(serviceToken), std::string::npos) << file;
  EXPECT_NE(file.find(other), std::string::npos) << file;
}

TEST_F(CredentialE2E, AccessKeyVariableTakesOverTheStoredLogin) {
  storeLogins({{"c1", ""}});  // would need a refresh
  auto r = run({"config", "set", "context_project"},
               {{"SKHD_ACCESS_KEY", "env-key"}, {"SKHD_ADDRESS", "127.0.0.1"}, {"SKHD_PORT", port()}}, "A\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(requests("POST", "/oauth/token").empty());
  auto projects = requests("GET", "/api/v3/projects");
  ASSERT_EQ(projects.size(), 1u);
  // Access-key requests authenticate with the x-access-key header and send no Authorization
  // header.
  EXPECT_EQ(projects[0].Header("x-access-key"), "env-key");
  EXPECT_FALSE(projects[0].HasHeader("Authorization"));
  EXPECT_FALSE(std::filesystem::exists(appDir() + "/c1.lock"));
}

// A login whose service token is about to expire: the API client factory refreshes it before
// the first request, and a refresh that fails for want of authentication ends with status 2.
TEST_F(CredentialE2E, TheClientFactoryRefreshesAnExpiringToken) {
  struct Case {
    std::string name;
    // The login uses the first discovery response; the refresh gets this status from the second.
    int discoveryStatus;  // of the refresh's discovery
    int status;
  } cases[] = {{"refreshed", 200, 0}, {"authentication failure", 401, 2}};
  std::string expiring = TokenExpiringIn(minutes(10), "expiring");
  for (const auto& c : cases) {
    svc.ClearRequests();
    svc.On("GET", "/api/v3/auth/provider",
           fake::Sequence(
               {fake::Json(200, R"({"issuerUri":")" + svc.BaseURL() +
                                    R"(/","clientId":"cid-1","scope":"openid","audience":"aud"})"),
                fake::Json(c.discoveryStatus, R"({"issuerUri":")" + svc.BaseURL() +
                                                  R"(/","clientId":"cid-1","scope":"openid","audience":"aud"})")}));
    // The login's exchange returns a token ten minutes from expiry, so the client is refreshed at
    // once; the refresh's exchange returns serviceToken.
    svc.On("POST", "/api/v3/auth/token",
           fake::Sequence({fake::Json(200, R"({"token":")" + expiring + R"("})"),
                           fake::Json(200, R"({"token":")" + serviceToken + R"("})")}));
    // The name differs per case, c-0 and c-2, so the second create doesn't fail on a name that
    // already exists.
    auto r = run({"credential", "create", "-n", "c-" + std::to_string(c.status), "--organization", "Org One", "-a",
                  "127.0.0.1", "-o", port()});
    EXPECT_EQ(r.status, c.status) << c.name << r.err;
    auto orgs = requests("GET", "/api/v3/organizations");
    if (c.status == 0) {
      EXPECT_EQ(requests("POST", "/oauth/token").size(), 2u) << c.name;  // the login and the refresh
      ASSERT_EQ(orgs.size(), 1u) << c.name;
      EXPECT_EQ(orgs[0].Header("Authorization"), "Bearer " + serviceToken) << c.name;
    } else {
      // A 401 from discovery during the refresh ends the command with status 2 before any
      // organizations request is sent.
      EXPECT_EQ(r.err, "fail to get authentication endpoint: HTTP status: 401, Message: 401 Unauthorized\n") << c.name;
      EXPECT_TRUE(orgs.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace skyherd::testing
