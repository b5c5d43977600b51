#pragma once
// Asking the service which identity provider to log in with, over plain requests that carry a
// credential's authorization.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/credential/credential.hpp"
#include "platform/errors/error.hpp"
#include "platform/http/http.hpp"

namespace skyherd::auth {

// Where the discovery asks.
struct AuthOpt {
  std::string host = "127.0.0.1";
  std::string port = "8080";
  std::string scheme = "https";
  std::shared_ptr<http::Client> client;  // empty: DiscoveryClient()
};
using AuthOption = std::function<void(AuthOpt&)>;
AuthOption Host(std::string host);
AuthOption Port(std::string port);
// The HTTP client the discovery asks through.
AuthOption Client(std::shared_ptr<http::Client> client);

// The identity provider the service names.
struct AuthConfig {
  std::string authHost;  // host, with its port when it has one
  std::string clientId;
  std::string scope;
  std::string audience;
};

// The scopes every login asks for, whatever the service suggests.
inline constexpr std::string_view LoginScope = "openid profile email offline_access";

// The process's HTTP client of the discovery requests, made on first use: its own, with a limit
// of 30 s per request. The command context hands it out; tests give the context another.
std::shared_ptr<http::Client> DiscoveryClient();

// Sends one request to the service at the credential's address and port with the header
// "Authorization: <token type> <service token>", and gives the answer's body. A status outside
// 200..299 is the error "HTTP status: <code>, Message: <status line>".
errors::Error DoRequestWithCred(const http::Client& client, const credential::Credential& cred, std::string_view scheme,
                                std::string_view resource, std::string_view method,
                                const std::optional<std::string>& payload,
                                const std::map<std::string, std::string>& query, std::string& out);

using AuthConfigObtainer = std::function<errors::Error(const std::vector<AuthOption>& opts, AuthConfig& out)>;

// Asks GET /api/v3/auth/provider at the address the options give and checks the answer: the
// issuer must be an https URL and the audience must not be empty.
errors::Error AuthConfigProviderAPIObtainer(const std::vector<AuthOption>& opts, AuthConfig& out);

}  // namespace skyherd::auth
