#pragma once
// One table of API operations, checked against the fake service: each service's test file
// lists its operations as rows and instantiates the shared test over them.
//
//   INSTANTIATE_OPERATIONS(Tags, {{.name = "GetTag",
//                                  .call = Op([](auto& c, auto& ctx) {
//                                    return c.TagsApi->GetTag(ctx, "a/b");
//                                  }),
//                                  .method = "GET",
//                                  .target = "/tags/a%2Fb",
//                                  .answer = R"({"data":{"tagId":"decoded"}})",
//                                  .scope = Scope::None}});
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "apiv3/client.hpp"
#include "apiv3/models_common.hpp"

namespace skyherd::apiv3::optable {

// The current project of the request context that the rows run with; in a path "prj%201".
inline constexpr std::string_view kProject = "prj 1";

// Where an operation's path gets the project id from.
enum class Scope {
  Context,   // "{projectId}" from the request context
  Argument,  // "{projectId}" from an argument
  None,      // no project in the path
};

// What a call gave back, the answer record as JSON.
struct Outcome {
  bool hasRecord = false;
  std::string record;
  http::ResponsePtr response;
  errors::Error err;
};

using Invoke = std::function<Outcome(const APIClient&, const RequestContext&)>;

// An error answer and the model it gives: the record's type, "JSON value" for a model that is
// the answer's JSON value itself, "" for none.
struct ErrorAnswer {
  int status;
  std::string body;
  std::string model;
};

struct OperationCase {
  std::string name;
  Invoke call;
  std::string method;
  std::string target;                 // path and query as sent, below the base path
  std::optional<std::string> body{};  // the JSON body as sent; none: no body, no Content-Type
  std::string answer{};               // a 200 answer; the record must keep the text "decoded" from it
  Scope scope = Scope::Context;
  bool contentTypeWithoutBody = false;  // Content-Type declared although no body is sent
  std::string kept = "\"decoded\"";     // what the answer record keeps of the answer
  // Error answers whose model departs from the standard table; a 415 answer gives no model
  // unless listed here.
  std::vector<ErrorAnswer> errorAnswers{};
};

template <class R>
std::string JSONOf(const R& record) {
  if constexpr (std::is_same_v<R, std::string>) {
    return JSONOf(value::Value(record));
  } else {
    std::string out;
    json::WriterOptions opts;
    opts.indent = "";
    if (auto err = Encode(record, opts, out)) return "<" + err.message() + ">";
    return out;
  }
}

// Wraps a call of one operation: f(client, ctx) returns its Result.
template <class F>
Invoke Op(F f) {
  return [f](const APIClient& client, const RequestContext& ctx) {
    auto r = f(client, ctx);
    Outcome out;
    out.response = r.response;
    out.err = r.err;
    // Empty keeps nothing of an answer.
    if constexpr (requires { requires !std::is_same_v<decltype(r.value), Empty>; }) {
      out.hasRecord = true;
      out.record = JSONOf(r.value);
    }
    return out;
  };
}

// A model (or any value) read from its JSON form.
template <class T = value::Value>
T ModelOf(std::string_view json) {
  T m{};
  EXPECT_FALSE(Decode(json, m)) << json;
  return m;
}

class OperationTest : public ::testing::TestWithParam<OperationCase> {
 public:
  // One fake service and client for the rows of a service.
  static void SetUpTestSuite();
  static void TearDownTestSuite();
};

std::string CaseName(const ::testing::TestParamInfo<OperationCase>& info);
// Rows print as their names.
void PrintTo(const OperationCase& c, std::ostream* os);

}  // namespace skyherd::apiv3::optable

// Instantiates the operation test over the rows of one service (inside namespace optable).
#define INSTANTIATE_OPERATIONS(service, ...)                                                                     \
  INSTANTIATE_TEST_SUITE_P(service, OperationTest, ::testing::ValuesIn(std::vector<OperationCase>(__VA_ARGS__)), \
                           CaseName)
