#pragma once
// Whether a service token must be refreshed.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.hpp"

namespace skyherd::auth {

// The claims of a service token; only the expiry is used.
struct auth0TokenClaims {
  std::vector<std::string> Audience;      // "aud" (a text or a list of texts)
  std::optional<std::int64_t> ExpiresAt;  // "exp", seconds since 1970-01-01 UTC
  std::string Id;                         // "jti"
  std::optional<std::int64_t> IssuedAt;   // "iat"
  std::string Issuer;                     // "iss"
  std::optional<std::int64_t> NotBefore;  // "nbf"
  std::string Subject;                    // "sub"
  std::string Scope;                      // "scope"
  std::vector<std::string> Permissions;   // "permissions"
};

// Reads the claims of a token without checking its signature.
errors::Error ParseClaims(std::string_view token, auth0TokenClaims& out);

// Whether the token is empty, has no expiry, or expires within DEFAULT_REFRESH_BEFORE_MINUTES
// of `now` (whole seconds). A text that is not a JWT gives (false, the parse error).
errors::Error TokenIsExpiring(std::string_view token, bool& expiring,
                              std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace skyherd::auth
