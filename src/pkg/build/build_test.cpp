#include "pkg/build/build.hpp"

#include <gtest/gtest.h>

namespace skyherd::build {
namespace {

// The library reports what the build passed in (the same definitions reach this test), not the
// fallbacks of a build that passed nothing.
TEST(Build, InformationIsWhatTheBuildPassesIn) {
  EXPECT_EQ(Version(), SKYHERD_VERSION);
  EXPECT_EQ(Date(), SKYHERD_DATE);
  EXPECT_EQ(BuildEnv(), SKYHERD_BUILD_ENV);
}

}  // namespace
}  // namespace skyherd::build
