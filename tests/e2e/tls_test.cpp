// Servers the program must not trust, end to end: one that speaks only TLS 1.0 and 1.1, and one
// whose certificate names its address only in the subject CN, both from the test CA. An access
// key, a refresh token or a download never goes to them or comes from them: the handshake is
// refused, the error says why and where, and nothing is stored or replaced.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/digest.hpp"
#include "core/testing.hpp"
#include "fake/fake_service.hpp"
#include "support/jwt.hpp"
#include "support/program_copy.hpp"
#include "support/release_feed.hpp"
#include "support/run_binary.hpp"

namespace skyherd::testing {
namespace {

using core::testing::readFile;
using fake::Handshake;

const std::string kOneProject = R"({"data":[{"projectId":"prj1","projectName":"Alpha","cloudProviders":[],)"
                              R"("clusterCount":0,"userCount":1}]})";

struct Server {
  std::string name;
  Handshake handshake;
  std::string refusal;  // what the error says of it; empty: it is trusted
};

const Server kServers[] = {
    {"subjectAltName naming 127.0.0.1", Handshake::Standard, ""},
    {"TLS 1.1 only", Handshake::Tls11Only, "the server offers no TLS version of 1.2 or later"},
    {"127.0.0.1 only in the CN", Handshake::CommonNameOnly,
     "the certificate presented for 127.0.0.1 has no subjectAltName (a host named only in the subject CN is not "
     "accepted)"},
};

class RefusedServerE2E : public ::testing::Test {
 protected:
  void SetUp() override { fake::TrustTestCA(); }

  RunResult run(const std::vector<std::string>& args, std::map<std::string, std::string> env = {},
                const std::string& binary = "") {
    env["APPDATA"] = home.path();
    RunOptions o{.env = env, .unset = {"SKHD_ACCESS_KEY", "SKHD_ADDRESS", "SKHD_PORT"}};
    if (!binary.empty()) o.binary = binary;
    return RunSkyherd(args, o);
  }
  std::string credentialsFile() const { return readFile(home.path() + "/Norvale/.nrvl-cli/credentials.json"); }

  TempFolder home;
};

TEST_F(RefusedServerE2E, AnAccessKeyGoesOnlyToATrustedServer) {
  ASSERT_EQ(run({"config", "set", "check_update_mode", "off"}).status, 0);
  for (const auto& s : kServers) {
    fake::Service svc(s.handshake);
    svc.On("GET", "/api/v3/projects", fake::Json(200, kOneProject));
    const std::string port = std::to_string(svc.Port());
    auto r = run({"project", "show"}, {{"SKHD_ACCESS_KEY", "key-123"}, {"SKHD_ADDRESS", "127.0.0.1"}, {"SKHD_PORT", port}});
    if (s.refusal.empty()) {
      EXPECT_EQ(r.status, 0) << s.name << r.err;
      EXPECT_NE(r.out.find("Alpha"), std::string::npos) << s.name << r.out;
      ASSERT_EQ(svc.Requests().size(), 1u) << s.name;
      EXPECT_EQ(svc.Requests()[0].Header("x-access-key"), "key-123") << s.name;
      continue;
    }
    EXPECT_EQ(r.status, 1) << s.name;
    EXPECT_EQ(r.out, "") << s.name;
    EXPECT_NE(r.err.find("\"https://127.0.0.1:" + port + "/api/v3/projects"), std::string::npos) << s.name << r.err;
    EXPECT_NE(r.err.find(s.refusal), std::string::npos) << s.name << r.err;
    EXPECT_EQ(r.err.find("key-123"), std::string::npos) << s.name << r.err;
    EXPECT_TRUE(svc.Requests().empty()) << s.name;
  }
}

// A stored login whose service token is about to expire: the refresh asks the service for its
// identity provider (the discovery), then sends the refresh token to that provider. Either may
// be the server not to trust; the stored tokens stay as they were.
TEST_F(RefusedServerE2E, ARefreshTokenGoesOnlyToATrustedProvider) {
  ASSERT_EQ(run({"config", "set", "check_update_mode", "off"}).status, 0);
  const std::string expiring = TokenExpiringIn(std::chrono::minutes(10), "expiring");
  const std::string fresh = TokenExpiringIn(std::chrono::hours(2), "fresh");
  for (const bool refusedDiscovery : {false, true}) {
    for (const auto& s : kServers) {
      const std::string name = s.name + (refusedDiscovery ? ", asked for the provider" : ", as the provider");
      fake::Service trusted, other(s.handshake);
      fake::Service& service = refusedDiscovery ? other : trusted;
      fake::Service& provider = refusedDiscovery ? trusted : other;
      service.On("GET", "/api/v3/auth/provider",
                 fake::Json(200, R"({"issuerUri":")" + provider.BaseURL() +
                                     R"(/","clientId":"cid-1","scope":"openid","audience":"aud"})"));
      provider.On("POST", "/oauth/token",
                  fake::Json(200, R"({"access_token":"idp-at","refresh_token":"rt-new","id_token":"id-new",)"
                                  R"("token_type":"Bearer","scope":"openid","expires_in":86400})"));
      service.On("POST", "/api/v3/auth/token", fake::Json(200, R"({"token":")" + fresh + R"("})"));
      service.On("GET", "/api/v3/projects", fake::Json(200, kOneProject));
      core::testing::writeFile(home.path() + "/Norvale/.nrvl-cli/credentials.json",
                               R"({"credentials":{"c1":{"name":"c1","address":"127.0.0.1","port":")" +
                                   std::to_string(service.Port()) +
                                   R"(","token_type":"Bearer","access_token":")" + expiring +
                                   R"(","refresh_token":"rt-old","id_token":"id-old","organization":"org1",)"
                                   R"("access_key":"","auth_type":"OAuth2"}}})");
      ASSERT_EQ(run({"config", "set", "context_credential", "c1"}).status, 0);
      const std::string before = credentialsFile();

      auto r = run({"project", "show"});
      if (s.refusal.empty()) {
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_NE(credentialsFile().find("rt-new"), std::string::npos) << name;
        continue;
      }
      EXPECT_EQ(r.status, 1) << name << r.err;
      EXPECT_TRUE(other.Requests().empty()) << name;
      EXPECT_EQ(credentialsFile(), before) << name;
      EXPECT_EQ(r.err.find("rt-old"), std::string::npos) << name << r.err;
      if (refusedDiscovery) {  // a refused discovery is reported as it is
        EXPECT_NE(r.err.find("\"https://127.0.0.1:" + std::to_string(other.Port()) + "/api/v3/auth/provider\": " +
                             s.refusal),
                  std::string::npos)
            << name << r.err;
      } else {  // a refresh that fails is reported as an expired login
        EXPECT_NE(r.err.find("Your token \"c1\" has expired"), std::string::npos) << name << r.err;
      }
    }
  }
}

TEST_F(RefusedServerE2E, AnUpgradeComesOnlyFromATrustedFeed) {
  const std::string program = "#!/bin/sh\necho upgraded\n";
  for (const auto& s : kServers) {
    ProgramCopy copy;
    const std::string original = copy.identity();
    fake::Service feed(s.handshake);
    feed.On("GET", "/latest.json",
            fake::Json(200, ReleaseFeed::Latest("v9.0.0", "Fixes", "", "/bin/skyherd",
                                                core::Sha256Hex(program))));
    feed.On("GET", "/bin/skyherd", fake::Text(200, "application/octet-stream", program));
    auto r = run({"upgrade", "--yes"}, {{"SKYHEERD_RELEASE_ADDRESS", feed.BaseURL()}}, copy.path());
    if (s.refusal.empty()) {
      EXPECT_EQ(r.status, 0) << s.name << r.err;
      EXPECT_TRUE(readFile(copy.path()) == program) << s.name;
      continue;
    }
    EXPECT_EQ(r.status, 1) << s.name;
    EXPECT_NE(r.err.find(s.refusal), std::string::npos) << s.name << r.err;
    EXPECT_NE(r.err.find(feed.BaseURL()), std::string::npos) << s.name << r.err;
    EXPECT_TRUE(feed.Requests().empty()) << s.name;
    EXPECT_EQ(copy.identity(), original) << s.name;
    EXPECT_EQ(copy.entries(), 1u) << s.name;
  }
}

}  // namespace
}  // namespace skyherd::testing
