/*
 * Assembles the login: an option list fills a DeviceCodeTokenObtainer with the provider that
 * discovery finds and with a hook that exchanges the provider's access token for the service
 * token. The obtainer then runs the device flow or the refresh grant and passes the result through
 * that hook. ObtainCredential runs the whole chain for a credential and copies the tokens into it.
 */
#include "pkg/auth/login.hpp"

#include "apiv3/identity_api.hpp"
#include "core/debug.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/json/writer.hpp"

namespace skyherd::auth {
namespace {

// Splits at every single blank: "openid profile email" gives three entries, while doubled blanks
// or an empty text give empty entries.
std::vector<std::string> splitBlanks(const std::string& text) {
  std::vector<std::string> out;
  for (size_t start = 0;;) {
    size_t blank = text.find(' ', start);
    out.push_back(text.substr(start, blank - start));
    if (blank == std::string::npos) return out;
    start = blank + 1;
  }
}

// The exchange's failure: an error model as compact JSON, anything else as it came.
errors::Error exchangeError(const errors::Error& err) {
  const auto* api = err.is<apiv3::GenericSwaggerError>();
  // Errors of another kind, and API errors without a model, pass through unchanged; a 502 without
  // a model thus reads as its status line.
  if (!api || !api->HasModel()) return err;
  std::string text;
  // A failure to encode the model replaces the exchange's error.
  if (auto e = json::encode(api->Model(), json::WriterOptions{.indent = "", .escapeHtml = true}, text)) return e;
  return errors::New(text);
}

errors::Error exchangeToken(const std::string& address, const std::string& port, const std::string& organizationId,
                            definitions::Token& tok) {
  auto cfg = apiv3::NewConfiguration();
  // The exchange always goes to HTTPS at the given address and port.
  cfg->BasePath = fmt::Sprintf("https://%s:%s/api/v3", address, port);
  auto client = apiv3::NewAPIClient(cfg);
  apiv3::AuthToken body;
  body.Token = tok.Auth0Token;
  // An empty organization leaves the field unset, so the request body omits it.
  if (!organizationId.empty()) body.OrganizationId = organizationId;
  auto res = client->AuthApi->CreateNrvlHalcyraTokenByRawToken(apiv3::RequestContext(), body);
  if (res.err) return exchangeError(res.err);
  // Only the service token changes; the other tokens stay as the flow returned them.
  tok.SKHDToken = res.value.Token;
  return {};
}

}  // namespace

errors::Error DeviceCodeTokenObtainer::finish(const oauth::Token& tok, definitions::Token& out) {
  // The service token starts empty, and the hook fills it when one is set.
  out = {.Auth0Token = tok.AccessToken,
         .SKHDToken = "",
         .RefreshToken = tok.RefreshToken,
         .IdToken = tok.IdToken,
         .Type = tok.Type,
         .Scope = tok.Scope};
  // out is assigned before the hook runs, so the hook's changes and the flow's tokens are both
  // kept whatever the hook returns.
  return PostAuthHook ? PostAuthHook(out) : errors::Error();
}

errors::Error DeviceCodeTokenObtainer::Obtain(definitions::Token& out) {
  oauth::Token tok;
  if (auto err = flow->DetectFlow(tok)) {
    // A failed flow clears the tokens and returns before the hook.
    out = {};
    return err;
  }
  return finish(tok, out);
}

errors::Error DeviceCodeTokenObtainer::Refresh(const std::string& refreshToken, definitions::Token& out) {
  oauth::Token tok;
  if (auto err = flow->RefreshToken(refreshToken, tok)) {
    out = {};
    return err;
  }
  return finish(tok, out);
}

errors::Error NewDeviceCodeTokenObtainer(std::shared_ptr<oauth::TokenFlow> flow, const std::vector<OptFunction>& opts,
                                         DeviceCodeTokenObtainer& out) {
  // Starts from a fresh obtainer, so nothing from an earlier use of out survives.
  out = DeviceCodeTokenObtainer{};
  out.flow = std::move(flow);
  for (const auto& opt : opts)
    if (auto err = opt(out)) return err;

  const AuthConfig& c = out.config;
  // This is reached only when every option succeeded, so a failed discovery leaves the flow
  // untouched. The scope text is split into single scopes here.
  out.flow->InitWith(c.authHost, c.clientId, c.audience, splitBlanks(c.scope));
  // Only the provider settings are logged, never a token.
  core::DebugMsg(fmt::Sprintf("OAuth Server:    %s", c.authHost), core::DebugLabel);
  core::DebugMsg(fmt::Sprintf("OAuth Client ID: %s", c.clientId), core::DebugLabel);
  core::DebugMsg(fmt::Sprintf("OAuth Scope:     %s", c.scope), core::DebugLabel);
  core::DebugMsg(fmt::Sprintf("OAuth Audience:  %s", c.audience), core::DebugLabel);
  return {};
}

OptFunction WithAuthConfigObtainer(AuthConfigObtainer obtain, std::vector<AuthOption> opts) {
  return [obtain = std::move(obtain), opts = std::move(opts)](DeviceCodeTokenObtainer& d) {
    // The discovery function writes straight into the obtainer's config; the options are moved
    // into the closure and reused on every call.
    return obtain(opts, d.config);
  };
}

OptFunction WithExchangeORVIKToken(std::string address, std::string port, std::string organizationId) {
  return [=](DeviceCodeTokenObtainer& d) {
    // The hook keeps its own copies of address, port and organization.
    d.PostAuthHook = [=](definitions::Token& tok) { return exchangeToken(address, port, organizationId, tok); };
    return errors::Error();
  };
}

errors::Error NewLoginDriver(std::shared_ptr<oauth::TokenFlow> flow, const std::string& address,
                             const std::string& port, const std::string& organization, DeviceCodeTokenObtainer& out,
                             std::shared_ptr<http::Client> discovery) {
  // Discovery runs while the driver is built, before any login or refresh; its error stops
  // construction, so the exchange hook is never set.
  return NewDeviceCodeTokenObtainer(
      std::move(flow),
      {WithAuthConfigObtainer(AuthConfigProviderAPIObtainer, {Host(address), Port(port), Client(std::move(discovery))}),
       WithExchangeORVIKToken(address, port, organization)},
      out);
}

credential::Credential WithTokens(credential::Credential cred, const definitions::Token& tok) {
  cred.TokenType = tok.Type;
  cred.SKHDToken = tok.SKHDToken;
  cred.Auth0Token = tok.Auth0Token;
  cred.RefreshToken = tok.RefreshToken;
  cred.IdToken = tok.IdToken;
  return cred;
}

errors::Error ObtainCredential(const credential::Credential& cred, credential::Credential& out,
                               std::shared_ptr<oauth::TokenFlow> flow, std::shared_ptr<http::Client> discovery) {
  out = {};
  // Without a given flow, a default oauth::Flow is used.
  if (!flow) flow = std::make_shared<oauth::Flow>();
  DeviceCodeTokenObtainer driver;
  if (auto err =
          NewLoginDriver(std::move(flow), cred.Address, cred.Port, cred.Organization, driver, std::move(discovery)))
    return err;
  definitions::Token tok;
  if (auto err = driver.Obtain(tok)) return err;
  // out is filled only after a fully successful login; every earlier return leaves it empty from
  // the reset above.
  out = WithTokens(cred, tok);
  return {};
}

}  // namespace skyherd::auth
