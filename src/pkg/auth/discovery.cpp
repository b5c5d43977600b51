/*
 * Discovers a service's authentication provider and sends authorized requests for the auth
 * package. AuthConfigProviderAPIObtainer applies its options, GETs the provider resource through
 * DoRequestWithCred with a credential holding only an address and port, and decodes four text
 * members. It then checks the issuer's scheme and the audience before it fills an AuthConfig.
 * DoRequestWithCred builds the URL, sets Authorization from the credential, logs the request and
 * the answer as debug messages, and turns any status outside 200 to 299 into an error. The shared
 * discovery client is made once under a mutex.
 */
#include "pkg/auth/discovery.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/appdir.hpp"
#include "core/debug.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/http/curl_transport.hpp"
#include "platform/http/url.hpp"
#include "platform/json/parse.hpp"

namespace skyherd::auth {
namespace {

// The limit of each call through the shared discovery client.
constexpr std::chrono::seconds kDiscoveryTimeout{30};
constexpr std::string_view kProviderResource = "/api/v3/auth/provider";

// Holds the shared client; slot() keeps it in a function-local static, made on first use.
struct DiscoveryClientSlot {
  std::mutex mu;
  std::shared_ptr<http::Client> client;
};

DiscoveryClientSlot& slot() {
  static DiscoveryClientSlot s;
  return s;
}

void debug(std::string_view line) { core::DebugMsg(line, core::DebugLabel); }

// Removes only leading and trailing spaces: " Bearer x " becomes "Bearer x", and a text of spaces
// only becomes empty.
std::string trimBlanks(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The answer as the debug line shows it: status, headers sorted by name (cookies hidden), and
// the address; "<nil>" when nothing came back.
std::string responseText(const http::Response* resp) {
  // A null response stands for an exchange that failed.
  if (!resp) return "<nil>";
  std::map<std::string, std::vector<std::string>> headers;
  for (const auto& [name, value] : resp->headers.fields()) {
    // Canonical names gather differently cased headers under one key, and std::map sorts them;
    // Set-Cookie values are masked.
    std::string key = http::CanonicalHeaderKey(name);
    headers[key].push_back(key == "Set-Cookie" ? "***" : value);
  }
  std::string text = "&{" + resp->Status() + " map[";
  bool first = true;
  for (const auto& [name, values] : headers) {
    text += (first ? "" : " ") + name + ":" + fmt::Sprintf("%v", values);
    first = false;
  }
  return text + "] " + resp->url + "}";
}

// The bytes as a list of their decimal values: "[123 125]".
std::string byteList(std::string_view bytes) {
  std::string text = "[";
  // A separator goes before every value except the first, which follows "[" directly.
  for (unsigned char c : bytes) text += (text.size() > 1 ? " " : "") + std::to_string(c);
  return text + "]";
}

// The JSON body indented by two blanks per level, members in their order; the body as it is
// when it is not JSON.
std::string indentedJSON(const std::string& body) {
  // Parsing with exceptions off gives a discarded value instead of throwing on text that is not
  // JSON.
  auto doc = nlohmann::ordered_json::parse(body, nullptr, false);
  return doc.is_discarded() ? body : doc.dump(2);
}

std::string buildURL(const credential::Credential& cred, std::string_view scheme, std::string_view resource,
                     const std::map<std::string, std::string>& query) {
  std::string url = fmt::Sprintf("%s://%s:%s%s", scheme, cred.Address, cred.Port, resource);
  std::string q;
  // Parameters come out sorted by key, each key and value escaped; the "?" is added only when
  // there is at least one.
  for (const auto& [k, v] : query)
    q += (q.empty() ? "" : "&") + http::EscapeQueryComponent(k) + "=" + http::EscapeQueryComponent(v);
  return q.empty() ? url : url + "?" + q;
}

// The members of the discovery answer that are read; each must be text when present.
errors::Error decodeProvider(const std::string& body, std::map<std::string, std::string>& out) {
  value::Value doc;
  if (auto err = json::parse(body, doc)) return err;
  // A JSON null body yields no members, so the audience check later refuses it.
  if (doc.isNull()) return {};
  if (!doc.isMap()) return errors::New("the answer is not a JSON object");
  for (const char* key : {"issuerUri", "clientId", "scope", "audience"}) {
    const value::Value* v = doc.find(key);
    // An absent member and a null member both leave the key unset, and it reads as empty later.
    if (!v || v->isNull()) continue;
    if (!v->isString()) return errors::New(fmt::Sprintf("member %q is not a text", key));
    out[key] = v->asString();
  }
  return {};
}

// The host of a URL's authority with its port when one is written; user information dropped.
std::string authorityHost(std::string_view url) {
  auto start = url.find("://");
  std::string_view rest = start == std::string_view::npos ? url : url.substr(start + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  return std::string(authority);
}

}  // namespace

// Each option captures its value and writes it into AuthOpt when applied, so a later option of the
// same kind wins.
AuthOption Host(std::string host) {
  return [host = std::move(host)](AuthOpt& o) { o.host = host; };
}

AuthOption Port(std::string port) {
  return [port = std::move(port)](AuthOpt& o) { o.port = port; };
}

AuthOption Client(std::shared_ptr<http::Client> client) {
  return [client = std::move(client)](AuthOpt& o) { o.client = client; };
}

std::shared_ptr<http::Client> DiscoveryClient() {
  auto& s = slot();
  // The mutex makes concurrent first callers share one client.
  std::lock_guard lock(s.mu);
  if (!s.client) s.client = std::make_shared<http::Client>(std::make_shared<http::CurlTransport>(), kDiscoveryTimeout);
  return s.client;
}

errors::Error DoRequestWithCred(const http::Client& client, const credential::Credential& cred, std::string_view scheme,
                                std::string_view resource, std::string_view method,
                                const std::optional<std::string>& payload,
                                const std::map<std::string, std::string>& query, std::string& out) {
  http::Request req;
  req.method = std::string(method);
  req.url = buildURL(cred, scheme, resource, query);
  debug(fmt::Sprintf("%s %s", method, req.url));
  debug(fmt::Sprintf("Req Body: %s", payload.value_or("")));

  req.body = payload.value_or("");
  // Without a token the value is blank; a header of blanks only would not be sent at all.
  req.headers.Set("Authorization", trimBlanks(fmt::Sprintf("%s %s", cred.TokenType, cred.SKHDToken)));
  // Content-Type is set whenever a payload is given, even an empty one.
  if (payload) req.headers.Set("Content-Type", "application/json; charset=utf-8");

  http::Response resp;
  auto err = client.Do(req, resp);
  // A failed exchange is logged as "<nil>" before its error is returned.
  debug(fmt::Sprintf("Resp: %s", responseText(err ? nullptr : &resp)));
  if (err) return err;
  // Any status outside 200 to 299 becomes an error; the body is dropped and `out` is left as it
  // was.
  if (resp.status < 200 || resp.status > 299)
    return errors::New(fmt::Sprintf("HTTP status: %d, Message: %s", resp.status, resp.Status()));
  // The body is logged, indented, only when the "debug" property is set.
  if (core::BoolProp("debug", false)) debug(fmt::Sprintf("Resp Body: %s", indentedJSON(resp.body)));
  out = std::move(resp.body);
  return {};
}

errors::Error AuthConfigProviderAPIObtainer(const std::vector<AuthOption>& opts, AuthConfig& out) {
  AuthOpt opt;
  for (const auto& apply : opts) apply(opt);
  debug(fmt::Sprintf("Querying Authentication Endpoint for '%s'\n", opt.host));

  // Token type and token stay empty, so the Authorization value trims to an empty text.
  credential::Credential cred;
  cred.Address = opt.host;
  cred.Port = opt.port;
  std::string body;
  // Without a Client option, the shared discovery client is used.
  if (!opt.client) opt.client = DiscoveryClient();
  if (auto err = DoRequestWithCred(*opt.client, cred, opt.scheme, kProviderResource, "GET", std::nullopt, {}, body))
    return fmt::Errorf("fail to get authentication endpoint: %w", err);
  debug(fmt::Sprintf("auth provider resp: %s", byteList(body)));

  std::map<std::string, std::string> provider;
  if (auto err = decodeProvider(body, provider)) return fmt::Errorf("fail to get authentication endpoint: %w", err);
  // A text without "scheme://" is no https URL, whatever else it may be.
  http::URL issuer;
  // An issuer without "://" is not parsed, so the scheme check below compares against the
  // default-constructed URL.
  if (provider["issuerUri"].find("://") != std::string::npos) {
    if (auto err = http::ParseURL(provider["issuerUri"], issuer))
      return fmt::Errorf("invalid issuer_uri returned: %w", err);
  }
  // The issuer must use the same scheme as the discovery request.
  if (issuer.scheme != opt.scheme) return errors::New("issuer_uri should be in scheme HTTPS only");
  if (provider["audience"].empty()) return errors::New("audience should not be empty");

  // authHost keeps only host and port, and the scope is always LoginScope, whatever the provider's
  // "scope" member says.
  out = {.authHost = authorityHost(provider["issuerUri"]),
         .clientId = provider["clientId"],
         .scope = std::string(LoginScope),
         .audience = provider["audience"]};
  return {};
}

}  // namespace skyherd::auth
