#pragma once
// Program-wide names fixed at build time.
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

}  // namespace skyherd::definitions
