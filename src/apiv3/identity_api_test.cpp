/*
 * Tests the sign-in calls against a fake service: the token exchange, the organization listing
 * with its optional query, and the user info call with its 401 error model. Each fixture owns a
 * fake::Service and a client built on it. svc.On sets the answer for a method and path, and
 * svc.Requests records what was sent. Tests call ClearRequests before a request whose record they
 * read at index 0.
 */
#include "apiv3/identity_api.hpp"

#include <gtest/gtest.h>

#include "apiv3/models_common.hpp"
#include "fake/fake_service.hpp"
#include "support/api_client.hpp"

namespace skyherd::apiv3 {
namespace {

class IdentityApiTest : public ::testing::Test {
 protected:
  fake::Service svc;
  std::shared_ptr<APIClient> client = testing::NewFakeServiceClient(svc);
};

TEST_F(IdentityApiTest, TokenExchange) {
  // The path includes /api/v3, the default BasePath of the configuration.
  svc.On("POST", "/api/v3/auth/token", fake::Json(200, R"({"token":"service-token"})"));
  AuthToken body;
  body.Token = "idp-token";
  auto [tok, resp, err] = client->AuthApi->CreateNrvlHalcyraTokenByRawToken(RequestContext(), body);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(tok.Token, "service-token");

  auto got = svc.Requests().at(0);
  EXPECT_EQ(got.target, "/api/v3/auth/token");
  EXPECT_EQ(got.body, "{\"token\":\"idp-token\"}\n");
  EXPECT_EQ(got.Header("Content-Type"), "application/json");
  EXPECT_EQ(got.Header("Accept"), "application/json");
  // The default UserAgent of the configuration is sent as the User-Agent header.
  EXPECT_EQ(got.Header("User-Agent"), "Swagger-Codegen/1.0.0/go");

  // The first body had no organizationId, so an unset member is left out. Once it is set, it is
  // written ahead of token in key order.
  body.OrganizationId = "org1";
  svc.ClearRequests();
  ASSERT_FALSE(client->AuthApi->CreateNrvlHalcyraTokenByRawToken(RequestContext(), body).err);
  EXPECT_EQ(svc.Requests().at(0).body, "{\"organizationId\":\"org1\",\"token\":\"idp-token\"}\n");
}

// An unreadable 200 answer must come back as an error, not as a success with an empty token.
TEST_F(IdentityApiTest, GarbledTokenAnswerIsAnErrorNotAnEmptyToken) {
  svc.On("POST", "/api/v3/auth/token", fake::Garbled());
  AuthToken body;
  body.Token = "idp-token";
  auto r = client->AuthApi->CreateNrvlHalcyraTokenByRawToken(RequestContext(), body);
  ASSERT_TRUE(r.err);
  EXPECT_EQ(r.value.Token, "");
  // rfind from position 0 checks only that the message starts with this prefix, which names the
  // status.
  EXPECT_EQ(r.err.message().rfind("malformed answer (200 OK): ", 0), 0u) << r.err.message();
}

TEST_F(IdentityApiTest, OrganizationsQuery) {
  svc.On("GET", "/api/v3/organizations",
         fake::Json(200, R"({"data":[{"organizationId":"org1","organizationName":"One",)"
                         R"("projectCount":2,"roles":[]}]})"));
  struct Case {
    std::optional<OrganizationsApiGetOrganizationsOpts> opts;
    std::string target;
  };
  // Null options and default options both give the bare path. A nullopt Q adds no key, and "a b"
  // is encoded as "a%20b".
  const Case cases[] = {
      {std::nullopt, "/api/v3/organizations"},
      {OrganizationsApiGetOrganizationsOpts{}, "/api/v3/organizations"},
      {OrganizationsApiGetOrganizationsOpts{.Q = std::nullopt, .Sort = "name"}, "/api/v3/organizations?sort=name"},
      {OrganizationsApiGetOrganizationsOpts{.Q = "a b", .Sort = "name"}, "/api/v3/organizations?q=a%20b&sort=name"},
  };
  for (const auto& c : cases) {
    svc.ClearRequests();
    // &*c.opts points at the value inside the optional, which lives as long as cases does.
    auto [orgs, resp, err] = client->OrganizationsApi->GetOrganizations(RequestContext(), c.opts ? &*c.opts : nullptr);
    ASSERT_FALSE(err) << err.message();
    ASSERT_TRUE(orgs.Data);
    ASSERT_EQ(orgs.Data->size(), 1u);
    EXPECT_EQ((*orgs.Data)[0].OrganizationName, "One");
    EXPECT_EQ(svc.Requests().at(0).target, c.target);
  }
}

TEST_F(IdentityApiTest, UserInfoAndItsErrorModel) {
  svc.On("GET", "/api/v3/user-info", fake::Json(200, R"({"data":{"email":"a@b.c","organizationId":"org1"}})"));
  auto ok = client->UsersApi->GetUserInfo(RequestContext());
  ASSERT_FALSE(ok.err) << ok.err.message();
  ASSERT_TRUE(ok.value.Data);
  EXPECT_EQ(ok.value.Data->Email.value_or(""), "a@b.c");

  // Registering the same route again replaces its answer for the next request.
  svc.On("GET", "/api/v3/user-info",
         fake::Json(401, R"({"error":{"message":"token expired","reference":"r1","status":401}})"));
  auto r = client->UsersApi->GetUserInfo(RequestContext());
  ASSERT_TRUE(r.err);
  // The error message is only the status line. The server's message is reached through the error
  // model.
  EXPECT_EQ(r.err.message(), "401 Unauthorized");
  const auto* api = r.err.is<GenericSwaggerError>();
  ASSERT_TRUE(api);
  const auto* model = api->ModelAs<Model401>();
  ASSERT_TRUE(model);
  ASSERT_TRUE(model->Error_);
  EXPECT_EQ(model->Error_->Message, "token expired");
  // The decoded model is tagged with the name of its error model type.
  EXPECT_EQ(api->Model().asRecord().type, "Model401");
  EXPECT_EQ(r.response->status, 401);
}

}  // namespace
}  // namespace skyherd::apiv3
