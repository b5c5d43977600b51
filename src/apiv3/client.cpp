/*
 * Holds the request path shared by the API services: a call is described as an Operation, and
 * exchange builds its URL in buildPath, encodes the body, adds the query and headers in
 * prepareRequest, then sends it through the configured HTTP client. Authentication comes from the
 * RequestContext per request, while base path, host, user agent and default headers come from the
 * shared Configuration. Any status of 300 or more becomes a GenericSwaggerError, carrying the
 * operation's decoded error model when one matches. The later helpers detect JSON answers, check
 * nesting against json::kMaxDepth and unwrap JSON string bodies.
 */
#include "apiv3/client.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "apiv3/billing_api.hpp"
#include "apiv3/cloud_providers_api.hpp"
#include "apiv3/cluster_architectures_api.hpp"
#include "apiv3/clusters_api.hpp"
#include "apiv3/encryption_keys_api.hpp"
#include "apiv3/events_api.hpp"
#include "apiv3/identity_api.hpp"
#include "apiv3/integrations_api.hpp"
#include "apiv3/invitations_api.hpp"
#include "apiv3/jwks_api.hpp"
#include "apiv3/managed_storage_locations_api.hpp"
#include "apiv3/metrics_api.hpp"
#include "apiv3/migration_credentials_api.hpp"
#include "apiv3/migration_sources_api.hpp"
#include "apiv3/migration_targets_api.hpp"
#include "apiv3/migrations_api.hpp"
#include "apiv3/permissions_api.hpp"
#include "apiv3/postgres_api.hpp"
#include "apiv3/projects_api.hpp"
#include "apiv3/provider_api.hpp"
#include "apiv3/resources_api.hpp"
#include "apiv3/roles_api.hpp"
#include "apiv3/sentrel_estates_api.hpp"
#include "apiv3/status_api.hpp"
#include "apiv3/tags_api.hpp"
#include "apiv3/utils_api.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/http/url.hpp"
#include "platform/json/parse.hpp"

namespace skyherd::apiv3 {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // Lowers only ASCII A-Z by adding 32; every other byte, non-ASCII included, passes through
  // unchanged, so "Application/JSON" becomes "application/json".
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return out;
}

bool contains(const std::vector<std::string_view>& list, std::string_view s) {
  // Case-insensitive: both sides are lowered on every comparison.
  return std::any_of(list.begin(), list.end(), [&](std::string_view e) { return lower(e) == lower(s); });
}

std::string selectHeaderAccept(const std::vector<std::string_view>& accepts) {
  // An empty result makes prepareRequest send no Accept header. If JSON is listed in any case, it
  // alone is sent; otherwise all types are joined, e.g. {"text/csv","text/plain"} gives
  // "text/csv,text/plain".
  if (accepts.empty()) return {};
  if (contains(accepts, "application/json")) return "application/json";
  std::string out;
  for (auto a : accepts) out += (out.empty() ? "" : ",") + std::string(a);
  return out;
}

std::string base64(std::string_view s) {
  // EVP_EncodeBlock writes 4 characters per started 3-byte group plus a terminating NUL, hence the
  // +1; for 5 input bytes that is 4*((5+2)/3)+1 = 9 bytes, and the returned count of 8 trims the
  // NUL.
  std::string out(4 * ((s.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  // The search resumes just past the inserted text, so a replacement that itself contains from is
  // not replaced again: {a} replaced by x{a} in "{a}/{a}" gives "x{a}/x{a}".
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Authentication that the caller attached to the request context.
errors::Error addContextAuth(const RequestContext& ctx, http::Headers& h) {
  if (ctx.oauth2) {
    OAuthToken tok;
    // A token is fetched on every request, and a failure aborts the request before it is sent.
    if (auto err = ctx.oauth2->Token(tok)) return err;
    // An empty type or "bearer" in any case is normalized to "Bearer"; any other type is sent as
    // given.
    std::string type = tok.TokenType.empty() || lower(tok.TokenType) == "bearer" ? "Bearer" : tok.TokenType;
    h.Set("Authorization", type + " " + tok.AccessToken);
  }
  // Set, so basic auth replaces an OAuth2 header set just above.
  if (ctx.basicAuth) h.Set("Authorization", "Basic " + base64(ctx.basicAuth->UserName + ":" + ctx.basicAuth->Password));
  // Added rather than set, so with OAuth2 or basic auth also present the header carries two
  // values.
  if (ctx.accessToken) h.Add("Authorization", "Bearer " + *ctx.accessToken);
  return {};
}

// Whether a decoded error model says anything: one whose JSON form is empty ({} or null: an
// answer that does not have the model's shape) is no model.
bool holdsSomething(const value::Value& model) {
  // Null says nothing, a map counts only when non-empty, and any other non-record value such as a
  // list or string counts. A record counts once one field is neither omitted nor unnamed.
  if (model.isNull()) return false;
  if (model.isMap()) return !model.asMap().empty();
  if (!model.isRecord()) return true;
  const auto& fields = model.asRecord().fields;
  return std::any_of(fields.begin(), fields.end(), [](const value::Field& f) { return !f.omitted && !f.key.empty(); });
}

errors::Error errorFor(const Operation& op, const http::Response& resp) {
  // Starts as a generic error holding the raw body and status text, which is all a caller gets
  // when no error model matches.
  auto e = std::make_shared<GenericSwaggerError>(resp.body, resp.Status());
  for (const auto& m : op.errorModels) {
    // Only the first model whose status equals the response status is used; the break below stops
    // the search whatever the outcome.
    if (m.status != resp.status) continue;
    if (!IsJSONAnswer(resp)) {
      e->setText("undefined response type");
      break;
    }
    std::any model;
    value::Value view;
    // A decode failure replaces the text with its message; a decode that yields an empty model
    // leaves the generic error without a model.
    if (auto err = m.decode(resp.body, model, view))
      e->setText(err.message());
    else if (holdsSomething(view))
      e->setModel(std::move(model), std::move(view));
    break;
  }
  return errors::Error(std::move(e));
}

}  // namespace

// ---- Request context -------------------------------------------------------------------------

RequestContext RequestContext::WithValue(CtxValueKey key, value::Value v) const {
  RequestContext c = *this;
  // Removing any entry with the same name first keeps at most one value per name. The copy is
  // changed, so the original context stays as it was.
  std::erase_if(c.values_, [&](const auto& kv) { return kv.first == key.name; });
  c.values_.emplace_back(std::string(key.name), std::move(v));
  return c;
}

const value::Value* RequestContext::Get(CtxValueKey key) const {
  // A linear search; the pointer refers to this context's own storage.
  for (const auto& [name, v] : values_)
    if (name == key.name) return &v;
  return nullptr;
}

errors::Error getProjectIdFrom(const RequestContext& ctx, std::string& id) {
  const value::Value* v = ctx.Get(CtxProjectID);
  // A missing or non-string value is an error, and id is left untouched.
  if (!v || !v->isString()) return errors::New("can't get project id");
  id = v->asString();
  return {};
}

// ---- Query -----------------------------------------------------------------------------------

void QueryParams::Text(std::string_view key, std::string_view v) { values_[std::string(key)].emplace_back(v); }

// Booleans travel as the words true and false.
void QueryParams::Bool(std::string_view key, bool v) { Text(key, v ? "true" : "false"); }

void QueryParams::Any(std::string_view key, const value::Value& v) {
  // Indexing creates the key even when nothing is pushed; Encode emits no pair for an empty list,
  // so ModelOf("[]") adds nothing.
  auto& texts = values_[std::string(key)];
  if (v.isList()) {
    // Each list element becomes its own value, so ["aws","azure"] later encodes as
    // cloudProviderIds=aws&cloudProviderIds=azure.
    for (const auto& e : v.asList()) texts.push_back(fmt::FormatValue(e));
  } else if (!v.isNull()) {
    texts.push_back(fmt::FormatValue(v));
  }
}

void QueryParams::Opt(std::string_view key, const std::optional<std::string>& v) {
  // An unset optional adds no key; a set one is sent even when empty or zero.
  if (v) Text(key, *v);
}
void QueryParams::Opt(std::string_view key, const std::optional<bool>& v) {
  if (v) Bool(key, *v);
}
void QueryParams::Opt(std::string_view key, const std::optional<value::Value>& v) {
  if (v) Any(key, *v);
}

std::string QueryParams::Encode() const {
  std::string out;
  // Pairs follow the iteration order of values_, with the key repeated once per value.
  for (const auto& [key, texts] : values_) {
    for (const auto& t : texts) {
      if (!out.empty()) out += '&';
      // Key and value are first forced to valid UTF-8, then escaped, so a space becomes %20.
      out += http::EscapeQueryComponent(http::ToValidUTF8(key));
      out += '=';
      out += http::EscapeQueryComponent(http::ToValidUTF8(t));
    }
  }
  return out;
}

Operation WindowGet(std::string_view path, std::string_view startAt, std::string_view endAt) {
  Operation op{.method = "GET", .path = path};
  // Both window values are always added, so empty strings still give startAt=&endAt= pairs.
  op.query.Text("startAt", startAt);
  op.query.Text("endAt", endAt);
  return op;
}

// ---- The client ------------------------------------------------------------------------------

APIClient::APIClient(std::shared_ptr<Configuration> config) : cfg_(std::move(config)) {
  // A default HTTP client is installed into the shared configuration when none was given.
  if (!cfg_->HTTPClient) cfg_->HTTPClient = http::DefaultClient();
  // Each service is built with a reference to this client and reaches the network through it.
  AuthApi = std::make_shared<AuthApiService>(*this);
  BillingApi = std::make_shared<BillingApiService>(*this);
  CloudProvidersApi = std::make_shared<CloudProvidersApiService>(*this);
  ClusterArchitecturesApi = std::make_shared<ClusterArchitecturesApiService>(*this);
  ClustersApi = std::make_shared<ClustersApiService>(*this);
  EncryptionKeysApi = std::make_shared<EncryptionKeysApiService>(*this);
  EventsApi = std::make_shared<EventsApiService>(*this);
  IntegrationsApi = std::make_shared<IntegrationsApiService>(*this);
  InvitationsApi = std::make_shared<InvitationsApiService>(*this);
  JWKSApi = std::make_shared<JWKSApiService>(*this);
  ManagedStorageLocationsApi = std::make_shared<ManagedStorageLocationsApiService>(*this);
  MetricsApi = std::make_shared<MetricsApiService>(*this);
  MigrationCredentialsApi = std::make_shared<MigrationCredentialsApiService>(*this);
  MigrationSourcesApi = std::make_shared<MigrationSourcesApiService>(*this);
  MigrationTargetsApi = std::make_shared<MigrationTargetsApiService>(*this);
  MigrationsApi = std::make_shared<MigrationsApiService>(*this);
  OrganizationsApi = std::make_shared<OrganizationsApiService>(*this);
  PermissionsApi = std::make_shared<PermissionsApiService>(*this);
  PostgresApi = std::make_shared<PostgresApiService>(*this);
  ProjectsApi = std::make_shared<ProjectsApiService>(*this);
  ProviderApi = std::make_shared<ProviderApiService>(*this);
  ResourcesApi = std::make_shared<ResourcesApiService>(*this);
  RolesApi = std::make_shared<RolesApiService>(*this);
  SentrelEstatesApi = std::make_shared<SentrelEstatesApiService>(*this);
  StatusApi = std::make_shared<StatusApiService>(*this);
  TagsApi = std::make_shared<TagsApiService>(*this);
  UsersApi = std::make_shared<UsersApiService>(*this);
  UtilsApi = std::make_shared<UtilsApiService>(*this);
}

APIClient::~APIClient() = default;

// Changes the shared Configuration, so every holder of it sees the new base path on its next
// buildPath.
void APIClient::ChangeBasePath(std::string path) { cfg_->BasePath = std::move(path); }

std::shared_ptr<APIClient> NewAPIClient(std::shared_ptr<Configuration> cfg) {
  return std::make_shared<APIClient>(std::move(cfg));
}

errors::Error APIClient::buildPath(const RequestContext& ctx, const Operation& op, std::string& url) const {
  url = cfg_->BasePath + std::string(op.path);
  // Copied because the context's project id may have to be inserted into an Operation held as
  // const.
  std::vector<PathParam> params = op.pathParams;
  bool projectGiven =
      std::any_of(params.begin(), params.end(), [](const PathParam& p) { return p.name == "projectId"; });
  // The project id is taken from the context only when the path has {projectId} and no explicit
  // param supplies it; e.g. "/projects/{projectId}/usage" with context id "prj 1" becomes
  // "/projects/prj%201/usage".
  if (!projectGiven && op.path.find("{projectId}") != std::string_view::npos) {
    std::string id;
    if (auto err = getProjectIdFrom(ctx, id)) return err;
    params.insert(params.begin(), PathParam{"projectId", std::move(id)});
  }
  for (const auto& p : params) {
    // An empty, "." or ".." segment would make the service read another path than the one meant.
    if (p.value.empty() || p.value == "." || p.value == "..")
      return errors::New("path value \"" + p.value + "\" for {" + std::string(p.name) + "} is not allowed");
    // Every occurrence of the placeholder is replaced with the escaped value; a param with no
    // placeholder in the path changes nothing.
    replaceAll(url, "{" + std::string(p.name) + "}", http::EscapeSegment(p.value));
  }
  return {};
}

errors::Error APIClient::prepareRequest(const RequestContext& ctx, std::string url, const Operation& op,
                                        std::optional<std::string> body, http::Request& req) const {
  std::string query = op.query.Encode();
  // Joined with '&' when the base path already carries a query, otherwise with '?'.
  if (!query.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + query;
  req = http::Request{.method = std::string(op.method), .url = std::move(url)};
  req.body = std::move(body);
  auto& h = req.headers;
  // The JSON content type is set only for operations that declare a body.
  if (op.hasBody) h.Add("Content-Type", "application/json");
  if (auto accept = selectHeaderAccept(op.accepts); !accept.empty()) h.Add("Accept", accept);
  if (!cfg_->Host.empty()) h.Add("Host", cfg_->Host);
  if (!cfg_->UserAgent.empty()) h.Add("User-Agent", cfg_->UserAgent);
  // Deadline and cancel are carried over so the HTTP client can end the request on the caller's
  // terms.
  req.deadline = ctx.deadline;
  req.cancel = ctx.cancel;
  if (auto err = addContextAuth(ctx, h)) return err;
  // Default headers go last under canonical keys and are added, so they sit alongside any header
  // of the same name set above.
  for (const auto& [name, value] : cfg_->DefaultHeader) h.Add(http::CanonicalHeaderKey(name), value);
  return {};
}

errors::Error APIClient::exchange(const RequestContext& ctx, const Operation& op, const BodyEncoder& encode,
                                  http::ResponsePtr& resp) const {
  std::string url;
  if (auto err = buildPath(ctx, op, url)) return err;
  std::optional<std::string> body;
  // Without an encoder the body stays unset rather than empty, so no body is sent.
  if (encode) {
    body.emplace();
    if (auto err = encode(*body)) return err;
  }
  http::Request req;
  if (auto err = prepareRequest(ctx, std::move(url), op, std::move(body), req)) return err;
  auto answer = std::make_shared<http::Response>();
  // On a transport error resp is left unchanged.
  if (auto err = cfg_->HTTPClient->Do(req, *answer)) return err;
  // Set before the status check, so a caller gets the failed response together with its error.
  resp = answer;
  if (answer->status >= 300) return errorFor(op, *answer);
  return {};
}

// ---- Decoding answers ------------------------------------------------------------------------

bool IsJSONAnswer(const http::Response& resp) {
  // A missing header gives an empty type and so false; a type naming XML is never JSON, even if it
  // also names JSON.
  std::string type = resp.headers.Get("Content-Type");
  return type.find("application/xml") == std::string::npos && type.find("application/json") != std::string::npos;
}

namespace {

// Accepts what the parser accepts, up to the depth limit of every reader.
class DepthCheck final : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  // Returning false stops the parse, so an object or array nested one level deeper than
  // json::kMaxDepth makes sax_parse report failure.
  bool start_object(std::size_t) override { return ++depth_ <= json::kMaxDepth; }
  bool key(string_t&) override { return true; }
  // The comma operator decrements and still tells the parser to continue.
  bool end_object() override { return --depth_, true; }
  bool start_array(std::size_t) override { return ++depth_ <= json::kMaxDepth; }
  bool end_array() override { return --depth_, true; }
  // A syntax error ends the parse with false instead of throwing.
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

 private:
  int depth_ = 0;
};

}  // namespace

bool WellFormedJSON(std::string_view body) {
  // True only when the body is valid JSON and its nesting stays within the limit.
  DepthCheck check;
  return nlohmann::json::sax_parse(body, &check);
}

errors::Error DecodeText(const http::Response& resp, std::string& out) {
  // The raw body is the default result and the only one for answers that are not JSON.
  out = resp.body;
  if (!IsJSONAnswer(resp)) return {};
  // Parsing without exceptions gives a discarded value on bad input, which is not a string, so the
  // raw body is kept; for the body "\"decoded\"" the result is decoded.
  auto doc = nlohmann::json::parse(resp.body, nullptr, false);
  if (doc.is_string()) out = doc.get<std::string>();
  return {};
}

errors::Error MalformedAnswer(const http::Response& resp, const errors::Error& cause) {
  // The message carries the status text and the cause's message, and the cause itself stays
  // wrapped inside.
  return errors::Wrap("malformed answer (" + resp.Status() + "): " + cause.message(), cause);
}

}  // namespace skyherd::apiv3
