#include "core/debug.hpp"

#include <gtest/gtest.h>
#include <regex>

#include "core/appdir.hpp"
#include "core/files.hpp"
#include "core/testing.hpp"

namespace skyherd::core {
namespace {

std::string debugOutput(const std::string& debugJson, std::string_view label) {
  testing::TempDir dir;
  testing::writeFile(dir / "nrvl.json", R"({"properties": {"debug": )" + debugJson + "}}");
  SettingsStore().SetConfigFile(dir / "nrvl.json");
  ::testing::internal::CaptureStderr();
  DebugMsg("discovery request", label);
  return ::testing::internal::GetCapturedStderr();
}

TEST(Debug, LinesCarryLabelDateAndTime) {
  std::regex line(R"(\[DEBUG-SKHD\] \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} discovery request\n)");
  auto out = debugOutput("true", DebugLabel);
  EXPECT_TRUE(std::regex_match(out, line)) << out;
  out = debugOutput("true", "");
  EXPECT_EQ(out.rfind("[DEBUG] ", 0), 0u) << out;
  // The logger keeps the label for later lines.
  ::testing::internal::CaptureStderr();
  LogLine("next\n");
  out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.rfind("[DEBUG] ", 0), 0u) << out;
  EXPECT_EQ(out.substr(out.size() - 6), " next\n");
  ::testing::internal::CaptureStderr();
  LogLine("Resp Body: \x1b[2J{}\n");
  out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.substr(out.size() - 21), "Resp Body: \\x1b[2J{}\n");
}

TEST(Debug, AddressesAreShownWithoutTheirPassword) {
  debugOutput("true", DebugLabel);
  ::testing::internal::CaptureStderr();
  LogLine("GET https://user:secret@api.test:443/api/v3/auth/provider");
  auto out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.find("secret"), std::string::npos) << out;
  EXPECT_NE(out.find(" GET https://user:***@api.test:443/api/v3/auth/provider\n"), std::string::npos) << out;
}

TEST(Debug, NothingUnlessDebugIsTheBooleanTrue) {
  for (const char* v : {"false", "\"true\"", "1"}) EXPECT_EQ(debugOutput(v, DebugLabel), "") << v;
}

}  // namespace
}  // namespace skyherd::core
