/*
 * Checks that versions compare by number rather than by text, across prefixes, suffixes, leading
 * zeros and the 64-bit limit. Also checks that texts without a full three-number match fail both
 * operations with a message naming them.
 */
#include "pkg/upgrade/version.hpp"

#include <gtest/gtest.h>

namespace skyherd::upgrade {
namespace {

TEST(Version, Comparisons) {
  struct Case {
    std::string v, target;
    bool equal, newer;
  };
  // "3.9.12" is older than "3.10.0" because 9 < 10 as numbers, although as text "9" sorts after
  // "1".
  const Case cases[] = {
      {"v3.10.0", "3.10.0", true, false},   {"3.10.1", "3.10.0", false, true},
      {"3.9.12", "3.10.0", false, false},  // numbers, not texts
      {"3.10.0", "3.9.12", false, true},    {"4.0.0", "3.99.99", false, true},
      {"3.10.0", "3.10.1", false, false},   {"release 3.10.0-rc1", "v3.10.0", true, false},
      {"1.2.3.4", "1.2.3", true, false},    {"x12.3.45y", "12.3.45", true, false},
      {"a1.2b3.4.5", "3.4.5", true, false},  // the first full match counts
      {"007.1.1", "7.1.1", true, false},    {"9223372036854775807.0.0", "1.0.0", false, true},
  };
  for (const auto& c : cases) {
    // The outputs start opposite to the expected value, so a call that left them unset would fail
    // the check.
    bool equal = !c.equal, newer = !c.newer;
    ASSERT_FALSE(Version{c.v}.Equal(Version{c.target}, equal)) << c.v;
    ASSERT_FALSE(Version{c.v}.Newer(Version{c.target}, newer)) << c.v;
    EXPECT_EQ(equal, c.equal) << c.v << " = " << c.target;
    EXPECT_EQ(newer, c.newer) << c.v << " > " << c.target;
  }
}

TEST(Version, InvalidTextsFailBothOperationsNamingTheText) {
  // 9223372036854775808 is one more than the int64 maximum that the last comparison case accepts.
  const std::pair<std::string, std::string> cases[] = {
      {"dev", "dev"},
      {"1.2", "1.2"},
      {"9223372036854775808.0.0", "9223372036854775808.0.0"},
      {"", ""},
  };
  for (const auto& [text, named] : cases) {
    bool out = false;
    auto err = Version{text}.Newer(Version{"1.0.0"}, out);
    ASSERT_TRUE(err) << text;
    EXPECT_EQ(err.message(), "version " + named + " is invalid");
    // Here the invalid text is the target, which shows that the message names the bad text from
    // either side.
    err = Version{"1.0.0"}.Equal(Version{text}, out);
    ASSERT_TRUE(err) << text;
    EXPECT_EQ(err.message(), "version " + named + " is invalid");
  }
}

}  // namespace
}  // namespace skyherd::upgrade
