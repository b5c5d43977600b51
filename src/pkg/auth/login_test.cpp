/*
 * Tests the login chain at two levels: with a fake flow that records its setup and returns a fixed
 * result, and with a real oauth::Flow against a fake service that plays both the service and the
 * identity provider. The fake flow cases check the order of options, the setup of the flow, the
 * mapping of tokens and the hook. The exchange cases check the request to /api/v3/auth/token and
 * its errors. The full logins check the request sequence, what the user sees, the debug lines and
 * the empty credential on failure.
 */
#include "pkg/auth/login.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "support/auth_fixture.hpp"
#include "pkg/oauth/oauth_testing.hpp"

namespace skyherd::auth {
namespace {

// A flow that records how it was set up and answers with a fixed result.
class FakeFlow : public oauth::TokenFlow {
 public:
  // Counts logins and hands back the preset token with the preset error, so a test can make the
  // flow fail by setting err.
  errors::Error DetectFlow(oauth::Token& out) override {
    ++logins;
    out = token;
    return err;
  }
  void InitWith(const std::string& host, const std::string& clientID, const std::string& audience,
                const std::vector<std::string>& scopes) override {
    // Records host, client id and audience as one text, and the scopes separately, for the tests
    // to compare.
    init = host + "|" + clientID + "|" + audience;
    this->scopes = scopes;
  }
  errors::Error RefreshToken(const std::string& refreshToken, oauth::Token& out) override {
    refreshedWith = refreshToken;
    out = token;
    return err;
  }

  oauth::Token token{
      .AccessToken = "idp-at", .RefreshToken = "rt-2", .IdToken = "id-2", .Type = "Bearer", .Scope = "openid"};
  errors::Error err;
  // Stays at this value when InitWith is never called, which the error case checks.
  std::string init = "not set up";
  std::vector<std::string> scopes;
  std::string refreshedWith;
  int logins = 0;
};

// An option that sets the config directly, in place of discovery.
OptFunction configure(AuthConfig cfg) {
  return [cfg](DeviceCodeTokenObtainer& d) {
    d.config = cfg;
    return errors::Error();
  };
}

TEST(NewDeviceCodeTokenObtainer, RunsTheOptionsThenSetsTheFlowUp) {
  auto flow = std::make_shared<FakeFlow>();
  std::vector<std::string> order;
  DeviceCodeTokenObtainer d;
  // The second option sees the config the first one set, which shows the options run in order on
  // the same obtainer.
  ASSERT_FALSE(NewDeviceCodeTokenObtainer(flow,
                                          {configure({"idp.test", "cid", "openid profile email", "aud"}),
                                           [&](DeviceCodeTokenObtainer& d) {
                                             order.push_back("second sees " + d.config.authHost);
                                             return errors::Error();
                                           }},
                                          d));
  EXPECT_EQ(order, std::vector<std::string>{"second sees idp.test"});
  EXPECT_EQ(flow->init, "idp.test|cid|aud");
  // The scope text is split at blanks before it reaches the flow.
  EXPECT_EQ(flow->scopes, (std::vector<std::string>{"openid", "profile", "email"}));

  auto untouched = std::make_shared<FakeFlow>();
  bool ranAfterError = false;
  // The first option fails, so the second never runs and the flow is never set up.
  auto err =
      NewDeviceCodeTokenObtainer(untouched,
                                 {[](DeviceCodeTokenObtainer&) { return errors::New("audience should not be empty"); },
                                  [&](DeviceCodeTokenObtainer&) {
                                    ranAfterError = true;
                                    return errors::Error();
                                  }},
                                 d);
  EXPECT_EQ(err.message(), "audience should not be empty");
  EXPECT_FALSE(ranAfterError);
  EXPECT_EQ(untouched->init, "not set up");
}

TEST(DeviceCodeTokenObtainer, TurnsTheProvidersTokensIntoTheTokenRecord) {
  auto flow = std::make_shared<FakeFlow>();
  DeviceCodeTokenObtainer d;
  d.flow = flow;
  definitions::Token tok;
  // No hook is set, so the service token stays empty.
  ASSERT_FALSE(d.Obtain(tok));
  EXPECT_EQ(tok.Auth0Token, "idp-at");
  EXPECT_EQ(tok.SKHDToken, "");
  EXPECT_EQ(tok.RefreshToken, "rt-2");
  EXPECT_EQ(tok.IdToken, "id-2");
  EXPECT_EQ(tok.Type, "Bearer");
  EXPECT_EQ(tok.Scope, "openid");

  // The hook may change the tokens; its error comes back with them.
  d.PostAuthHook = [](definitions::Token& t) {
    t.SKHDToken = "svc";
    return errors::New("exchange failed");
  };
  // The refresh grant receives the refresh token passed in, and the hook runs after it just as
  // after a login.
  EXPECT_EQ(d.Refresh("rt-1", tok).message(), "exchange failed");
  EXPECT_EQ(flow->refreshedWith, "rt-1");
  EXPECT_EQ(tok.SKHDToken, "svc");
  EXPECT_EQ(tok.RefreshToken, "rt-2");

  // A failed flow gives empty tokens and never reaches the hook.
  flow->err = errors::New("authentication timed out");
  bool hookRan = false;
  d.PostAuthHook = [&](definitions::Token&) {
    hookRan = true;
    return errors::Error();
  };
  EXPECT_EQ(d.Obtain(tok).message(), "authentication timed out");
  EXPECT_EQ(tok.RefreshToken, "");
  EXPECT_FALSE(hookRan);
}

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::TrustTestCA(); }

  // Runs the exchange hook directly, without a flow, after setting the provider token that the
  // hook sends.
  errors::Error exchange(const std::string& org, definitions::Token& tok) {
    DeviceCodeTokenObtainer d;
    EXPECT_FALSE(WithExchangeORVIKToken("127.0.0.1", std::to_string(svc.Port()), org)(d));
    tok.Auth0Token = "idp-at";
    return d.PostAuthHook(tok);
  }

  fake::Service svc;
};

TEST_F(ExchangeTest, TheServiceTokenReplacesNothingElse) {
  svc.On("POST", "/api/v3/auth/token", fake::Json(200, R"({"token":"svc-token"})"));
  definitions::Token tok;
  tok.RefreshToken = "rt";
  ASSERT_FALSE(exchange("", tok));
  EXPECT_EQ(tok.SKHDToken, "svc-token");
  EXPECT_EQ(tok.RefreshToken, "rt");
  auto req = svc.Requests().at(0);
  // The body holds only the provider token, ends with a newline and carries no organization when
  // that is empty.
  EXPECT_EQ(req.body, "{\"token\":\"idp-at\"}\n");
  EXPECT_EQ(req.Header("User-Agent"), "Swagger-Codegen/1.0.0/go");
  // The exchange sends no Authorization header and no version header.
  EXPECT_FALSE(req.HasHeader("Authorization"));
  EXPECT_FALSE(req.HasHeader("x-skhd-version"));

  svc.ClearRequests();
  ASSERT_FALSE(exchange("org1", tok));
  // With an organization, the body gains organizationId.
  EXPECT_EQ(svc.Requests().at(0).body, "{\"organizationId\":\"org1\",\"token\":\"idp-at\"}\n");
}

TEST_F(ExchangeTest, FailuresShowTheErrorModelOrTheStatus) {
  struct Case {
    fake::Handler answer;
    std::string error;
  };
  // A decoded error model comes back as compact JSON with its keys in a different order than the
  // answer had, so it is encoded again rather than passed through; a status without a model gives
  // its status line.
  const Case cases[] = {
      {fake::Json(403, R"({"error":{"status":403,"message":"not a member","reference":"r-1"}})"),
       R"({"error":{"message":"not a member","reference":"r-1","status":403}})"},
      {fake::Json(502, R"({"message":"no model for this status"})"), "502 Bad Gateway"},
  };
  for (const auto& c : cases) {
    svc.On("POST", "/api/v3/auth/token", c.answer);
    definitions::Token tok;
    EXPECT_EQ(exchange("", tok).message(), c.error);
  }
}

// A whole device login against the fake service, which also plays the identity provider.
class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::TrustTestCA();
    testing::ServeDiscovery(svc);
    // The device code answer asks for a 5 second interval; the token endpoint first reports
    // pending and then grants, so the flow polls twice.
    svc.On("POST", "/oauth/device/code",
           fake::Json(200, R"({"device_code":"dc-1","user_code":"ABCD","verification_uri":"https://v",)"
                           R"("verification_uri_complete":"https://v?c=ABCD","interval":5,"expires_in":900})"));
    svc.On("POST", "/oauth/token",
           fake::Sequence({fake::Json(400, R"({"error":"authorization_pending"})"),
                           fake::Json(200, R"({"access_token":"idp-secret-at","refresh_token":"rt-secret",)"
                                           R"("id_token":"id-secret","token_type":"Bearer","expires_in":86400})")}));
    svc.On("POST", "/api/v3/auth/token", fake::Json(200, R"({"token":"svc-secret-token"})"));

    flow->Stdin = input.readEnd();
    flow->Stdout = &shown;
    // Opening the browser is stubbed to succeed.
    flow->BrowseURL = [](const std::string&) { return errors::Error(); };
    // The fake clock lets the flow wait out the polling interval without real time passing.
    flow->TimeNow = clock.Now();
    flow->TimeSleep = clock.Sleep();
    cred.Name = "main";
    cred.Address = "127.0.0.1";
    cred.Port = std::to_string(svc.Port());
    cred.AuthType = "OAuth2";
    cred.Organization = "org1";
  }

  fake::Service svc;
  std::shared_ptr<oauth::Flow> flow = std::make_shared<oauth::Flow>();
  oauth::testing::FakeClock clock;
  oauth::testing::Pipe input;
  std::ostringstream shown;
  credential::Credential cred;
};

TEST_F(LoginTest, ObtainCredentialLogsInAndKeepsTheRest) {
  credential::Credential out;
  ASSERT_FALSE(ObtainCredential(cred, out, flow));
  EXPECT_EQ(out.Name, "main");
  EXPECT_EQ(out.Address, "127.0.0.1");
  EXPECT_EQ(out.AuthType, "OAuth2");
  EXPECT_EQ(out.Organization, "org1");
  EXPECT_EQ(out.TokenType, "Bearer");
  EXPECT_EQ(out.SKHDToken, "svc-secret-token");
  EXPECT_EQ(out.Auth0Token, "idp-secret-at");
  EXPECT_EQ(out.RefreshToken, "rt-secret");
  EXPECT_EQ(out.IdToken, "id-secret");
  EXPECT_EQ(shown.str(),
            "Visit this URL to login: https://v?c=ABCD\n"
            "or press [Enter] to continue in the web browser \n");

  std::vector<std::string> targets;
  for (const auto& r : svc.Requests()) targets.push_back(r.method + " " + r.target);
  // Discovery, the device code, two polls of the token endpoint and the exchange, in that order.
  EXPECT_EQ(targets, (std::vector<std::string>{"GET /api/v3/auth/provider", "POST /oauth/device/code",
                                               "POST /oauth/token", "POST /oauth/token", "POST /api/v3/auth/token"}));
  auto code = svc.Requests()[1].body;
  // The device code request carries the discovered scope and audience, URL encoded.
  EXPECT_NE(code.find("scope=openid%20profile%20email%20offline_access"), std::string::npos) << code;
  EXPECT_NE(code.find("audience=https%3A%2F%2Fapi.test"), std::string::npos) << code;
  // The exchange carries the credential's organization and the provider's access token.
  EXPECT_EQ(svc.Requests()[4].body, "{\"organizationId\":\"org1\",\"token\":\"idp-secret-at\"}\n");
}

TEST_F(LoginTest, DebugLinesInOrderAndWithoutSecrets) {
  testing::DebugSetting debug(true);
  ::testing::internal::CaptureStderr();
  credential::Credential out;
  auto err = ObtainCredential(cred, out, flow);
  std::string lines = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(err) << err.message();
  EXPECT_TRUE(testing::InOrder(
      lines, {"Querying Authentication Endpoint", "GET https://", "Req Body: ", "Resp: ", "Resp Body: ",
              "auth provider resp: [", "OAuth Server:    127.0.0.1:", "OAuth Client ID: cid-1",
              "OAuth Scope:     openid profile email offline_access", "OAuth Audience:  https://api.test"}));
  // No token and no device code may reach the debug output.
  for (const char* secret : {"secret", "dc-1"}) EXPECT_EQ(lines.find(secret), std::string::npos) << lines;
}

TEST_F(LoginTest, FailuresGiveAnEmptyCredential) {
  // A denial from the token endpoint is reported with its description and code, and out is emptied
  // although it started as the credential.
  svc.On("POST", "/oauth/token", fake::Json(403, R"({"error":"access_denied","error_description":"User refused"})"));
  credential::Credential out = cred;
  EXPECT_EQ(ObtainCredential(cred, out, flow).message(), "User refused (access_denied)");
  EXPECT_EQ(out, credential::Credential{});

  // A discovery failure stops before anything is asked of the identity provider.
  svc.ClearRequests();
  // This attempt makes only the discovery request, and the user sees nothing beyond the first
  // attempt's prompt.
  svc.On("GET", "/api/v3/auth/provider", fake::Json(200, R"({"issuerUri":"http://idp","audience":"a"})"));
  EXPECT_EQ(ObtainCredential(cred, out, flow).message(), "issuer_uri should be in scheme HTTPS only");
  EXPECT_EQ(svc.Requests().size(), 1u);
  EXPECT_EQ(shown.str(),
            "Visit this URL to login: https://v?c=ABCD\n"
            "or press [Enter] to continue in the web browser \n");
}

TEST_F(LoginTest, RefreshAsksTheDiscoveryThenRefreshesAndExchanges) {
  DeviceCodeTokenObtainer d;
  // Building the driver already queries discovery, which is request 0 below.
  ASSERT_FALSE(NewLoginDriver(flow, cred.Address, cred.Port, "", d));
  svc.On("POST", "/oauth/token",
         fake::Json(200, R"({"access_token":"at-3","refresh_token":"rt-3","token_type":"Bearer"})"));
  definitions::Token tok;
  ASSERT_FALSE(d.Refresh("rt-old", tok));
  EXPECT_EQ(tok.SKHDToken, "svc-secret-token");
  EXPECT_EQ(tok.RefreshToken, "rt-3");
  auto reqs = svc.Requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[1].target, "/oauth/token");
  // The refresh grant is a form body with the discovered client id and the old refresh token.
  EXPECT_EQ(reqs[1].body, "client_id=cid-1&grant_type=refresh_token&refresh_token=rt-old");
  // No organization is given, so the exchange body holds only the new access token.
  EXPECT_EQ(reqs[2].body, "{\"token\":\"at-3\"}\n");
  EXPECT_EQ(shown.str(), "") << "a refresh shows nothing";
}

}  // namespace
}  // namespace skyherd::auth
