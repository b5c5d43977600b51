#include "pkg/build/build.hpp"

#include <gtest/gtest.h>

namespace skyherd::build {
namespace {

TEST(Build, InformationComesFromTheBuild) {
  EXPECT_EQ(Version(), "v3.10.0");
  EXPECT_EQ(Date(), "2024-11-28");
  EXPECT_NE(BuildEnv().find("GNU"), std::string_view::npos) << BuildEnv();
}

}  // namespace
}  // namespace skyherd::build
