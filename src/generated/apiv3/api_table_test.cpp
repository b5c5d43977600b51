/*
 * Runs every OperationCase row of the parameterized suite against one fake service and checks
 * three things: the request on the wire with its decoded answer, that rows whose path takes the
 * project id fail without sending when the context lacks it, and that a 404 answer yields the
 * error model. One Bench lives from SetUpTestSuite to TearDownTestSuite and holds the fake service
 * and a client bound to it. Each test goes through Bench::Run, which installs the handler, clears
 * the recorded requests and calls the row.
 */
#include "generated/apiv3/api_table_test.hpp"

#include <memory>

#include "fake/fake_service.hpp"
#include "generated/apiv3/models_common.hpp"
#include "support/api_client.hpp"

namespace skyherd::apiv3::optable {
namespace {

constexpr std::string_view kBase = "/api/v3";
constexpr std::string_view kError404 =
    R"({"error":{"message":"no such thing","reference":"ref-1","status":404}})";

struct Bench {
  fake::Service svc;
  // Built from svc, so svc must stay declared above it: members are constructed in declaration
  // order.
  std::shared_ptr<APIClient> client = testing::NewFakeServiceClient(svc);
  RequestContext project = RequestContext().WithValue(CtxProjectID, value::Value(kProject));

  // Answers every request of `method` with `h`, forgets earlier requests, runs the row.
  Outcome Run(const OperationCase& c, const RequestContext& ctx, fake::Handler h) {
    svc.On(c.method, std::string(kBase) + "/*", std::move(h));
    // Each row sees only its own requests, and ExpectSent requires exactly one of them.
    svc.ClearRequests();
    return c.call(*client, ctx);
  }
};

// Set only between SetUpTestSuite and TearDownTestSuite; bench() dereferences it, so tests must
// run inside the suite.
std::unique_ptr<Bench> theBench;

Bench& bench() { return *theBench; }

void ExpectSent(const OperationCase& c, const std::vector<fake::RecordedRequest>& got) {
  ASSERT_EQ(got.size(), 1u);
  const auto& req = got[0];
  EXPECT_EQ(req.method, c.method);
  EXPECT_EQ(req.target, std::string(kBase) + c.target);
  EXPECT_EQ(req.Header("Accept"), "application/json");
  EXPECT_EQ(req.body, c.body.value_or(""));
  // Content-Type must appear exactly when the row has a body or sets contentTypeWithoutBody; a row
  // with no body and the flag unset must send none.
  bool declared = c.body.has_value() || c.contentTypeWithoutBody;
  EXPECT_EQ(req.HasHeader("Content-Type"), declared);
  if (declared) {
    EXPECT_EQ(req.Header("Content-Type"), "application/json");
  }
}

}  // namespace

void OperationTest::SetUpTestSuite() { theBench = std::make_unique<Bench>(); }
void OperationTest::TearDownTestSuite() { theBench.reset(); }

// Gives gtest the row's name as the test-name suffix, so row names must be unique and made of
// letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<OperationCase>& info) {
  return info.param.name;
}

// Lets failure messages name the row instead of dumping its bytes.
void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

TEST_P(OperationTest, RequestOnTheWireAndAnswerDecoded) {
  const OperationCase& c = GetParam();
  Bench& b = bench();
  auto out = b.Run(c, b.project, fake::Json(200, c.answer));
  ASSERT_FALSE(out.err) << out.err.message();
  ASSERT_TRUE(out.response);
  ExpectSent(c, b.svc.Requests());
  // A row that decodes a record must show "decoded" in it; a row without a record must have an
  // empty canned answer.
  if (out.hasRecord) {
    EXPECT_NE(out.record.find("\"decoded\""), std::string::npos) << out.record;
  } else {
    EXPECT_TRUE(c.answer.empty()) << "an operation without answer record";
  }
}

TEST_P(OperationTest, ProjectIdOnlyFromTheContextWhenThePathTakesIt) {
  const OperationCase& c = GetParam();
  Bench& b = bench();
  auto out = b.Run(c, RequestContext(), fake::Json(200, c.answer));
  // Context-scoped rows must stop before any request with the project-id error and no response;
  // other rows send normally without a project.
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
  // Every row shares the same 404 handling, so the error carries the raw body, a Model404 with its
  // reference, and the response itself.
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
  EXPECT_EQ(out.record.find("decoded"), std::string::npos) << out.record;
}

}  // namespace skyherd::apiv3::optable
