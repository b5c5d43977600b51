/*
 * Tests the operations whose answer carries no record against a fake service, running each one
 * once per reply. A success must never fail, whatever its body holds, because nothing is read from
 * it. An error reply must still give a GenericSwaggerError with the status text or the decoding
 * fault, the right model flag, and the raw body that also sits on the response.
 */
#include "apiv3/access_operations.hpp"

#include <gtest/gtest.h>

#include "apiv3/api_table_test.hpp"
#include "apiv3/invitations_api.hpp"
#include "apiv3/jwks_api.hpp"
#include "apiv3/organizations_api.hpp"
#include "apiv3/users_api.hpp"
#include "fake/fake_service.hpp"
#include "support/api_client.hpp"

namespace skyherd::apiv3 {
namespace {

using optable::Invoke;
using optable::Op;

// One row holds the name used in traces, the HTTP method the fake handler is keyed on, and the
// call wrapped by Op.
struct Call {
  std::string name;
  std::string method;
  Invoke call;
};

// Operations that answer the record without fields, or nothing at all.
std::vector<Call> answerlessCalls() {
  return {
      {"DeleteInvitation", "DELETE",
       Op([](auto& c, auto& ctx) { return c.InvitationsApi->DeleteInvitation(ctx, "i1"); })},
      {"GetJwksJson", "GET", Op([](auto& c, auto& ctx) { return c.JWKSApi->GetJwksJson(ctx); })},
      {"DeleteUser", "DELETE", Op([](auto& c, auto& ctx) { return c.UsersApi->DeleteUser(ctx, "u1"); })},
      {"UpdateLeaveOrganization", "PUT",
       Op([](auto& c, auto& ctx) { return c.OrganizationsApi->UpdateLeaveOrganization(ctx, OrganizationId{}); })},
      {"DeleteDomain", "DELETE", Op([](auto& c, auto& ctx) { return c.OrganizationsApi->DeleteDomain(ctx, "d1"); })},
      {"UpdateOrganization", "PUT",
       Op([](auto& c, auto& ctx) { return c.OrganizationsApi->UpdateOrganization(ctx, UpdateOrganization{}); })},
      {"DeleteMachineUserAccessKey", "DELETE",
       Op([](auto& c, auto& ctx) { return c.UsersApi->DeleteMachineUserAccessKey(ctx, "u1", "k1"); })},
  };
}

// Each test gets its own fake service and a client bound to it.
class AnswerlessOperationTest : public ::testing::Test {
 protected:
  fake::Service svc;
  std::shared_ptr<APIClient> client = testing::NewFakeServiceClient(svc);
};

// Nothing is read from the body of a success, so no body can make one fail.
TEST_F(AnswerlessOperationTest, AnySuccessAnswerSucceeds) {
  const std::pair<std::string, fake::Handler> answers[] = {
      {"no content", fake::Answer({.status = 204})},
      {"JSON object", fake::Json(200, R"({"keys":[{"kid":"k1"}]})")},
      {"not JSON", fake::Garbled()},
      {"HTML page", fake::Text(200, "text/html", "<html>ok</html>")},
      {"body without content type", fake::Answer({.status = 201, .body = "done"})},
  };
  // Every operation meets every reply, and SCOPED_TRACE names the pair when an expectation fails.
  for (const auto& c : answerlessCalls()) {
    for (const auto& [what, reply] : answers) {
      SCOPED_TRACE(c.name + ", " + what);
      // The wildcard under /api/v3 lets one handler serve each operation's own path, ids included.
      svc.On(c.method, "/api/v3/*", reply);
      auto out = c.call(*client, RequestContext());
      EXPECT_FALSE(out.err) << out.err.message();
      ASSERT_TRUE(out.response);
    }
  }
}

TEST_F(AnswerlessOperationTest, ErrorAnswersStillCarryTheirModelOrTheDecodingFault) {
  struct Case {
    std::string what;
    fake::Handler reply;
    std::string text;
    bool model;
  };
  // The 402 body is JSON with an error object but is expected to give no model, while the 404 body
  // gives one. The HTML page cannot be decoded, so the error text is the decoding fault.
  const Case cases[] = {
      {"JSON error", fake::Json(404, R"({"error":{"message":"gone","reference":"r","status":404}})"), "404 Not Found",
       true},
      {"HTML error", fake::Text(404, "text/html", "<html>gone</html>"), "undefined response type", false},
      {"status without model", fake::Json(402, R"({"error":{}})"), "402 Payment Required", false},
  };
  for (const auto& c : answerlessCalls()) {
    for (const auto& e : cases) {
      SCOPED_TRACE(c.name + ", " + e.what);
      svc.On(c.method, "/api/v3/*", e.reply);
      auto out = c.call(*client, RequestContext());
      ASSERT_TRUE(out.err);
      EXPECT_EQ(out.err.message(), e.text);
      const auto* api = out.err.is<GenericSwaggerError>();
      ASSERT_TRUE(api);
      EXPECT_EQ(api->HasModel(), e.model);
      ASSERT_TRUE(out.response);
      // The error's body and the response's body must be the same text, whether or not a model
      // came out of it.
      EXPECT_EQ(api->Body(), out.response->body);
    }
  }
}

}  // namespace
}  // namespace skyherd::apiv3
