/*
 * Tests the process helpers. WaitForEnter must consume exactly one bounded line, OpenBrowser must
 * pass only accepted URLs to a recording spawner, and SpawnDetached must report start failures
 * with the program's name. The OpenBrowser tests use lambdas in place of SpawnDetached, so they
 * start no program.
 */
#include "pkg/utils/process.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace skyherd::utils {
namespace {

TEST(WaitForEnter, ReadsOneLine) {
  std::istringstream in("first\nsecond\n");
  EXPECT_FALSE(WaitForEnter(in));
  std::string rest;
  // The rest of the stream shows that only the first line was consumed.
  std::getline(in, rest);
  EXPECT_EQ(rest, "second");
}

TEST(WaitForEnter, EndOfInputIsNoError) {
  std::istringstream empty("");
  EXPECT_FALSE(WaitForEnter(empty));
  std::istringstream unterminated("no line break");
  EXPECT_FALSE(WaitForEnter(unterminated));
}

TEST(WaitForEnter, LineLongerThan64KiBIsAnError) {
  // Exactly 65536 bytes before the break is the longest accepted line.
  std::istringstream fits(std::string(64 * 1024, 'x') + "\n");
  EXPECT_FALSE(WaitForEnter(fits));
  std::istringstream tooLong(std::string(64 * 1024 + 1, 'x') + "\n");
  EXPECT_TRUE(WaitForEnter(tooLong));
}

TEST(WaitForEnter, ReadFailureIsAnError) {
  std::istringstream in("x\n");
  // With badbit set, get returns end of input at once and bad() reports the failure.
  in.setstate(std::ios::badbit);
  EXPECT_TRUE(WaitForEnter(in));
}

TEST(OpenBrowser, OnlySafeUrlsReachTheHandler) {
  struct Case {
    const char* url;
    bool opened;
  };
  // Each case pairs a URL with whether it should reach the handler. The refused ones cover
  // non-loopback http, user information and look-alike hosts, empty hosts, other schemes,
  // option-like text and blanks.
  const Case cases[] = {
      {"https://login.example.com/activate?user_code=ABCD-EFGH", true},
      {"HTTPS://login.example.com/", true},
      {"http://127.0.0.1:8080/device", true},
      {"http://127.5.6.7/", true},
      {"http://localhost/", true},
      {"http://[::1]:9000/x", true},
      {"http://login.example.com/", false},
      {"http://127.0.0.1@evil.example/", false},
      {"http://127.0.0.1.evil.example/", false},
      {"https://", false},
      {"https:///path", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n", false},
      {" https://example.com/", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // A fresh record per case, so a refused URL can be shown to leave it empty.
    std::vector<std::string> started;
    auto spawn = [&](const std::vector<std::string>& argv) {
      started = argv;
      return errors::Error();
    };
    // A refused address is a failed open: the caller must be able to tell the user.
    EXPECT_EQ(static_cast<bool>(OpenBrowser(c.url, spawn)), !c.opened) << c.url;
    if (c.opened)
      EXPECT_EQ(started, (std::vector<std::string>{"xdg-open", c.url})) << c.url;
    else
      EXPECT_TRUE(started.empty()) << c.url;
  }
}

TEST(OpenBrowser, ReturnsAFailureToStart) {
  auto failing = [](const std::vector<std::string>&) { return errors::New("no handler"); };
  auto err = OpenBrowser("https://example.com/", failing);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "no handler");
}

TEST(SpawnDetached, StartsAProgramAndReportsAMissingOne) {
  // "true" is looked up on PATH and exits at once.
  EXPECT_FALSE(SpawnDetached({"true"}));
  auto err = SpawnDetached({"skyherd-no-such-program-here"});
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("skyherd-no-such-program-here"), std::string::npos);
  // An empty argument vector is refused before any spawn.
  EXPECT_TRUE(SpawnDetached({}));
}

}  // namespace
}  // namespace skyherd::utils
