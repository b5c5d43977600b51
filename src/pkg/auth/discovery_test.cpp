/*
 * Tests the discovery of the identity provider against a local fake service over HTTPS, and the
 * request helper that carries a credential's authorization. A fixture builds the discovery options
 * from the fake service's port and registers canned answers for the provider path. The cases check
 * the fields read from the answer, the request as sent, the error text for each unusable answer
 * and the order of the debug lines.
 */
#include "pkg/auth/discovery.hpp"

#include <gtest/gtest.h>

#include "support/auth_fixture.hpp"
#include "support/fake_transport.hpp"

namespace skyherd::auth {
namespace {

class DiscoveryTest : public ::testing::Test {
 protected:
  // Trusts the test certificate authority before each test, so the HTTPS requests to the fake
  // service are accepted.
  void SetUp() override { fake::TrustTestCA(); }

  // A null client leaves the Client option empty, which the options treat as DiscoveryClient();
  // host and port always point at the fake service.
  errors::Error discover(AuthConfig& out, std::shared_ptr<http::Client> client = nullptr) {
    return AuthConfigProviderAPIObtainer({Host("127.0.0.1"), Port(std::to_string(svc.Port())), Client(client)}, out);
  }
  // Answers the provider path with this status and JSON body; the loops below call it once per
  // case.
  void answer(int status, std::string body) {
    svc.On("GET", "/api/v3/auth/provider", fake::Json(status, std::move(body)));
  }

  fake::Service svc;
};

TEST_F(DiscoveryTest, AsksTheServiceForItsIdentityProvider) {
  testing::ServeDiscovery(svc);
  AuthConfig cfg;
  ASSERT_FALSE(discover(cfg));
  // The auth host is the issuer's host, so the issuer the fixture serves names the fake service
  // itself, port included.
  EXPECT_EQ(cfg.authHost, "127.0.0.1:" + std::to_string(svc.Port()));
  EXPECT_EQ(cfg.clientId, "cid-1");
  EXPECT_EQ(cfg.scope, "openid profile email offline_access");
  EXPECT_EQ(cfg.audience, "https://api.test");

  auto reqs = svc.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].target, "/api/v3/auth/provider");
  // Discovery sends no payload, so no Content-Type is set.
  EXPECT_FALSE(reqs[0].HasHeader("Content-Type"));
}

TEST_F(DiscoveryTest, SendsABlankAuthorization) {
  // The fake transport answers in place of the network, so the fake service never sees this
  // request and the test reads it exactly as the client built it.
  auto transport = std::make_shared<skyherd::testing::FakeTransport>([](const http::Request&, http::Response& r) {
    r.status = 200;
    r.body = R"({"issuerUri":"https://idp.test","clientId":"c","audience":"a"})";
    return errors::Error();
  });
  AuthConfig cfg;
  auto err = discover(cfg, std::make_shared<http::Client>(transport));
  ASSERT_FALSE(err) << err.message();
  auto req = transport->requests().at(0);
  // No scheme option is given, so the default https is used.
  EXPECT_EQ(req.url, "https://127.0.0.1:" + std::to_string(svc.Port()) + "/api/v3/auth/provider");
  EXPECT_TRUE(req.headers.Has("Authorization"));
  // The Authorization header is sent, but it carries no value.
  EXPECT_EQ(req.headers.Get("Authorization"), "");
  EXPECT_FALSE(req.body && !req.body->empty());
}

TEST_F(DiscoveryTest, OnlyTheHostOfTheIssuerCounts) {
  struct Case {
    std::string issuer;
    std::string host;
  };
  // Only the host and an explicit port are kept: path, query, fragment and user info are dropped,
  // the scheme matches in any case, and the host keeps its case.
  const Case cases[] = {
      {"https://idp.test/", "idp.test"},
      {"https://idp.test:8443/tenant/x?y#z", "idp.test:8443"},
      {"HTTPS://user@Idp.Test", "Idp.Test"},
  };
  for (const auto& c : cases) {
    answer(200, R"({"issuerUri":")" + c.issuer + R"(","clientId":"c","audience":"a"})");
    AuthConfig cfg;
    ASSERT_FALSE(discover(cfg)) << c.issuer;
    EXPECT_EQ(cfg.authHost, c.host);
  }
}

TEST_F(DiscoveryTest, RefusesAnswersItCannotUse) {
  struct Case {
    int status;
    std::string body;
    std::string error;
  };
  // A plain http issuer, an issuer without a scheme and a missing issuer give the same message,
  // and an empty or missing audience likewise; unreadable answers and statuses outside 200..299
  // get the prefix "fail to get authentication endpoint: ".
  const Case cases[] = {
      {200, R"({"issuerUri":"http://idp.test/","clientId":"c","audience":"a"})",
       "issuer_uri should be in scheme HTTPS only"},
      {200, R"({"issuerUri":"idp.test","clientId":"c","audience":"a"})", "issuer_uri should be in scheme HTTPS only"},
      {200, R"({"clientId":"c","audience":"a"})", "issuer_uri should be in scheme HTTPS only"},
      {200, R"({"issuerUri":"https://idp.test/","clientId":"c","audience":""})", "audience should not be empty"},
      {200, R"({"issuerUri":"https://idp.test/","clientId":"c"})", "audience should not be empty"},
      {200, "<html>", R"(fail to get authentication endpoint: invalid character "<" at offset 0 in JSON input)"},
      {200, R"({"issuerUri":5})", R"(fail to get authentication endpoint: member "issuerUri" is not a text)"},
      {404, "{}", "fail to get authentication endpoint: HTTP status: 404, Message: 404 Not Found"},
  };
  for (const auto& c : cases) {
    answer(c.status, c.body);
    AuthConfig cfg;
    EXPECT_EQ(discover(cfg).message(), c.error) << c.body;
  }
  // An issuer that does not parse as a URL is reported under a fixed prefix, and only that prefix
  // is checked.
  answer(200, R"({"issuerUri":"https://[::1/","clientId":"c","audience":"a"})");
  AuthConfig cfg;
  EXPECT_EQ(discover(cfg).message().rfind("invalid issuer_uri returned: ", 0), 0u);
}

TEST(DoRequestWithCred, SendsTheCredentialsAuthorizationAndThePayload) {
  fake::TrustTestCA();
  fake::Service svc;
  svc.On("POST", "/api/v3/x", fake::Json(200, R"({"ok":true})"));
  credential::Credential cred;
  cred.Address = "127.0.0.1";
  cred.Port = std::to_string(svc.Port());
  cred.TokenType = "Bearer";
  cred.SKHDToken = "svc-token";
  std::string out;
  ASSERT_FALSE(DoRequestWithCred(*DiscoveryClient(), cred, "https", "/api/v3/x", "POST", std::string(R"({"a":1})"),
                                 {{"b", "2 3"}, {"a", "1"}}, out));
  EXPECT_EQ(out, R"({"ok":true})");
  auto req = svc.Requests().at(0);
  // Query parameters come out in key order, a before b, as the map holds them, with the blank
  // encoded as %20.
  EXPECT_EQ(req.target, "/api/v3/x?a=1&b=2%203");
  EXPECT_EQ(req.Header("Authorization"), "Bearer svc-token");
  // A payload brings the JSON content type, unlike the discovery request above.
  EXPECT_EQ(req.Header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(req.body, R"({"a":1})");
}

TEST_F(DiscoveryTest, DebugLinesInOrder) {
  testing::ServeDiscovery(svc);
  testing::DebugSetting debug(true);
  ::testing::internal::CaptureStderr();
  AuthConfig cfg;
  ASSERT_FALSE(discover(cfg));
  std::string err = ::testing::internal::GetCapturedStderr();
  std::string port = std::to_string(svc.Port());
  // Each line must appear after the one before it; the response body is shown indented and the
  // provider answer as a list of byte values.
  EXPECT_TRUE(testing::InOrder(
      err, {"Querying Authentication Endpoint for '127.0.0.1'\n",
            "GET https://127.0.0.1:" + port + "/api/v3/auth/provider\n", "Req Body: \n", "Resp: &{200 OK map[",
            "Resp Body: {\n  \"issuerUri\": ", "auth provider resp: [123 34 105 "}));
  EXPECT_EQ(err.find("[DEBUG-SKHD] "), 0u);
}

}  // namespace
}  // namespace skyherd::auth
