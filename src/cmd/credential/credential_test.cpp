/*
 * Tests the credential command tree end to end through the CommandTest fixture. Each test builds
 * the tree, may feed input lines and route HTTP calls, runs an argument list, then checks the
 * output streams, the stored credentials (`stored`), the properties (`props`) and the recorded
 * requests. The store starts with one credential, "test", which is the context credential, as the
 * size and context checks rely on.
 */
#include "cmd/credential/credential.hpp"

#include <algorithm>
#include <mutex>

#include "support/command_fixture.hpp"

namespace skyherd::cmd::credential {
namespace {

using skyherd::credential::Credential;

// Adds a scripted login and the organization routes to the command fixture.
class CredentialCommands : public testing::CommandTest {
 protected:
  // Builds the tree with a login that answers for every credential with the provider's token
  // "raw" (and a refresh token "rt-<name>"), counting its calls.
  void buildWithLogin() {
    build(CredentialCmd);
    // Replaces the context's login, so no browser flow runs; building the tree again reinstalls
    // it.
    ctx->login = [this](const Credential& cred, Credential& out) {
      ++logins;
      if (loginError) return loginError;
      // The input is copied first, so fields such as Address and Port pass through unchanged.
      out = cred;
      out.Auth0Token = "raw";
      out.RefreshToken = "rt-" + cred.Name;
      return errors::Error();
    };
  }
  // Routes two organizations; the optional form lets a test pass without the call being made.
  void orgs(bool optional = false) {
    auto& route = on("GET", "/organizations",
                     R"({"data":[{"organizationId":"org1","organizationName":"Org One","projectCount":1,"roles":[]},)"
                     R"({"organizationId":"org2","organizationName":"Org Two","projectCount":0,"roles":[]}]})");
    if (optional) route.optional();
  }

  // Counts login calls; tests reset it to zero per case.
  int logins = 0;
  // When set, the scripted login returns this error before touching its output.
  errors::Error loginError;
};

TEST_F(CredentialCommands, ImportStoresTheKeyAndSwitchesTheContext) {
  build(CredentialCmd);
  // Non-interactive import with the name and key given by flags.
  ASSERT_FALSE(run({"credential", "import-access-key", "-n", "k1", "-k", "abcdefghijklmnopq"}));
  EXPECT_EQ(out.str(),
            "Access key \"k1\" is imported, operation succeeded\n"
            "Switched the context credential to \"k1\".\n");
  ASSERT_TRUE(stored.count("k1"));
  const Credential& k1 = stored["k1"];
  EXPECT_EQ(k1.AccessKey, "abcdefghijklmnopq");
  EXPECT_EQ(k1.AuthType, "access_key");
  EXPECT_FALSE(k1.Address.empty());
  EXPECT_FALSE(k1.Port.empty());
  EXPECT_EQ(props["context_credential"], "k1");
}

TEST_F(CredentialCommands, ImportAsksForWhatIsMissingInInteractiveMode) {
  build(CredentialCmd);
  // The first answer, "test", is already stored, so the name is asked again and "k2" is taken.
  feed("test\nk2\nsecret-key\n");  // a stored name is refused and asked again
  ASSERT_FALSE(run({"credential", "import-access-key", "-I"})) << err.str();
  ASSERT_TRUE(stored.count("k2"));
  EXPECT_EQ(stored["k2"].AccessKey, "secret-key");
  // The key must not show in the echoed output.
  EXPECT_EQ(out.str().find("secret-key"), std::string::npos) << out.str();  // the key is not echoed
  EXPECT_NE(out.str().find("already exists"), std::string::npos) << out.str();
}

TEST_F(CredentialCommands, CreateLogsInPicksTheOrganizationAndStoresTheServiceToken) {
  orgs();
  on("POST", "/auth/token", R"({"token":"svc-token"})");
  buildWithLogin();
  // The organization given by name must be resolved to its id, "org2".
  ASSERT_FALSE(run({"credential", "create", "-n", "c1", "--organization", "Org Two"})) << err.str();
  EXPECT_EQ(out.str(),
            "Credential \"c1\" is created operation succeeded\n"
            "Switched the context credential to \"c1\".\n");
  auto exchange = changes();
  ASSERT_EQ(exchange.size(), 1u);
  // A single recorded change, the token exchange with the resolved id and the raw login token.
  EXPECT_EQ(exchange[0].body, "{\"organizationId\":\"org2\",\"token\":\"raw\"}\n");
  ASSERT_TRUE(stored.count("c1"));
  const Credential& c1 = stored["c1"];
  EXPECT_EQ(c1.SKHDToken, "svc-token");
  EXPECT_EQ(c1.Organization, "org2");
  EXPECT_EQ(c1.AuthType, "OAuth2");
  // The refresh token comes from the scripted login, "rt-" plus the name.
  EXPECT_EQ(c1.RefreshToken, "rt-c1");
  EXPECT_EQ(props["context_credential"], "c1");
}

TEST_F(CredentialCommands, CreateChoosesTheOrganizationInteractively) {
  orgs();
  on("POST", "/auth/token", R"({"token":"svc-token"})");
  buildWithLogin();
  // Answers the name question, then the organization select.
  feed("c1\nOrg One\n");
  ASSERT_FALSE(run({"credential", "create", "-I"})) << err.str();
  EXPECT_EQ(stored["c1"].Organization, "org1");
}

// Each case must fail without storing anything or moving the context. "test" fails before login (0
// logins); the others fail after one login, at the login itself, at the organization lookup, or at
// a 403 token exchange, whose message is not checked.
TEST_F(CredentialCommands, CreateFailuresStoreNothing) {
  struct Case {
    std::string name, organization;
    bool loginFails, tokenRefused;
    std::string error;
    int logins;
  } cases[] = {
      {"test", "", false, false, "The credential \"test\" already exists, please use another name", 0},
      {"c1", "", true, false, "no login", 1},
      {"c1", "Nope", false, false, "the organization \"Nope\" is not in list [Org One Org Two]", 1},
      {"c1", "Org One", false, true, "", 1},
  };
  orgs(true);
  for (const auto& c : cases) {
    // The token route is removed and routed again per case, so its status follows tokenRefused.
    off("POST", "/auth/token");
    on("POST", "/auth/token", R"({"message":"refused"})", c.tokenRefused ? 403 : 200).optional();
    logins = 0;
    loginError = c.loginFails ? errors::New("no login") : errors::Error();
    // Rebuilding per case reinstalls the login that reads the reset counter and error.
    buildWithLogin();
    std::vector<std::string> args{"credential", "create", "-n", c.name};
    if (!c.organization.empty()) args.insert(args.end(), {"--organization", c.organization});
    auto e = run(args);
    ASSERT_TRUE(e) << c.name << " " << c.organization;
    if (!c.error.empty()) {
      EXPECT_EQ(e.message(), c.error);
    }
    EXPECT_EQ(logins, c.logins) << c.error;
    // Only the initial "test" credential remains, and the context still names it.
    EXPECT_EQ(stored.size(), 1u) << c.error;
    EXPECT_EQ(props["context_credential"], "test") << c.error;
  }
}

TEST_F(CredentialCommands, DeleteRemovesAfterConfirmation) {
  stored["k1"].Name = "k1";
  // Turns confirmation on, so delete asks before removing.
  props["confirm_mode"] = "on";
  build(CredentialCmd);
  // Answering "n" cancels, and the credential stays.
  feed("n\n");
  ASSERT_FALSE(run({"credential", "delete", "k1"}));
  EXPECT_EQ(err.str(), "Delete Credential operation is canceled\n");
  EXPECT_TRUE(stored.count("k1"));

  build(CredentialCmd);
  feed("y\n");
  ASSERT_FALSE(run({"credential", "delete", "k1"}));
  // The confirmation question is written to out; the result line goes to err.
  EXPECT_EQ(out.str(), "Are you sure you want to Delete Credential ? [y/N]: ");
  EXPECT_EQ(err.str(), "Credential \"k1\" is deleted\n");
  EXPECT_FALSE(stored.count("k1"));
  // "k1" appears once per run, because the legacy context is forgotten before confirmation, even
  // in the canceled run.
  EXPECT_EQ(legacyForgotten, (std::vector<std::string>{"k1", "k1"}));
}

TEST_F(CredentialCommands, DeleteOfAnUnknownNameSaysSoAndSucceeds) {
  build(CredentialCmd);
  // An unknown name prints the not-found line yet returns success.
  ASSERT_FALSE(run({"credential", "delete", "nope", "--yes"}));
  EXPECT_EQ(
      err.str(),
      "Credential \"nope\" is not found for specified input, please verify if the input parameters are correct\n");
  EXPECT_EQ(stored.size(), 1u);
}

TEST_F(CredentialCommands, DeleteChoosesAmongTheStoredNamesInInteractiveMode) {
  stored["k2"].Name = "k2";
  build(CredentialCmd);
  feed("k2\n");
  // With -I and no argument, the name comes from the select among stored names.
  ASSERT_FALSE(run({"credential", "delete", "-I", "--yes"})) << err.str();
  EXPECT_FALSE(stored.count("k2"));
  EXPECT_TRUE(stored.count("test"));
}

TEST_F(CredentialCommands, StoreFailuresAreReturned) {
  // Makes every store access fail; each command must return an error containing the message.
  storeError = errors::New("store unreadable");
  for (std::vector<std::string> args : {std::vector<std::string>{"credential", "delete", "test", "--yes"},
                                        {"credential", "reset", "test"},
                                        {"credential", "show"},
                                        {"credential", "import-access-key", "-n", "k1", "-k", "key"}}) {
    build(CredentialCmd);
    auto e = run(args);
    ASSERT_TRUE(e) << args[1];
    EXPECT_NE(e.message().find("store unreadable"), std::string::npos) << args[1] << ": " << e.message();
  }
}

TEST_F(CredentialCommands, ResetLogsInAgainAndSwitchesTheContext) {
  // The stored address must survive, since reset logs in with the stored record.
  stored["test"].Address = "auth.example";
  props["context_credential"] = "other";
  buildWithLogin();
  ASSERT_FALSE(run({"credential", "reset", "test"}));
  EXPECT_EQ(err.str(),
            "Credential \"test\" is reset operation succeeded\n"
            "Switched the context credential to \"test\".\n\n");
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(stored["test"].RefreshToken, "rt-test");
  EXPECT_EQ(stored["test"].Address, "auth.example");  // the stored record is what logs in
  EXPECT_EQ(props["context_credential"], "test");
}

TEST_F(CredentialCommands, ResetFailures) {
  struct Case {
    std::string name;
    bool loginFails;
    std::string error;
  } cases[] = {
      {"nope", false,
       "Credential \"nope\" is not found for specified input, please verify if the input parameters are correct"},
      {"test", true, "no login"},
  };
  for (const auto& c : cases) {
    loginError = c.loginFails ? errors::New("no login") : errors::Error();
    buildWithLogin();
    auto e = run({"credential", "reset", c.name});
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(e.message(), c.error);
    // A failed reset leaves the stored refresh token empty.
    EXPECT_EQ(stored["test"].RefreshToken, "");
  }
}

TEST_F(CredentialCommands, ShowMasksSecretsAndMarksTheContextCredential) {
  // A 16-character token, which must be shown as its first 12 characters plus "***".
  stored["test"] = {.Name = "test", .SKHDToken = "0123456789abcdef", .AuthType = "OAuth2"};
  stored["k1"] = {.Name = "k1", .AccessKey = "short", .AuthType = "access_key"};
  build(CredentialCmd);
  ASSERT_FALSE(run({"credential", "show", "-o", "json"}));
  EXPECT_EQ(out.str().find("0123456789abc"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"accessToken\": \"0123456789ab***\""), std::string::npos) << out.str();
  // The five-character key "short" is masked entirely as "***".
  EXPECT_NE(out.str().find("\"accessKey\": \"***\""), std::string::npos) << out.str();

  build(CredentialCmd);
  ASSERT_FALSE(run({"credential", "show"}));
  auto rows = tableRows(out.str());
  ASSERT_EQ(rows.size(), 4u) << out.str();  // title, heading and one row a credential
  EXPECT_EQ(rows[2][0], "k1");
  EXPECT_EQ(rows[2][1], "AccessKey");
  // The last column is empty for "k1" and "x" for "test", the context credential.
  EXPECT_EQ(rows[2].back(), "");
  EXPECT_EQ(rows[3][0], "test");
  EXPECT_EQ(rows[3][1], "ClassicToken");
  EXPECT_EQ(rows[3].back(), "x");

  build(CredentialCmd);
  ASSERT_FALSE(run({"credential", "show", "-n", "k1", "-o", "json"}));
  // With -n k1, the other credential is not listed.
  EXPECT_EQ(out.str().find("\"test\""), std::string::npos) << out.str();
}

TEST_F(CredentialCommands, ShowNotesAnAccessKeyInTheEnvironment) {
  build(CredentialCmd);
  // Names the environment variable in the context and makes Getenv return a key for it.
  ctx->StdCtx = ctx->StdCtx.WithValue(context::CtxAccessKeyEnv, std::string("SKHD_ACCESS_KEY"));
  ctx->Getenv = [](const char* name) { return std::string(name) == "SKHD_ACCESS_KEY" ? "from-env" : ""; };
  ASSERT_FALSE(run({"credential", "show"}));
  EXPECT_EQ(out.str().rfind("Note: you are using an access key set in environment variable 'SKHD_ACCESS_KEY'", 0), 0u)
      << out.str();
  auto rows = tableRows(out.str());
  ASSERT_EQ(rows.size(), 3u) << out.str();
  EXPECT_EQ(rows[2].back(), "");  // the variable is the context credential now
}

TEST_F(CredentialCommands, ShowRefreshesEveryCredentialFirstWhenAsked) {
  stored["k1"].Name = "k1";
  build(CredentialCmd);
  // The hook is guarded by a mutex and the names are sorted afterwards, so the checks hold
  // whatever the order or threads of the calls.
  std::mutex m;
  std::vector<std::string> refreshed;
  ctx->refreshToken = [&](const std::string& name) {
    std::lock_guard lock(m);
    refreshed.push_back(name);
    return name == "k1" ? errors::New("expired") : errors::Error();
  };
  auto e = run({"credential", "show", "--refresh-token"});
  ASSERT_TRUE(e);
  // The failure of "k1" is reported with this exact text.
  EXPECT_EQ(e.message(), "failed to refresh credential \"k1\", got error :expired\n");
  std::sort(refreshed.begin(), refreshed.end());
  // Both credentials were refreshed despite the failure of one.
  EXPECT_EQ(refreshed, (std::vector<std::string>{"k1", "test"}));
  // Nothing is printed when a refresh fails.
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace skyherd::cmd::credential
