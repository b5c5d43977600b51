#include "core/exit.hpp"

#include <gtest/gtest.h>

namespace skyherd::core {
namespace {

TEST(Exit, AuthenticationFailuresEndWithStatus2) {
  struct Case {
    const char* text;
    int status;
  } cases[] = {
      {"Fail to read x. bad", 1},
      {"401 Unauthorized", 2},
      {"refresh failed: HTTP 401", 2},
      {"authentication failure: incorrect password provided", 2},
      {"authentication failure:no blank", 1},
      {"Authentication failure: capital", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ExitStatusFor(ExitGeneralError, c.text), c.status) << c.text;
}

TEST(Exit, PrintsTheErrorAndEndsWithTheStatus) {
  int status = -1;
  EndFunc end = [&](int s) { status = s; };
  struct Case {
    errors::Error err;
    std::string printed;
    int status;
  } cases[] = {
      {errors::New("boom"), "boom\n", 1},
      {errors::New("authentication failure: x"), "authentication failure: x\n", 2},
      {{}, "", 1},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    ExitFailureFunc(ExitGeneralError, c.err, end);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed);
    EXPECT_EQ(status, c.status);
  }
}

TEST(ExitDeathTest, EndsTheProcess) {
  EXPECT_EXIT(ExitFailureFunc(ExitGeneralError, errors::New("HTTP 401")), ::testing::ExitedWithCode(2), "HTTP 401");
}

}  // namespace
}  // namespace skyherd::core
