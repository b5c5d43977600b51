/*
 * Tests the API client factory against fakes. The FactoryTest fixture gives a Factory an in-memory
 * environment, a lock folder of its own, an in-memory credential store, a counting refresh and a
 * recorded exit path, and reads what its clients send through a fake transport. The cases check
 * the address and headers a client sends, when a token is refreshed and saved, what a failed
 * refresh hands to the exit path, and how a process waiting on the lock file uses what the store
 * holds. A forked two-process test repeats the waiting case with the real lock file and credential
 * store, and RefreshLockPath is checked for names that leave the folder or clash with the
 * credentials lock.
 */
#include "pkg/apiclient/factory.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <thread>

#include "apiv3/identity_api.hpp"
#include "core/lock.hpp"
#include "core/testing.hpp"
#include "pkg/build/build.hpp"
#include "support/fake_transport.hpp"
#include "support/jwt.hpp"

namespace skyherd::apiclient {
namespace {

using credential::Credential;
using std::chrono::minutes;
using testing::TokenExpiringIn;

// A factory over a fake environment, a lock folder of its own, an in-memory credential store,
// a counting refresh and a recorded exit path; its clients send through a fake transport.
class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A name missing from `env` reads as an empty string, so assigning a new map to `env` unsets
    // every variable not listed in it.
    factory.Env = [this](const char* name) { return env.count(name) ? env.at(name) : std::string(); };
    // Lock files go into the test's own temporary folder, so a test can check which lock files
    // were made.
    factory.LockDir = [this] { return dir.path(); };
    // Save and Load share `stored` under `mu` because one test runs firstRequest on another thread
    // while the main thread saves.
    factory.Save = [this](const Credential& c) {
      std::lock_guard lock(mu);
      stored[c.Name] = c;
      return errors::Error{};
    };
    factory.Load = [this](std::map<std::string, Credential>& out) {
      std::lock_guard lock(mu);
      out = stored;
      return errors::Error{};
    };
    // Counts every call; when refreshFails is set it returns the expired-token message for "c401",
    // otherwise fixed tokens that the cases compare the saved record with.
    factory.RefreshToken = [this](const Credential&, definitions::Token& out) {
      ++refreshes;
      if (refreshFails) return errors::New("Your token \"c401\" has expired");
      out = {.Auth0Token = "idp", .SKHDToken = "new-token", .RefreshToken = "rt-2", .IdToken = "id-2"};
      return errors::Error{};
    };
    // Records the exit instead of ending the process, so the factory goes on and builds the client
    // from the credential as it was.
    factory.Exit = [this](int code, const errors::Error& err) { exits.push_back({code, err.message()}); };
    // Reads the `transport` member at each call, so a test that replaces it before firstRequest
    // sees only the requests of that call.
    factory.HTTPClient = [this] { return std::make_shared<http::Client>(transport); };
  }

  // The request that a client of the factory sends for the credential.
  http::Request firstRequest(const Credential& cred) {
    // One GetUserInfo call gives exactly one request, whose path the tests expect to be
    // /api/v3/user-info.
    auto client = factory.NewAPIV3Client(cred);
    client->UsersApi->GetUserInfo(apiv3::RequestContext{});
    auto sent = transport->requests();
    EXPECT_EQ(sent.size(), 1u);
    // An empty request when nothing was sent makes the callers' checks fail instead of reading
    // past the end.
    return sent.empty() ? http::Request{} : sent.front();
  }

  struct Exit {
    int code;
    std::string text;
  };
  core::testing::TempDir dir;
  Factory factory;
  std::map<std::string, std::string> env;
  std::mutex mu;
  std::map<std::string, Credential> stored;
  int refreshes = 0;
  bool refreshFails = false;
  std::vector<Exit> exits;
  std::shared_ptr<testing::FakeTransport> transport = std::make_shared<testing::FakeTransport>();
};

// With SKHD_ACCESS_KEY set, a credential without any token is neither refreshed nor locked, and
// the request goes to a built-in address until SKHD_ADDRESS and SKHD_PORT name another.
TEST_F(FactoryTest, AccessKeyVariableOverridesTheCredential) {
  env = {{"SKHD_ACCESS_KEY", "key-1"}};
  Credential expired{.Name = "c", .Address = "c.test", .Port = "8443", .TokenType = "Bearer"};
  auto req = firstRequest(expired);
  EXPECT_EQ(req.url, "https://portal.skyherd.example:443/api/v3/user-info");
  EXPECT_EQ(req.headers.Get("X-Access-Key"), "key-1");
  EXPECT_FALSE(req.headers.Has("Authorization"));
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // no lock file touched

  // A fresh transport so that requests() holds only the second call's request.
  transport = std::make_shared<testing::FakeTransport>();
  env = {{"SKHD_ACCESS_KEY", "key-1"}, {"SKHD_ADDRESS", "local.test"}, {"SKHD_PORT", "9000"}};
  EXPECT_EQ(firstRequest(expired).url, "https://local.test:9000/api/v3/user-info");
}

// A token valid for 90 more minutes is sent as "<token type> <token>" with the version headers; an
// imported access-key credential sends X-Access-Key instead.
TEST_F(FactoryTest, HeadersOfAStoredLogin) {
  Credential cred{.Name = "c",
                  .Address = "c.test",
                  .Port = "8443",
                  .TokenType = "Bearer",
                  .SKHDToken = TokenExpiringIn(minutes(90)),
                  .RefreshToken = "rt"};
  auto req = firstRequest(cred);
  EXPECT_EQ(req.url, "https://c.test:8443/api/v3/user-info");
  EXPECT_EQ(req.headers.Get("Authorization"), "Bearer " + cred.SKHDToken);
  EXPECT_EQ(req.headers.Get("User-Agent"), "Skyherd CLI " + std::string(build::Version()));
  EXPECT_EQ(req.headers.Get("X-Skhd-Version"), "true");
  EXPECT_EQ(req.headers.Get("X-Skhd-Cli-Version"), build::Version());
  EXPECT_FALSE(req.headers.Has("X-Access-Key"));

  transport = std::make_shared<testing::FakeTransport>();
  // Its service token is empty, yet it is not refreshed, because it authenticates by access key.
  Credential imported{.Name = "k", .Address = "k.test", .Port = "443", .AccessKey = "key-2", .AuthType = "access_key"};
  req = firstRequest(imported);
  EXPECT_EQ(req.headers.Get("X-Access-Key"), "key-2");
  EXPECT_FALSE(req.headers.Has("Authorization"));
  EXPECT_EQ(refreshes, 0);
}

// The 29 and 31 minute cases sit on each side of the 30-minute margin. Without a refresh token the
// exit text is "RefreshToken is empty " followed by the token's parse error, which is empty for an
// empty token, hence the trailing blank.
TEST_F(FactoryTest, RefreshWhenTheTokenExpiresWithinThirtyMinutes) {
  struct Case {
    std::string name;
    std::string token;
    std::string refreshToken;
    bool refreshed;
    std::string exitText;  // empty: no exit
  } cases[] = {
      {"29 minutes left", TokenExpiringIn(minutes(29)), "rt", true, ""},
      {"31 minutes left", TokenExpiringIn(minutes(31)), "rt", false, ""},
      {"empty token", "", "rt", true, ""},
      {"empty token, no refresh token", "", "", false, "RefreshToken is empty "},
      {"not a token, no refresh token", "garbage", "", false,
       "RefreshToken is empty token contains an invalid number of segments"},
      {"expiry past any number, no refresh token",
       testing::Base64URL(R"({"alg":"RS256"})") + "." + testing::Base64URL(R"({"exp":1e309})") + ".c2ln", "", false,
       "RefreshToken is empty number overflow parsing '1e309'"},
  };
  // Each case starts from an empty store, because lockedRefresh reloads the credential from the
  // store and a record saved by an earlier case would replace this case's credential.
  for (const auto& c : cases) {
    refreshes = 0;
    exits.clear();
    stored.clear();
    transport = std::make_shared<testing::FakeTransport>();
    Credential cred{.Name = "c",
                    .Address = "c.test",
                    .Port = "443",
                    .TokenType = "Bearer",
                    .SKHDToken = c.token,
                    .RefreshToken = c.refreshToken,
                    .Organization = "org1"};
    auto req = firstRequest(cred);
    EXPECT_EQ(refreshes, c.refreshed ? 1 : 0) << c.name;
    if (c.refreshed) {
      EXPECT_EQ(req.headers.Get("Authorization"), "Bearer new-token") << c.name;
      // The expected record is the input with the four token fields of the fake refresh;
      // Organization and the other fields stay as they were.
      Credential saved = cred;
      saved.SKHDToken = "new-token";
      saved.Auth0Token = "idp";
      saved.RefreshToken = "rt-2";
      saved.IdToken = "id-2";
      EXPECT_EQ(stored["c"], saved) << c.name;
    } else {
      // Without a refresh nothing is saved, and the request carries whatever token was given, even
      // "garbage".
      EXPECT_TRUE(stored.empty()) << c.name;
      EXPECT_EQ(req.headers.Get("Authorization"), "Bearer " + c.token) << c.name;
    }
    if (c.exitText.empty()) {
      EXPECT_TRUE(exits.empty()) << c.name;
    } else {
      ASSERT_EQ(exits.size(), 1u) << c.name;
      // A missing refresh token exits with status 1, not the status 2 kept for authentication
      // failures.
      EXPECT_EQ(exits[0].code, 1);
      EXPECT_EQ(exits[0].text, c.exitText);
    }
  }
  // The lock file "<name>.lock" is still there after the lock is released.
  EXPECT_TRUE(std::filesystem::exists(dir / "c.lock"));
}

// The refresh error reaches the exit path unchanged, nothing is saved, and the request carries the
// empty old token after "Bearer ".
TEST_F(FactoryTest, FailedRefreshGoesThroughTheExitPathAndKeepsTheOldTokens) {
  refreshFails = true;
  Credential cred{
      .Name = "c401", .Address = "c.test", .Port = "443", .TokenType = "Bearer", .SKHDToken = "", .RefreshToken = "rt"};
  auto req = firstRequest(cred);
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].text, "Your token \"c401\" has expired");
  EXPECT_EQ(req.headers.Get("Authorization"), "Bearer ");
  EXPECT_TRUE(stored.empty());
}

TEST_F(FactoryTest, AWaiterUsesWhatTheRefreshingProcessSaved) {
  Credential cred{.Name = "c",
                  .Address = "c.test",
                  .Port = "443",
                  .TokenType = "Bearer",
                  .SKHDToken = TokenExpiringIn(minutes(5)),
                  .RefreshToken = "rt"};
  core::FileLock held;
  // Open and Lock return an error that is false on success; the test holds the lock as another
  // process would.
  ASSERT_FALSE(held.Open(dir / "c.lock"));
  ASSERT_FALSE(held.Lock());
  http::Request sent;
  std::thread waiter([&] { sent = firstRequest(cred); });
  // Saving only after the waiter is blocked makes it take the waiting path, not the free-lock
  // path.
  ASSERT_TRUE(core::testing::waitForBlockedLock(dir / "c.lock"));
  Credential refreshed = cred;
  refreshed.SKHDToken = "fresh";
  factory.Save(refreshed);
  ASSERT_FALSE(held.Unlock());
  waiter.join();
  // The 5-minute token would need a refresh, yet the waiter reads the saved record instead and
  // does not refresh.
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(sent.headers.Get("Authorization"), "Bearer fresh");
  EXPECT_TRUE(exits.empty());
}

// The credential was read, then another process refreshed and saved it and let the lock go
// before this one asked for it: the lock is free, and what the store holds is used, not
// refreshed again with the refresh token read before.
TEST_F(FactoryTest, ACredentialRefreshedSinceItWasReadIsUsedAsStored) {
  Credential read{.Name = "c",
                  .Address = "c.test",
                  .Port = "443",
                  .TokenType = "Bearer",
                  .SKHDToken = TokenExpiringIn(minutes(5)),
                  .RefreshToken = "rt"};
  Credential saved = read;
  saved.SKHDToken = TokenExpiringIn(minutes(120), "fresh");
  saved.RefreshToken = "rt-2";
  // The store already holds the newer record, with 120 minutes left, before the client is built
  // from the stale copy.
  factory.Save(saved);
  auto req = firstRequest(read);
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(req.headers.Get("Authorization"), "Bearer " + saved.SKHDToken);
  // The store keeps the saved record unchanged, so nothing was written over it.
  EXPECT_EQ(stored["c"], saved);
  EXPECT_TRUE(exits.empty());
}

// Two processes build a client for the same expiring credential at once, each with the real
// lock file and credential store: one refreshes, the other waits and uses what was saved, and
// the other credential in the file survives.
TEST(FactoryProcesses, TwoProcessesRefreshOneCredentialOnce) {
  core::testing::TempDir dir;
  const std::string creds = dir / "credentials.json";
  const std::string fresh = TokenExpiringIn(minutes(120), "fresh");
  const std::string other = TokenExpiringIn(minutes(300), "other");
  // Credential "c" expires in 3 minutes and "d" in 300; "d" must survive when "c" is saved.
  core::testing::writeFile(creds, R"({"credentials":{"c":{"name":"c","token_type":"Bearer","access_token":")" +
                                      TokenExpiringIn(minutes(3), "old") +
                                      R"(","refresh_token":"rt"},)"
                                      R"("d":{"name":"d","token_type":"Bearer","access_token":")" +
                                      other + R"("}}})");
  // Runs in each forked process and returns 0 only when its single request carried the refreshed
  // token.
  auto child = [&]() -> int {
    core::ConfigStore file;
    file.SetConfigFile(creds);
    credential::Store store(file, dir.path(), core::DefaultLegacyStore());
    auto transport = std::make_shared<testing::FakeTransport>();
    Factory f;
    f.LockDir = [&] { return dir.path(); };
    f.Save = [&](const Credential& c) { return store.Set(c); };
    f.Load = [&](std::map<std::string, Credential>& out) { return store.getWithMigration(out); };
    f.RefreshToken = [&](const Credential&, definitions::Token& out) {
      // A line appended per refresh counts refreshes across both processes; exactly one is
      // expected.
      std::ofstream(dir / "refreshes", std::ios::app) << "refresh\n";
      // The refreshing process waits until the other blocks on the lock, so the second process
      // takes the waiting path instead of finding the lock free after the save.
      core::testing::waitForBlockedLock(dir / "c.lock");  // the other process waits for this refresh
      out = {.SKHDToken = fresh, .RefreshToken = "rt-2"};
      return errors::Error{};
    };
    // The exit path ends the child with 10 plus its code, which the parent sees as a nonzero
    // status.
    f.Exit = [](int code, const errors::Error&) { ::_exit(10 + code); };
    f.HTTPClient = [&] { return std::make_shared<http::Client>(transport); };
    std::map<std::string, Credential> all;
    // Each child reads the file itself before building, so both start from the expiring token.
    if (store.getWithMigration(all)) return 2;
    f.NewAPIV3Client(all["c"])->UsersApi->GetUserInfo(apiv3::RequestContext{});
    auto sent = transport->requests();
    return sent.size() == 1 && sent[0].headers.Get("Authorization") == "Bearer " + fresh ? 0 : 3;
  };
  std::vector<pid_t> kids;
  for (int i = 0; i < 2; ++i) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // _exit ends the child with the result without returning into the test framework.
    if (pid == 0) ::_exit(child());
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  // Exactly one refresh happened across both processes.
  EXPECT_EQ(core::testing::readFile(dir / "refreshes"), "refresh\n");
  auto file = core::testing::readFile(creds);
  EXPECT_NE(file.find(fresh), std::string::npos) << file;
  EXPECT_NE(file.find(other), std::string::npos) << file;
}

// Names become "<dir>/<name>.lock"; only "credentials.json" gets ".lock-refresh", since
// "credentials.lock" does not clash. Empty names, "." and "..", and names with either slash are
// refused.
TEST(RefreshLockPath, StaysInsideTheFolderAndApartFromTheCredentialsLock) {
  struct Case {
    std::string name;
    std::string path;  // empty: refused
  } cases[] = {
      {"cred1", "/d/cred1.lock"},
      {"My Cred", "/d/My Cred.lock"},
      {"credentials.json", "/d/credentials.json.lock-refresh"},
      {"credentials", "/d/credentials.lock"},
      {"", ""},
      {".", ""},
      {"..", ""},
      {"a/b", ""},
      {"a\\b", ""},
  };
  for (const auto& c : cases) {
    std::string path;
    auto err = RefreshLockPath("/d", c.name, path);
    // A refusal leaves the output path empty, and only the refused cases return an error.
    EXPECT_EQ(static_cast<bool>(err), c.path.empty()) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
  }
}

}  // namespace
}  // namespace skyherd::apiclient
