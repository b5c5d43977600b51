/*
 * Returns the version, date and build environment the build defines as macros, falling back to
 * "DEV" and empty strings.
 */
#include "pkg/build/build.hpp"

#ifndef SKYHERD_VERSION
#define SKYHERD_VERSION "DEV"
#endif
#ifndef SKYHERD_DATE
#define SKYHERD_DATE ""
#endif
#ifndef SKYHERD_BUILD_ENV
#define SKYHERD_BUILD_ENV ""
#endif

namespace skyherd::build {

std::string_view Version() { return SKYHERD_VERSION; }
std::string_view Date() { return SKYHERD_DATE; }
std::string_view BuildEnv() { return SKYHERD_BUILD_ENV; }

}  // namespace skyherd::build
