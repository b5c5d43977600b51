/*
 * Checks the answer hooks by calling them directly with std::any answers, without a flow.
 */
#include "pkg/prompt/hooks.hpp"

#include <gtest/gtest.h>

namespace skyherd::prompt {
namespace {

TEST(BindBool, OnlyYesAndCapitalYesAreTrue) {
  const std::pair<const char*, bool> cases[] = {{"yes", true}, {"Yes", true}, {"YES", false},
                                                {"y", false},  {"No", false}, {"", false}};
  for (auto [answer, want] : cases) {
    // Starts at the opposite of the wanted value, so a hook that writes nothing fails the check.
    bool b = !want;
    ASSERT_FALSE(BindBool(b)(std::string(answer))) << answer;
    EXPECT_EQ(b, want) << answer;
    bool viaF = !want;
    ASSERT_FALSE(BindBoolF([&](bool v) { viaF = v; })(std::string(answer))) << answer;
    EXPECT_EQ(viaF, want) << answer;
  }
}

TEST(BindStr, TakesTextsAndPointersToTexts) {
  std::string target;
  std::string source = "via pointer";
  ASSERT_FALSE(BindStr(target)(std::string("direct")));
  EXPECT_EQ(target, "direct");
  // A std::string* answer is followed to the text it points at.
  ASSERT_FALSE(BindStr(target)(&source));
  EXPECT_EQ(target, "via pointer");
  EXPECT_EQ(BindStr(target)(42).message(), "the type of \"int\" is not the string or *string");
  // A rejected answer leaves the target as it was.
  EXPECT_EQ(target, "via pointer");
  bool b = false;
  // A bool answer is not text, so BindBool returns an error instead of storing it.
  EXPECT_TRUE(BindBool(b)(true));
}

TEST(BindObj, StoresItemsOfItsType) {
  std::vector<int> v;
  ASSERT_FALSE(BindObj(v)(std::vector<int>{1, 2}));
  EXPECT_EQ(v, (std::vector<int>{1, 2}));
  EXPECT_EQ(BindObj(v)(std::string("x")).message(),
            "an answer of type std::string cannot be stored as std::vector<int, std::allocator<int> >");
}

}  // namespace
}  // namespace skyherd::prompt
