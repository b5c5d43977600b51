/*
 * Checks the client's shared request routine from the outside. First the query encoder and the
 * path builder are tested on their own through table cases. Then whole Call runs go against a fake
 * HTTP service that records each request and plays back a chosen answer. Last comes the
 * Authorization header that each kind of context authentication produces. Two small models in
 * their own namespace stand in for wire models. The RoutineTest fixture aims a client at the fake
 * service, adds a default header, puts project prj1 into the context and gives each operation the
 * two-entry kFaults table.
 */
#include "apiv3/client.hpp"

#include <gtest/gtest.h>

#include "fake/fake_service.hpp"
#include "platform/json/parse.hpp"
#include "support/api_client.hpp"
#include "support/fake_transport.hpp"

namespace skyherd::apiv3 {
namespace {

// ---- Small models that follow the Encode/Decode contract -------------------------------------
// In a namespace of their own: the client finds their functions by their argument types, and
// they hide no Encode, Decode or ToValue of this namespace from code compiled with this file.
namespace client_models {

// Probe serves as both body and result: Count is optional so Encode can leave it out, while Note
// is written even when empty, as the wire body in BodyRequestOnTheWire shows with "note":"".
struct Probe {
  std::string Name;
  std::optional<double> Count;
  std::string Note;
};

// Writes the members through a writer set up with the caller's options, so the client's compact
// form and its escaping of <, > and & apply here.
errors::Error Encode(const Probe& m, const json::WriterOptions& opts, std::string& out) {
  json::Writer w(out, opts);
  w.beginObject();
  w.key("name");
  w.string(m.Name);
  if (m.Count) {
    w.key("count");
    w.number(*m.Count);
  }
  w.key("note");
  w.string(m.Note);
  w.endObject();
  // A failed writer, as with the infinite Count in NothingIsSentWhenTheRequestCannotBeBuilt,
  // becomes "json: unsupported value", which Call returns before any request is sent.
  return w.failed() ? errors::New("json: unsupported value") : errors::Error();
}

// Fills the string members it finds; a member of the wrong type is skipped and reported.
errors::Error decodeStrings(std::string_view text, std::initializer_list<std::pair<const char*, std::string*>> fields) {
  // A text that does not parse or is not an object fails outright; otherwise every listed member
  // is tried, so one wrong-typed member does not stop the rest from being filled.
  value::Value doc;
  if (auto err = json::parse(text, doc)) return err;
  if (!doc.isMap()) return errors::New("json: cannot unmarshal into an object");
  errors::Error firstErr;
  for (auto [key, dst] : fields) {
    const value::Value* v = doc.find(key);
    // An absent or null member leaves its destination as it was, so "{}" decodes with no error and
    // empty strings.
    if (!v || v->isNull()) continue;
    if (v->isString())
      *dst = v->asString();
    else if (!firstErr)
      firstErr = errors::New(std::string("json: wrong type for ") + key);
  }
  // Only the first wrong type is reported, e.g. {"message":1} gives "json: wrong type for
  // message".
  return firstErr;
}

// Parses the text a second time for the number member, so Count is set even when a string member
// had the wrong type; the string error is still returned, and the client keeps the record anyway
// when the body is well-formed JSON, as the "wrong-typed member skipped" case shows with
// {"name":"n3","note":5}.
errors::Error Decode(std::string_view text, Probe& m) {
  auto err = decodeStrings(text, {{"name", &m.Name}, {"note", &m.Note}});
  value::Value doc;
  if (!json::parse(text, doc) && doc.isMap())
    if (auto c = doc.find("count"); c && c->isNumber()) m.Count = c->asNumber();
  return err;
}

// Error model of the kFaults table; its one member is filled from "message".
struct Fault {
  std::string Message;
};

errors::Error Decode(std::string_view text, Fault& m) { return decodeStrings(text, {{"message", &m.Message}}); }

// The record type "Fault" is what GenericSwaggerError::Model() exposes and
// ModelKeepsTheDecodedError checks.
value::Value ToValue(const Fault& m) {
  return value::Record{"Fault", {{"Message", "message", std::nullopt, false, m.Message}}};
}

}  // namespace client_models

using client_models::Fault;
using client_models::Probe;

// Only 400 and 404 have a model here, so 418, 502 or 300 answers keep just the status line and
// body; DecodeErrorModel<Fault> accepts "{}", which gives a model with an empty Message.
const ErrorModel kFaults[] = {{400, DecodeErrorModel<Fault>}, {404, DecodeErrorModel<Fault>}};

// ---- Path and query --------------------------------------------------------------------------

TEST(QueryParams, EncodingTable) {
  // Each case fills a fresh QueryParams and compares the whole encoded query.
  struct Case {
    std::string name;
    std::function<void(QueryParams&)> fill;
    std::string want;
  };
  const Case cases[] = {
      {"nothing", [](QueryParams&) {}, ""},
      {"keys in byte order, lists repeated",
       [](QueryParams& q) {
         // A list repeats its key once per element in list order, and the blank in "p 2" becomes
         // %20 rather than a plus sign.
         q.Any("regionIds", value::List{"p-1", "p 2"});
         q.Bool("exact", true);
       },
       "exact=true&regionIds=p-1&regionIds=p%202"},
      {"byte order puts upper case first",
       [](QueryParams& q) {
         // Added in reverse order to show that the map, not insertion, decides: at the eighth byte
         // 'A' (0x41) sorts before 'T' (0x54), and 'c' < 'q' < 's'.
         q.Text("sort", "n");
         q.Text("q", "x");
         q.Text("clusterType", "t");
         q.Text("clusterArchitectureIds", "a");
       },
       "clusterArchitectureIds=a&clusterType=t&q=x&sort=n"},
      {"three elements in list order",
       [](QueryParams& q) {
         // Elements keep their list order even though it is unsorted; only keys are ordered.
         q.Any("id", value::List{"c", "a", "b"});
       },
       "id=c&id=a&id=b"},
      {"empty list leaves the key out", [](QueryParams& q) { q.Any("ids", value::List{}); }, ""},
      {"one text as a list of one", [](QueryParams& q) { q.Any("clusterArchitectureIds", value::Value("vxdm")); },
       "clusterArchitectureIds=vxdm"},
      {"blank, plus and colon", [](QueryParams& q) { q.Text("startAt", "a:b c+d"); }, "startAt=a%3Ab%20c%2Bd"},
      {"empty text is sent", [](QueryParams& q) { q.Text("startAt", ""); }, "startAt="},
      {"false is sent", [](QueryParams& q) { q.Opt("exact", std::optional<bool>(false)); }, "exact=false"},
      {"unset options send nothing",
       [](QueryParams& q) {
         // Unset options add no key at all, while a set false or an empty text is still sent.
         q.Opt("q", std::optional<std::string>());
         q.Opt("exact", std::optional<bool>());
         q.Opt("ids", std::optional<value::Value>());
       },
       ""},
      {"numbers in their default text form",
       [](QueryParams& q) {
         // 3.0 prints as 3 and the 64-bit integer as 7, with no trailing zeros or decimal point.
         q.Any("n", value::List{3.0, 2.5, std::int64_t{7}});
       },
       "n=3&n=2.5&n=7"},
      {"invalid UTF-8 becomes U+FFFD", [](QueryParams& q) { q.Text("q", "a\xff"); }, "q=a%EF%BF%BD"},
  };
  for (const auto& c : cases) {
    QueryParams q;
    c.fill(q);
    EXPECT_EQ(q.Encode(), c.want) << c.name;
  }
}

// The fake transport keeps everything in the process, and buildPath is called directly, so only
// path building and escaping are under test.
TEST(BuildPath, EscapingAndProjectIdTable) {
  auto cfg = NewConfiguration();
  cfg->BasePath = "https://svc.test/api/v3";
  cfg->HTTPClient = std::make_shared<http::Client>(std::make_shared<testing::FakeTransport>());
  APIClient client(cfg);
  // WithValue returns a copy, so this context and the default ones used by other cases stay
  // independent.
  RequestContext withProject = RequestContext().WithValue(CtxProjectID, "prj1");
  struct Case {
    std::string name;
    std::string_view path;
    std::vector<PathParam> params;
    RequestContext ctx;
    std::string want;  // or the error text
  };
  // A value given in pathParams for projectId is used even when the context has none. Slashes, ?,
  // #, blanks and % are escaped so each value stays one segment, while a colon survives here but
  // is escaped in a query.
  const Case cases[] = {
      {"project from context",
       "/projects/{projectId}/clusters",
       {},
       withProject,
       "https://svc.test/api/v3/projects/prj1/clusters"},
      {"no project id", "/projects/{projectId}/clusters", {}, RequestContext(), "can't get project id"},
      {"project id not text",
       "/projects/{projectId}/x",
       {},
       RequestContext().WithValue(CtxProjectID, true),
       "can't get project id"},
      {"project id as an argument",
       "/projects/{projectId}",
       {{"projectId", "p/2"}},
       RequestContext(),
       "https://svc.test/api/v3/projects/p%2F2"},
      {"value escaped as one segment",
       "/projects/{projectId}/clusters/{clusterId}",
       {{"clusterId", "a/b?c#d e%"}},
       withProject,
       "https://svc.test/api/v3/projects/prj1/clusters/a%2Fb%3Fc%23d%20e%25"},
      {"project id escaped too",
       "/projects/{projectId}",
       {},
       RequestContext().WithValue(CtxProjectID, "a/b?c"),
       "https://svc.test/api/v3/projects/a%2Fb%3Fc"},
      {"provider id keeps its colon",
       "/providers/{providerId}",
       {{"providerId", "hsky:aws"}},
       RequestContext(),
       "https://svc.test/api/v3/providers/hsky:aws"},
      {"every occurrence", "/{a}/{a}", {{"a", "x"}}, RequestContext(), "https://svc.test/api/v3/x/x"},
      {"dot refused",
       "/clusters/{clusterId}",
       {{"clusterId", "."}},
       RequestContext(),
       "path value \".\" for {clusterId} is not allowed"},
      {"dot-dot refused",
       "/clusters/{clusterId}",
       {{"clusterId", ".."}},
       RequestContext(),
       "path value \"..\" for {clusterId} is not allowed"},
      {"empty refused",
       "/clusters/{clusterId}",
       {{"clusterId", ""}},
       RequestContext(),
       "path value \"\" for {clusterId} is not allowed"},
      {"empty project id from the context refused",
       "/projects/{projectId}/clusters",
       {},
       RequestContext().WithValue(CtxProjectID, ""),
       "path value \"\" for {projectId} is not allowed"},
      {"three dots are a name",
       "/clusters/{clusterId}",
       {{"clusterId", "..."}},
       RequestContext(),
       "https://svc.test/api/v3/clusters/..."},
  };
  for (const auto& c : cases) {
    std::string url;
    Operation op{.method = "GET", .path = c.path, .pathParams = c.params};
    auto err = client.buildPath(c.ctx, op, url);
    // Each case compares either the URL or, on failure, the error text against its one expected
    // string.
    EXPECT_EQ(err ? err.message() : url, c.want) << c.name;
  }
}

// ---- The routine against the fake service ----------------------------------------------------

class RoutineTest : public ::testing::Test {
 protected:
  // The default header reaches the wire under the name X-Skhd-Cli-Version, as
  // BodyRequestOnTheWire's header list shows.
  void SetUp() override {
    client->cfg()->AddDefaultHeader("x-skhd-cli-version", "v3.10.0");
    ctx = RequestContext().WithValue(CtxProjectID, "prj1");
  }

  // Every operation built here uses kFaults, so only 400 and 404 answers decode a model.
  Operation op(std::string_view method, std::string_view path) {
    return Operation{.method = method, .path = path, .errorModels = kFaults};
  }

  // Records a test failure unless exactly one request reached the service, and returns an empty
  // record instead of indexing an empty list.
  fake::RecordedRequest only() {
    auto reqs = svc.Requests();
    EXPECT_EQ(reqs.size(), 1u);
    return reqs.empty() ? fake::RecordedRequest{} : reqs[0];
  }

  fake::Service svc;
  // The client's requests reach the fake service under the prefix /api/v3, which every registered
  // route includes.
  std::shared_ptr<APIClient> client = testing::NewFakeServiceClient(svc);
  RequestContext ctx;
};

TEST_F(RoutineTest, BodyRequestOnTheWire) {
  svc.On("POST", "/api/v3/projects/prj1/probes", fake::Json(200, R"({"name":"back"})"));
  Probe body{.Name = "a<b>&c", .Count = 2, .Note = ""};
  Operation o = op("POST", "/projects/{projectId}/probes");
  o.hasBody = true;
  auto [value, resp, err] = client->Call<Probe>(ctx, o, &body);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(value.Name, "back");
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->status, 200);

  auto got = only();
  EXPECT_EQ(got.target, "/api/v3/projects/prj1/probes");
  EXPECT_EQ(got.body, "{\"name\":\"a\\u003cb\\u003e\\u0026c\",\"count\":2,\"note\":\"\"}\n");
  fake::HeaderList headers = got.headers;
  std::sort(headers.begin(), headers.end());
  // Headers are compared after sorting, so their order on the wire does not matter; Accept comes
  // from the operation's default accepts, Content-Type from hasBody, and User-Agent from the
  // configuration since the test sets none.
  fake::HeaderList want = {{"Accept", "application/json"},
                           {"Content-Length", std::to_string(got.body.size())},
                           {"Content-Type", "application/json"},
                           {"Host", "127.0.0.1:" + std::to_string(svc.Port())},
                           {"User-Agent", "Swagger-Codegen/1.0.0/go"},
                           {"X-Skhd-Cli-Version", "v3.10.0"}};
  EXPECT_EQ(headers, want);
}

TEST_F(RoutineTest, QueryAndHeadersOfABodylessRequest) {
  svc.On("GET", "/api/v3/things", fake::Json(200, "{}"));
  client->cfg()->UserAgent = "Skyherd CLI v3.10.0";
  // A default header can carry Authorization, and it reaches the wire as given.
  client->cfg()->AddDefaultHeader("Authorization", "Bearer tok");
  Operation o = op("GET", "/things");
  o.query.Any("regionIds", value::List{"p-1", "p 2"});
  o.query.Bool("exact", true);
  // With both text/csv and application/json acceptable, only application/json is sent as Accept.
  o.accepts = {"text/csv", "application/json"};
  auto r = client->Call<void>(ctx, o);
  ASSERT_FALSE(r.err) << r.err.message();
  auto got = only();
  EXPECT_EQ(got.target, "/api/v3/things?exact=true&regionIds=p-1&regionIds=p%202");
  EXPECT_EQ(got.Header("Accept"), "application/json");
  // hasBody is false, so no Content-Type is declared.
  EXPECT_FALSE(got.HasHeader("Content-Type"));
  EXPECT_EQ(got.Header("User-Agent"), "Skyherd CLI v3.10.0");
  EXPECT_EQ(got.Header("Authorization"), "Bearer tok");
  EXPECT_TRUE(got.body.empty());
}

TEST_F(RoutineTest, DeclaredBodyWithoutValueSendsContentTypeOnly) {
  svc.On("POST", "/api/v3/x", fake::Json(200, "{}"));
  Operation o = op("POST", "/x");
  o.hasBody = true;
  // B must be named because nullptr alone cannot tell Call the body type; a null body still gets
  // Content-Type since hasBody declares it.
  auto r = client->Call<void, Probe>(ctx, o, nullptr);
  ASSERT_FALSE(r.err);
  auto got = only();
  EXPECT_EQ(got.Header("Content-Type"), "application/json");
  EXPECT_TRUE(got.body.empty());
}

TEST_F(RoutineTest, NothingIsSentWhenTheRequestCannotBeBuilt) {
  struct Case {
    std::string name;
    RequestContext ctx;
    std::string path;
    std::vector<PathParam> params;
    std::optional<Probe> body;
    std::string want;
  };
  // An infinite Count makes the encoder fail; this is the only case whose path is valid.
  Probe notFinite{.Name = "x", .Count = std::numeric_limits<double>::infinity(), .Note = ""};
  const Case cases[] = {
      {"no project id", RequestContext(), "/projects/{projectId}/probes", {}, std::nullopt, "can't get project id"},
      {"dot segment", ctx, "/probes/{id}", {{"id", ".."}}, std::nullopt, "path value \"..\" for {id} is not allowed"},
      {"empty segment", ctx, "/probes/{id}/x", {{"id", ""}}, std::nullopt, "path value \"\" for {id} is not allowed"},
      {"body that cannot be encoded", ctx, "/probes", {}, notFinite, "json: unsupported value"},
  };
  for (const auto& c : cases) {
    Operation o = op("POST", c.path);
    o.pathParams = c.params;
    // Each failure happens before sending: the result has no response, and across all cases the
    // service records no request.
    auto r = client->Call<Probe>(c.ctx, o, c.body ? &*c.body : nullptr);
    EXPECT_EQ(r.err.message(), c.want) << c.name;
    EXPECT_FALSE(r.response) << c.name;
  }
  EXPECT_TRUE(svc.Requests().empty());
}

TEST_F(RoutineTest, AnswersDecodedByStatusAndContentType) {
  struct Case {
    std::string name;
    fake::Handler answer;
    std::string wantName;       // decoded Name on success
    std::string wantErr;        // "" on success
    bool wantModel = false;     // the error carries a Fault
    std::string wantBody = "";  // raw body kept by the error
  };
  const std::string html = "<html>not found</html>";
  // 5000 nested arrays go past the JSON reader's depth limit, so this body is reported as
  // malformed.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  // A 404 HTML answer gets the text "undefined response type" yet keeps its body, and a 400 model
  // that fails to decode puts the decoder's error in place of the status line and keeps no model.
  const Case cases[] = {
      {"200 JSON", fake::Json(200, R"({"name":"n1","extra":[1,2]})"), "n1", ""},
      {"charset parameter", fake::Text(200, "application/json; charset=utf-8", R"({"name":"n2"})"), "n2", ""},
      {"wrong-typed member skipped", fake::Json(200, R"({"name":"n3","note":5})"), "n3", ""},
      {"204 without body", fake::Answer(fake::Reply{.status = 204}), "", ""},
      {"200 empty JSON body", fake::Json(200, ""), "", ""},
      {"200 garbled", fake::Garbled(), "", "malformed answer (200 OK): "},
      {"200 HTML", fake::Text(200, "text/html", html), "", "malformed answer (200 OK): undefined response type"},
      {"200 nested too deep", fake::Json(200, R"({"name":"n4","extra":)" + deep + "}"), "",
       "malformed answer (200 OK): exceeded max depth"},
      {"404 JSON model", fake::Json(404, R"({"message":"no such probe"})"), "", "404 Not Found", true,
       R"({"message":"no such probe"})"},
      {"404 empty object, the model's member written empty", fake::Json(404, "{}"), "", "404 Not Found", true, "{}"},
      {"404 HTML", fake::Text(404, "text/html", html), "", "undefined response type", false, html},
      {"400 model that does not decode", fake::Json(400, R"({"message":1})"), "", "json: wrong type for message", false,
       R"({"message":1})"},
      {"418 without model", fake::Text(418, "text/plain", "tea"), "", "418 I'm a teapot", false, "tea"},
      {"502 not in the table", fake::Json(502, R"({"message":"x"})"), "", "502 Bad Gateway", false,
       R"({"message":"x"})"},
      {"3xx that is not followed, phrase as received", fake::Answer(fake::Reply{.status = 300, .body = "m"}), "",
       "300 Multiple Choice", false, "m"},
  };
  for (const auto& c : cases) {
    svc.On("GET", "/api/v3/probe", c.answer);
    auto [value, resp, err] = client->Call<Probe>(ctx, op("GET", "/probe"));
    ASSERT_TRUE(resp) << c.name;
    if (c.wantErr.empty()) {
      EXPECT_FALSE(err) << c.name << ": " << err.message();
      EXPECT_EQ(value.Name, c.wantName) << c.name;
      continue;
    }
    ASSERT_TRUE(err) << c.name;
    // Only a prefix is compared, since the cause that follows "malformed answer (200 OK): " for
    // the garbled body is not fixed here.
    EXPECT_EQ(err.message().substr(0, c.wantErr.size()), c.wantErr) << c.name;
    // Every failing case leaves the result zero, whether decoding failed or the status was an
    // error.
    EXPECT_EQ(value.Name, "") << c.name;  // zero result
    const auto* api = err.is<GenericSwaggerError>();
    // Failures of 2xx answers are plain errors, not GenericSwaggerError.
    if (resp->status < 300) {
      EXPECT_FALSE(api) << c.name;
      continue;
    }
    ASSERT_TRUE(api) << c.name;
    EXPECT_EQ(api->Body(), c.wantBody) << c.name;
    EXPECT_EQ(api->HasModel(), c.wantModel) << c.name;
    // HasModel, the typed model and the dynamic record must agree in every case.
    EXPECT_EQ(api->ModelAs<Fault>() != nullptr, c.wantModel) << c.name;
    EXPECT_EQ(api->Model().isRecord(), c.wantModel) << c.name;
  }
}

// The typed model and its dynamic view come from the same decoded answer.
TEST_F(RoutineTest, ModelKeepsTheDecodedError) {
  svc.On("GET", "/api/v3/probe", fake::Json(404, R"({"message":"no such probe"})"));
  auto r = client->Call<Probe>(ctx, op("GET", "/probe"));
  const auto* api = r.err.is<GenericSwaggerError>();
  ASSERT_TRUE(api);
  EXPECT_EQ(api->ModelAs<Fault>()->Message, "no such probe");
  EXPECT_EQ(api->Model().asRecord().type, "Fault");
}

// The service's error models: an answer that fills none of a model's members is no model, so the
// error names the status instead of printing an empty object.
TEST_F(RoutineTest, AnErrorModelThatHoldsNothingIsNoModel) {
  struct Case {
    std::string name;
    fake::Handler answer;
    bool wantModel;
  };
  // Unlike Fault in kFaults, where "{}" yields a model, the standard 500 model yields one only for
  // the nested error shape; in all three cases the error text stays the status line.
  const Case cases[] = {
      {"another shape", fake::Json(500, R"({"message":"database exploded"})"), false},
      {"empty object", fake::Json(500, "{}"), false},
      {"the model's shape", fake::Json(500, R"({"error":{"message":"m","reference":"r","status":500}})"), true},
  };
  for (const auto& c : cases) {
    svc.On("GET", "/api/v3/probe", c.answer);
    // Uses StandardErrorModels instead of op(), so the standard 500 model decodes the answer.
    auto r =
        client->Call<Probe>(ctx, Operation{.method = "GET", .path = "/probe", .errorModels = StandardErrorModels()});
    const auto* api = r.err.is<GenericSwaggerError>();
    ASSERT_TRUE(api) << c.name;
    EXPECT_EQ(api->HasModel(), c.wantModel) << c.name;
    EXPECT_EQ(api->Status(), "500 Internal Server Error") << c.name;
    EXPECT_EQ(r.err.message(), "500 Internal Server Error") << c.name;
  }
}

TEST_F(RoutineTest, TextAnswersKeepTheirText) {
  struct Case {
    fake::Handler answer;
    std::string want;
  };
  // A text/csv body comes back byte for byte, a JSON string answer is unescaped to its text, and a
  // body labelled JSON that is not JSON ("a,b") is kept as raw bytes without error.
  const Case cases[] = {
      {fake::Text(200, "text/csv", "a,b\n1,2\n"), "a,b\n1,2\n"},
      {fake::Json(200, R"("a,b\n")"), "a,b\n"},
      {fake::Json(200, "a,b"), "a,b"},
  };
  for (const auto& c : cases) {
    svc.On("GET", "/api/v3/report", c.answer);
    auto r = client->Call<std::string>(ctx, op("GET", "/report"));
    ASSERT_FALSE(r.err);
    EXPECT_EQ(r.value, c.want);
  }
}

// Call<void> never decodes, so a garbled 200 body is no error and the response is still returned.
TEST_F(RoutineTest, OperationWithoutResultIgnoresTheBody) {
  svc.On("DELETE", "/api/v3/probe", fake::Garbled());
  auto r = client->Call<void>(ctx, op("DELETE", "/probe"));
  EXPECT_FALSE(r.err);
  ASSERT_TRUE(r.response);
  EXPECT_EQ(r.response->status, 200);
}

// A dropped connection gives no response at all and an error that is an http::TransportError.
TEST_F(RoutineTest, TransportFailureGivesNoResponse) {
  svc.On("GET", "/api/v3/probe", fake::Drop());
  auto r = client->Call<Probe>(ctx, op("GET", "/probe"));
  ASSERT_TRUE(r.err);
  EXPECT_FALSE(r.response);
  EXPECT_TRUE(r.err.as<http::TransportError>());
}

// Each context carries one kind of authentication, and the fake transport keeps the requests in
// call order so they can be matched by index.
TEST(RequestContextAuth, HeadersFromTheContext) {
  auto transport = std::make_shared<testing::FakeTransport>();
  auto cfg = NewConfiguration();
  cfg->BasePath = "https://svc.test/api/v3";
  cfg->HTTPClient = std::make_shared<http::Client>(transport);
  auto client = NewAPIClient(cfg);
  struct Source : TokenSource {
    errors::Error Token(OAuthToken& t) override {
      // The lower-case token type "bearer" is sent as "Bearer".
      t = {"bearer", "tok"};
      return {};
    }
  };
  RequestContext oauth;
  oauth.oauth2 = std::make_shared<Source>();
  RequestContext basic;
  basic.basicAuth = BasicAuth{"user", "pass"};
  RequestContext bearer;
  bearer.accessToken = "abc";
  // ASSERT stops the test at the first failing call, so the indexing below runs only when all
  // three requests were made.
  for (const auto& c : {oauth, basic, bearer})
    ASSERT_FALSE(client->Call<void>(c, Operation{.method = "GET", .path = "/x"}).err);
  auto reqs = transport->requests();
  EXPECT_EQ(reqs[0].headers.Get("Authorization"), "Bearer tok");
  // Basic authentication sends the standard base64 of user and password joined by a colon.
  EXPECT_EQ(reqs[1].headers.Get("Authorization"), "Basic dXNlcjpwYXNz");
  EXPECT_EQ(reqs[2].headers.Get("Authorization"), "Bearer abc");
}

}  // namespace
}  // namespace skyherd::apiv3
