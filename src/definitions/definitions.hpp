#pragma once
// Program-wide names fixed at build time.
#include <string>
#include <string_view>

namespace skyherd::definitions {

inline constexpr std::string_view ModuleName = "skyherd";
inline constexpr std::string_view AccessKeyEnvVar = "SKHD_ACCESS_KEY";
// Production address of the service; a setting of this build.
inline constexpr std::string_view ProdAddress = "portal.skyherd.example";
inline constexpr std::string_view ProdPort = "443";
inline constexpr std::string_view SubCommandCluster = "cluster";
inline constexpr std::string_view SubCommandAnalyticalCluster = "analytics";
inline constexpr std::string_view SubCommandFar = "faraway-replica";
inline constexpr std::string_view SubCommandVXDM = "vxdm";
inline constexpr int DEFAULT_REFRESH_BEFORE_MINUTES = 30;

// The tokens of a login or refresh, before they are copied into a credential.
// JSON keys: access_token, SKHDToken, refresh_token, id_token, type, scope.
struct Token {
  std::string Auth0Token{};  // the identity provider's access token
  std::string SKHDToken{};   // the service's token from the exchange
  std::string RefreshToken{};
  std::string IdToken{};
  std::string Type{};  // token type, such as "Bearer"
  std::string Scope{};
};

}  // namespace skyherd::definitions
