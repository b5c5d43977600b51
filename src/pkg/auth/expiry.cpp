/*
 * Reads the claims of a JWT without checking its signature, and decides from the expiry claim
 * whether the token must be refreshed. ParseClaims decodes the payload, parses it as JSON and
 * hands each non-null member to readClaim, which picks a reader by key. TokenIsExpiring builds on
 * that and compares the expiry with a cutoff ahead of now.
 */
#include "pkg/auth/expiry.hpp"

#include <cmath>

#include "definitions/definitions.hpp"
#include "pkg/oauth/jwt.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/json/parse.hpp"

namespace skyherd::auth {
namespace {

// The message names only the claim key, never its value, so the token stays out of error texts.
errors::Error wrongType(std::string_view key) {
  return errors::New(fmt::Sprintf("token claim %q has the wrong type", key));
}

errors::Error readText(const value::Value& v, std::string_view key, std::string& out) {
  if (!v.isString()) return wrongType(key);
  out = v.asString();
  return {};
}

errors::Error readTexts(const value::Value& v, std::string_view key, std::vector<std::string>& out) {
  if (!v.isList()) return wrongType(key);
  out.clear();
  for (const auto& e : v.asList()) {
    if (!e.isString()) return wrongType(key);
    out.push_back(e.asString());
  }
  return {};
}

errors::Error readSeconds(const value::Value& v, std::string_view key, std::optional<std::int64_t>& out) {
  if (!v.isNumber()) return wrongType(key);
  double d = v.asNumber();
  // Rejects fractions such as 1900000000.5 and magnitudes above 9.0e18, which keeps the cast below
  // inside the range of int64.
  if (d != std::trunc(d) || std::fabs(d) > 9.0e18) return wrongType(key);
  out = static_cast<std::int64_t>(d);
  return {};
}

errors::Error readClaim(const value::Value& v, std::string_view key, auth0TokenClaims& c) {
  // A single text audience becomes a one-element list, so both JSON forms end up the same.
  if (key == "aud") {
    if (v.isString()) {
      c.Audience = {v.asString()};
      return {};
    }
    return readTexts(v, key, c.Audience);
  }
  if (key == "exp") return readSeconds(v, key, c.ExpiresAt);
  if (key == "iat") return readSeconds(v, key, c.IssuedAt);
  if (key == "nbf") return readSeconds(v, key, c.NotBefore);
  if (key == "jti") return readText(v, key, c.Id);
  if (key == "iss") return readText(v, key, c.Issuer);
  if (key == "sub") return readText(v, key, c.Subject);
  if (key == "scope") return readText(v, key, c.Scope);
  if (key == "permissions") return readTexts(v, key, c.Permissions);
  // Unknown keys are ignored.
  return {};
}

}  // namespace

errors::Error ParseClaims(std::string_view token, auth0TokenClaims& out) {
  std::string json;
  if (auto err = oauth::ParseUnverified(token, json)) return err;
  value::Value claims;
  if (auto err = json::parse(json, claims)) return err;
  // Clears any earlier claims, so a claim missing from this token stays empty or unset.
  out = {};
  for (const auto& [key, v] : claims.asMap()) {
    // A null claim counts as absent, so a null exp leaves ExpiresAt unset.
    if (v.isNull()) continue;
    if (auto err = readClaim(v, key, out)) return err;
  }
  return {};
}

errors::Error TokenIsExpiring(std::string_view token, bool& expiring, std::chrono::system_clock::time_point now) {
  expiring = false;
  if (token.empty()) {
    expiring = true;
    return {};
  }
  auth0TokenClaims claims;
  if (auto err = ParseClaims(token, claims)) return err;
  // Example: now at 1,800,000,000.7 s floors to 1,800,000,000; with a 30 minute setting the cutoff
  // is 1,800,001,800, so an exp of exactly that counts as expiring and one second later does not.
  auto refreshFrom =
      std::chrono::floor<std::chrono::seconds>(now) + std::chrono::minutes(definitions::DEFAULT_REFRESH_BEFORE_MINUTES);
  std::int64_t limit = refreshFrom.time_since_epoch().count();
  // A missing expiry counts as expiring.
  expiring = !claims.ExpiresAt || *claims.ExpiresAt <= limit;
  return {};
}

}  // namespace skyherd::auth
