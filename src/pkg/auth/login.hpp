#pragma once
// The login of a credential and the refresh of its tokens: discovery of the identity provider,
// the device flow (or the refresh grant) against it, and the exchange of the provider's access
// token for the service's own token.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "definitions/definitions.hpp"
#include "pkg/auth/discovery.hpp"
#include "pkg/credential/credential.hpp"
#include "pkg/oauth/flow.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::auth {

class DeviceCodeTokenObtainer;
using OptFunction = std::function<errors::Error(DeviceCodeTokenObtainer&)>;

// Drives one login or refresh through a flow.
class DeviceCodeTokenObtainer {
 public:
  AuthConfig config;
  std::shared_ptr<oauth::TokenFlow> flow;
  // Called with the tokens after the identity provider has answered; may change them. Its
  // error is the login's error.
  std::function<errors::Error(definitions::Token&)> PostAuthHook;

  // The device login. The tokens come back also when the hook fails.
  errors::Error Obtain(definitions::Token& out);
  // The refresh grant in place of the device login.
  errors::Error Refresh(const std::string& refreshToken, definitions::Token& out);

 private:
  errors::Error finish(const oauth::Token& tok, definitions::Token& out);
};

// Runs the option functions in order (the first error stops them and is returned), then sets
// the flow up with the provider the options found.
errors::Error NewDeviceCodeTokenObtainer(std::shared_ptr<oauth::TokenFlow> flow, const std::vector<OptFunction>& opts,
                                         DeviceCodeTokenObtainer& out);

// Finds the identity provider with the discovery function and these options.
OptFunction WithAuthConfigObtainer(AuthConfigObtainer obtain, std::vector<AuthOption> opts);
// Exchanges the provider's access token for the service token at https://address:port/api/v3,
// for the organization when it is not empty.
OptFunction WithExchangeORVIKToken(std::string address, std::string port, std::string organizationId);

// The driver of a login or refresh of the service at address:port: discovery there (through
// `discovery`, DiscoveryClient() when empty), then the exchange there for the organization.
errors::Error NewLoginDriver(std::shared_ptr<oauth::TokenFlow> flow, const std::string& address,
                             const std::string& port, const std::string& organization, DeviceCodeTokenObtainer& out,
                             std::shared_ptr<http::Client> discovery = nullptr);

// The credential with the tokens of a login: token type, service token, provider token,
// refresh token and id token replaced; everything else kept.
credential::Credential WithTokens(credential::Credential cred, const definitions::Token& tok);

// Logs the credential in through the device flow (a new oauth::Flow when none is given). On
// failure `out` is an empty credential.
errors::Error ObtainCredential(const credential::Credential& cred, credential::Credential& out,
                               std::shared_ptr<oauth::TokenFlow> flow = nullptr,
                               std::shared_ptr<http::Client> discovery = nullptr);

}  // namespace skyherd::auth
