/*
 * Runs the shared operation table: every row goes through four parameterized tests against one
 * fake service and client that live for the whole suite. Bench::Run installs the row's handler and
 * clears recorded requests before each call, so ExpectSent sees only that call's request. The
 * tests check the request on the wire, where the project id comes from, the 404 error model, and
 * other error statuses. A last plain test covers statuses through a few chosen operations, using
 * its own bench.
 */
#include "apiv3/api_table_test.hpp"

#include <algorithm>
#include <memory>

#include "apiv3/cloud_providers_api.hpp"
#include "apiv3/clusters_api.hpp"
#include "apiv3/tags_api.hpp"

#include "apiv3/models_common.hpp"
#include "fake/fake_service.hpp"
#include "support/api_client.hpp"

namespace skyherd::apiv3::optable {
namespace {

constexpr std::string_view kBase = "/api/v3";
// The 404 body carries a reference, which ErrorAnswerGivesTheErrorModel reads back as "ref-1".
// Neither error body holds the text "decoded", so no record can keep it.
constexpr std::string_view kError404 = R"({"error":{"message":"no such thing","reference":"ref-1","status":404}})";
constexpr std::string_view kError415 = R"({"error":{"message":"unsupported","status":415}})";

struct Bench {
  fake::Service svc;
  std::shared_ptr<APIClient> client = testing::NewFakeServiceClient(svc);
  // A context holding kProject as the current project, used by every call that is meant to reach
  // the wire.
  RequestContext project = RequestContext().WithValue(CtxProjectID, value::Value(kProject));

  // Answers every request of `method` with `h`, forgets earlier requests, runs the row.
  Outcome Run(const OperationCase& c, const RequestContext& ctx, fake::Handler h) {
    svc.On(c.method, std::string(kBase) + "/*", std::move(h));
    // Without this clear, requests from earlier rows would remain and the one-request check in
    // ExpectSent would fail.
    svc.ClearRequests();
    return c.call(*client, ctx);
  }
};

std::unique_ptr<Bench> theBench;

// Valid only between SetUpTestSuite and TearDownTestSuite; outside them theBench is null.
Bench& bench() { return *theBench; }

void ExpectSent(const OperationCase& c, const std::vector<fake::RecordedRequest>& got) {
  ASSERT_EQ(got.size(), 1u);
  const auto& req = got[0];
  EXPECT_EQ(req.method, c.method);
  EXPECT_EQ(req.target, std::string(kBase) + c.target);
  EXPECT_EQ(req.Header("Accept"), "application/json");
  EXPECT_EQ(req.body, c.body.value_or(""));
  // Content-Type is expected exactly when a body is sent or the row says it is declared anyway.
  bool declared = c.body.has_value() || c.contentTypeWithoutBody;
  EXPECT_EQ(req.HasHeader("Content-Type"), declared);
  if (declared) {
    EXPECT_EQ(req.Header("Content-Type"), "application/json");
  }
}

std::string ModelName(const GenericSwaggerError& e) {
  if (!e.HasModel()) return "";
  // Follows ErrorAnswer's naming: the record's type, "JSON value" for any other model, and "" when
  // there is none.
  return e.Model().isRecord() ? e.Model().asRecord().type : "JSON value";
}

}  // namespace

// Creates the bench once per instantiated suite, so all rows of a service share its fake service
// and client.
void OperationTest::SetUpTestSuite() { theBench = std::make_unique<Bench>(); }
void OperationTest::TearDownTestSuite() { theBench.reset(); }

std::string CaseName(const ::testing::TestParamInfo<OperationCase>& info) { return info.param.name; }

void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

TEST_P(OperationTest, RequestOnTheWireAndAnswerDecoded) {
  const OperationCase& c = GetParam();
  Bench& b = bench();
  auto out = b.Run(c, b.project, fake::Json(200, c.answer));
  ASSERT_FALSE(out.err) << out.err.message();
  ASSERT_TRUE(out.response);
  ExpectSent(c, b.svc.Requests());
  // A row whose operation returns Empty has no record, so its answer must be empty. Otherwise the
  // record's JSON must contain kept, which by default is the quoted text "decoded".
  if (out.hasRecord) {
    EXPECT_NE(out.record.find(c.kept), std::string::npos) << out.record;
  } else {
    EXPECT_TRUE(c.answer.empty()) << "an operation without answer record";
  }
}

TEST_P(OperationTest, ProjectIdOnlyFromTheContextWhenThePathTakesIt) {
  const OperationCase& c = GetParam();
  Bench& b = bench();
  auto out = b.Run(c, RequestContext(), fake::Json(200, c.answer));
  // With no project in the context, a Context row must fail with this text before any request is
  // made. Argument and None rows must send their request as usual.
  if (c.scope == Scope::Context) {
    ASSERT_TRUE(out.err);
    EXPECT_EQ(out.err.message(), "can't get project id");
    EXPECT_FALSE(out.response);
    EXPECT_TRUE(b.svc.Requests().empty());
  } else {
    ASSERT_FALSE(out.err) << out.err.message();
    ExpectSent(c, b.svc.Requests());
  }
}

TEST_P(OperationTest, ErrorAnswerGivesTheErrorModel) {
  const OperationCase& c = GetParam();
  Bench& b = bench();
  auto out = b.Run(c, b.project, fake::Json(404, std::string(kError404)));
  ASSERT_TRUE(out.err);
  EXPECT_EQ(out.err.message(), "404 Not Found");
  const auto* api = out.err.is<GenericSwaggerError>();
  ASSERT_TRUE(api);
  EXPECT_EQ(api->Body(), kError404);
  const auto* model = api->ModelAs<Model404>();
  ASSERT_TRUE(model);
  ASSERT_TRUE(model->Error_);
  EXPECT_EQ(model->Error_->Reference, "ref-1");
  ASSERT_TRUE(out.response);
  EXPECT_EQ(out.response->status, 404);
  // The 404 reply must leave the record without the text that a success would have kept.
  EXPECT_EQ(out.record.find(c.kept), std::string::npos) << out.record;
}

TEST_P(OperationTest, ErrorAnswersOutsideTheStandardTable) {
  const OperationCase& c = GetParam();
  std::vector<ErrorAnswer> answers = c.errorAnswers;
  // A 415 is always among the tried answers. When the row does not list one, the expected answer
  // has the standard body and no model.
  if (std::none_of(answers.begin(), answers.end(), [](const auto& a) { return a.status == 415; }))
    answers.push_back({415, std::string(kError415), ""});
  Bench& b = bench();
  for (const auto& a : answers) {
    SCOPED_TRACE(a.status);
    auto out = b.Run(c, b.project, fake::Json(a.status, a.body));
    ASSERT_TRUE(out.response);
    const auto* api = out.err.is<GenericSwaggerError>();
    ASSERT_TRUE(api);
    // Every status here must give an error whose message equals the response's status text.
    EXPECT_EQ(api->message(), out.response->Status());
    EXPECT_EQ(api->Body(), a.body);
    EXPECT_EQ(ModelName(*api), a.model);
  }
}

// Other answers than 2xx and 404, through a few operations: the status picks the error model; a
// status without one, or a body that is not JSON, keeps the raw body and no model.
TEST(OperationErrors, StatusesAndTheirModels) {
  struct Case {
    std::string name;
    std::string method;
    Invoke call;
    fake::Handler reply;
    std::string text;   // the error's text; empty: success
    std::string model;  // type of the error model; empty: none
  };
  const Case cases[] = {
      {"conflict", "DELETE", Op([](auto& c, auto& ctx) { return c.ClustersApi->DeleteCluster(ctx, "c1"); }),
       fake::Json(409, R"({"error":{"message":"busy","status":409}})"), "409 Conflict", "Model409"},
      {"bad gateway", "GET", Op([](auto& c, auto& ctx) { return c.TagsApi->GetTags(ctx, nullptr); }),
       fake::Json(502, R"({"error":{"message":"down"}})"), "502 Bad Gateway", ""},
      {"html error page", "PATCH",
       Op([](auto& c, auto& ctx) { return c.CloudProvidersApi->PatchRegion(ctx, PatchRegionBody{}, "r1"); }),
       fake::Text(503, "text/html", "<html>maintenance</html>"), "undefined response type", ""},
      {"no content", "DELETE", Op([](auto& c, auto& ctx) { return c.TagsApi->DeleteTag(ctx, "t1"); }),
       fake::Answer({.status = 204}), "", ""},
      {"body of an operation without answer record", "PUT",
       Op([](auto& c, auto& ctx) { return c.TagsApi->UpdateCloudProviderTags(ctx, UpdateCspTags{}, "aws"); }),
       fake::Json(200, R"({"data":"ignored"})"), "", ""},
  };
  // Uses a local bench, because this plain test runs without the suite setup that fills theBench.
  Bench b;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    b.svc.On(c.method, std::string(kBase) + "/*", c.reply);
    auto out = c.call(*b.client, b.project);
    ASSERT_TRUE(out.response);
    if (c.text.empty()) {
      EXPECT_FALSE(out.err) << out.err.message();
      continue;
    }
    ASSERT_TRUE(out.err);
    EXPECT_EQ(out.err.message(), c.text);
    const auto* api = out.err.is<GenericSwaggerError>();
    ASSERT_TRUE(api);
    EXPECT_EQ(api->Body(), out.response->body);
    EXPECT_EQ(api->HasModel(), !c.model.empty());
    if (api->HasModel()) {
      EXPECT_EQ(api->Model().asRecord().type, c.model);
    }
  }
}

}  // namespace skyherd::apiv3::optable
