#pragma once
// Build information set by the build.
#include <string_view>

namespace skyherd::build {

// The program version, e.g. "v3.10.0".
std::string_view Version();
// The build date, e.g. "2024-11-28".
std::string_view Date();
// The toolchain and target of the build.
std::string_view BuildEnv();

}  // namespace skyherd::build
