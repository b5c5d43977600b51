#pragma once
// The core of the REST API client: the request context, the API error, and the one routine that
// every operation runs: path with escaped segments (the project id from the request context),
// query in key order, headers, JSON body, sending, and decoding by status and Content-Type.
//
// An operation is a short declaration over it:
//
//   Result<UserInfoResponse> UsersApiService::GetUserInfo(const RequestContext& ctx) {
//     return client_.Call<UserInfoResponse>(ctx, {.method = "GET", .path = "/user-info"});
//   }
//
// Bodies and answers are wire models: for a model T, the free functions Encode(const T&,
// const json::WriterOptions&, std::string&) and Decode(std::string_view, T&) are found by
// argument-dependent lookup; error models also need ToValue(const T&).
#include <any>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "apiv3/configuration.hpp"
#include "apiv3/runtime.hpp"
#include "platform/errors/error.hpp"
#include "platform/http/http.hpp"
#include "platform/json/writer.hpp"
#include "platform/value/value.hpp"

namespace skyherd::apiv3 {

// ---- Request context -------------------------------------------------------------------------

// Key of a value that callers put into a request context.
struct CtxValueKey {
  std::string_view name;
};
// The project that project-scoped operations act on; its value is the project id as text.
inline constexpr CtxValueKey CtxProjectID{"projectID"};

struct BasicAuth {
  std::string UserName;
  std::string Password;
};

struct OAuthToken {
  std::string TokenType;  // "Bearer" when empty
  std::string AccessToken;
};

// Yields the current access token (refreshing it if it must).
class TokenSource {
 public:
  virtual ~TokenSource() = default;
  virtual errors::Error Token(OAuthToken& out) = 0;
};

// What a caller passes to every operation: values such as the project id, optional
// authentication, and the deadline and cancellation of the call.
class RequestContext {
 public:
  // A copy of this context with `v` under `key`.
  RequestContext WithValue(CtxValueKey key, value::Value v) const;
  // The value under `key`, or null.
  const value::Value* Get(CtxValueKey key) const;

  std::shared_ptr<TokenSource> oauth2;     // sets Authorization from its current token
  std::optional<BasicAuth> basicAuth;      // sets basic authentication
  std::optional<std::string> accessToken;  // sets Authorization "Bearer <token>"
  std::optional<http::Clock::time_point> deadline;
  std::shared_ptr<const std::atomic<bool>> cancel;

 private:
  std::vector<std::pair<std::string, value::Value>> values_;
};

// The project id under CtxProjectID; "can't get project id" when it is missing or not text.
errors::Error getProjectIdFrom(const RequestContext& ctx, std::string& id);

// ---- Errors and results ----------------------------------------------------------------------

// The error of an answer with status 300 or more: the status line (or the reason why the error
// model did not decode) as its text, the raw body, and the decoded error model if any.
class GenericSwaggerError : public errors::ErrorBase {
 public:
  // `status`: the answer's status line, also the error's text until setText() replaces it.
  GenericSwaggerError(std::string body, std::string status)
      : body_(std::move(body)), status_(status), error_(std::move(status)) {}

  std::string message() const override { return error_; }
  const std::string& Body() const { return body_; }
  // The answer's status line ("500 Internal Server Error").
  const std::string& Status() const { return status_; }
  bool HasModel() const { return model_.has_value(); }
  // The decoded model as a dynamic value (a record of its type); null when there is none.
  const value::Value& Model() const { return modelValue_; }
  // The decoded model as its own type, or null.
  template <class M>
  const M* ModelAs() const {
    return std::any_cast<M>(&model_);
  }

  void setModel(std::any model, value::Value view) {
    model_ = std::move(model);
    modelValue_ = std::move(view);
  }
  void setText(std::string text) { error_ = std::move(text); }

 private:
  std::string body_;
  std::string status_;
  std::string error_;
  std::any model_;
  value::Value modelValue_;
};

// What an operation gives back: its result (zero on error), the answer (none when nothing was
// received) and the error.
template <class T>
struct Result {
  T value{};
  http::ResponsePtr response{};
  errors::Error err{};
};
template <>
struct Result<void> {
  http::ResponsePtr response{};
  errors::Error err{};
};

// ---- Operation declarations ------------------------------------------------------------------

// Decodes an error answer into the model of one status.
struct ErrorModel {
  int status;
  errors::Error (*decode)(std::string_view json, std::any& model, value::Value& view);
};
using ErrorModels = std::span<const ErrorModel>;

// The error models of the statuses 400, 401, 403, 404, 409, 412, 429, 500, 501, 503 and 504
// (Model400 ... Model504), the table of nearly every operation.
ErrorModels StandardErrorModels();
// The standard table with Model415 for 415 (the event searches).
ErrorModels ErrorModelsWith415();
// The standard table with any JSON value for 400 in place of Model400 (operations whose
// service answers a refused request with a body of its own shape).
ErrorModels ErrorModelsWithAny400();

// An error answer read as any JSON value (an object as a map); JSON null gives no model.
errors::Error DecodeAnyErrorModel(std::string_view json, std::any& model, value::Value& view);

template <class M>
errors::Error DecodeErrorModel(std::string_view json, std::any& model, value::Value& view) {
  M m{};
  if (auto err = Decode(json, m)) return err;
  view = ToValue(m);
  model = std::move(m);
  return {};
}

// The query of one request: keys in byte order, each with its texts in order.
class QueryParams {
 public:
  void Text(std::string_view key, std::string_view v);
  void Bool(std::string_view key, bool v);
  // A list gives one text per element, another value one text; null gives none.
  void Any(std::string_view key, const value::Value& v);
  // Option fields: added only when set.
  void Opt(std::string_view key, const std::optional<std::string>& v);
  void Opt(std::string_view key, const std::optional<bool>& v);
  void Opt(std::string_view key, const std::optional<value::Value>& v);

  // "a=1&b=x&b=y": keys and texts escaped as query components, a blank as %20; keys without
  // texts are left out.
  std::string Encode() const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
};

struct PathParam {
  std::string_view name;  // placeholder name without braces
  std::string value;
};

struct Operation {
  std::string_view method;  // "GET", "POST", ...
  std::string_view path;    // template under BasePath, e.g. "/projects/{projectId}/clusters"
  // Values of the placeholders; "{projectId}" without a value comes from the request context.
  std::vector<PathParam> pathParams{};
  QueryParams query{};
  bool hasBody = false;  // declares Content-Type application/json, body or not
  std::vector<std::string_view> accepts{"application/json"};
  ErrorModels errorModels = StandardErrorModels();  // the models of the statuses that have one
};

// A GET whose query carries the time window startAt to endAt under those keys.
Operation WindowGet(std::string_view path, std::string_view startAt, std::string_view endAt);

// ---- The client ------------------------------------------------------------------------------

class AuthApi;
class BillingApi;
class CloudProvidersApi;
class ClusterArchitecturesApi;
class ClustersApi;
class EncryptionKeysApi;
class EventsApi;
class IntegrationsApi;
class InvitationsApi;
class JWKSApi;
class ManagedStorageLocationsApi;
class MetricsApi;
class MigrationCredentialsApi;
class MigrationSourcesApi;
class MigrationTargetsApi;
class MigrationsApi;
class OrganizationsApi;
class PermissionsApi;
class PostgresApi;
class ProjectsApi;
class ProviderApi;
class ResourcesApi;
class RolesApi;
class SentrelEstatesApi;
class StatusApi;
class TagsApi;
class UsersApi;
class UtilsApi;

class APIClient {
 public:
  explicit APIClient(std::shared_ptr<Configuration> config);
  APIClient(const APIClient&) = delete;
  APIClient& operator=(const APIClient&) = delete;
  ~APIClient();

  const std::shared_ptr<Configuration>& cfg() const { return cfg_; }
  void ChangeBasePath(std::string path);

  // One interface per API service; all share this client.
  std::shared_ptr<skyherd::apiv3::AuthApi> AuthApi;
  std::shared_ptr<skyherd::apiv3::BillingApi> BillingApi;
  std::shared_ptr<skyherd::apiv3::CloudProvidersApi> CloudProvidersApi;
  std::shared_ptr<skyherd::apiv3::ClusterArchitecturesApi> ClusterArchitecturesApi;
  std::shared_ptr<skyherd::apiv3::ClustersApi> ClustersApi;
  std::shared_ptr<skyherd::apiv3::EncryptionKeysApi> EncryptionKeysApi;
  std::shared_ptr<skyherd::apiv3::EventsApi> EventsApi;
  std::shared_ptr<skyherd::apiv3::IntegrationsApi> IntegrationsApi;
  std::shared_ptr<skyherd::apiv3::InvitationsApi> InvitationsApi;
  std::shared_ptr<skyherd::apiv3::JWKSApi> JWKSApi;
  std::shared_ptr<skyherd::apiv3::ManagedStorageLocationsApi> ManagedStorageLocationsApi;
  std::shared_ptr<skyherd::apiv3::MetricsApi> MetricsApi;
  std::shared_ptr<skyherd::apiv3::MigrationCredentialsApi> MigrationCredentialsApi;
  std::shared_ptr<skyherd::apiv3::MigrationSourcesApi> MigrationSourcesApi;
  std::shared_ptr<skyherd::apiv3::MigrationTargetsApi> MigrationTargetsApi;
  std::shared_ptr<skyherd::apiv3::MigrationsApi> MigrationsApi;
  std::shared_ptr<skyherd::apiv3::OrganizationsApi> OrganizationsApi;
  std::shared_ptr<skyherd::apiv3::PermissionsApi> PermissionsApi;
  std::shared_ptr<skyherd::apiv3::PostgresApi> PostgresApi;
  std::shared_ptr<skyherd::apiv3::ProjectsApi> ProjectsApi;
  std::shared_ptr<skyherd::apiv3::ProviderApi> ProviderApi;
  std::shared_ptr<skyherd::apiv3::ResourcesApi> ResourcesApi;
  std::shared_ptr<skyherd::apiv3::RolesApi> RolesApi;
  std::shared_ptr<skyherd::apiv3::SentrelEstatesApi> SentrelEstatesApi;
  std::shared_ptr<skyherd::apiv3::StatusApi> StatusApi;
  std::shared_ptr<skyherd::apiv3::TagsApi> TagsApi;
  std::shared_ptr<skyherd::apiv3::UsersApi> UsersApi;
  std::shared_ptr<skyherd::apiv3::UtilsApi> UtilsApi;

  // Runs one operation: R is the result model (void: none; std::string: the answer as text),
  // B the body model (void: none).
  template <class R, class B = void>
  Result<R> Call(const RequestContext& ctx, const Operation& op, const B* body = nullptr) const;

  // The steps of Call that do not depend on the model types.
  using BodyEncoder = std::function<errors::Error(std::string&)>;
  errors::Error buildPath(const RequestContext& ctx, const Operation& op, std::string& url) const;
  errors::Error prepareRequest(const RequestContext& ctx, std::string url, const Operation& op,
                               std::optional<std::string> body, http::Request& req) const;
  errors::Error exchange(const RequestContext& ctx, const Operation& op, const BodyEncoder& body,
                         http::ResponsePtr& resp) const;

 private:
  std::shared_ptr<Configuration> cfg_;
};

std::shared_ptr<APIClient> NewAPIClient(std::shared_ptr<Configuration> cfg);

// ---- Decoding answers ------------------------------------------------------------------------

// Whether the answer's Content-Type names JSON (the test of the decoder: "application/json").
bool IsJSONAnswer(const http::Response& resp);
// Whether the bytes are one well-formed JSON text.
bool WellFormedJSON(std::string_view body);
// A 2xx answer as text: a JSON string answer gives its text, any other answer its bytes.
errors::Error DecodeText(const http::Response& resp, std::string& out);
// The error for a 2xx answer that must hold a record and does not.
errors::Error MalformedAnswer(const http::Response& resp, const errors::Error& cause);

// A 2xx answer into a record. An empty body leaves the record zero; a body that is not JSON
// is an error; a member of the wrong type is skipped and the rest kept.
template <class R>
errors::Error DecodeAnswer(const http::Response& resp, R& out) {
  if constexpr (std::is_same_v<R, std::string>) {
    return DecodeText(resp, out);
  } else {
    if (resp.body.find_first_not_of(" \t\r\n") == std::string::npos) return {};
    if (!IsJSONAnswer(resp)) return MalformedAnswer(resp, errors::New("undefined response type"));
    auto err = Decode(std::string_view(resp.body), out);
    if (err && !WellFormedJSON(resp.body)) {
      out = R{};
      return MalformedAnswer(resp, err);
    }
    return {};
  }
}

// A request body: compact JSON with <, > and & escaped, followed by a newline.
template <class B>
errors::Error EncodeBody(const B& body, std::string& out) {
  json::WriterOptions opts;
  opts.indent = "";
  opts.escapeHtml = true;
  if (auto err = Encode(body, opts, out)) return err;
  out += '\n';
  return {};
}

template <class R, class B>
Result<R> APIClient::Call(const RequestContext& ctx, const Operation& op, const B* body) const {
  Result<R> out;
  BodyEncoder encode;
  if constexpr (!std::is_void_v<B>) {
    if (body) encode = [body](std::string& s) { return EncodeBody(*body, s); };
  }
  out.err = exchange(ctx, op, encode, out.response);
  if constexpr (!std::is_void_v<R>) {
    if (!out.err && out.response) out.err = DecodeAnswer(*out.response, out.value);
  }
  return out;
}

}  // namespace skyherd::apiv3
