#include "core/console.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <csignal>
#include <iostream>
#include <sstream>

#include "core/appdir.hpp"
#include "core/testing.hpp"

namespace skyherd::core {
namespace {

class GetPwdTest : public ::testing::Test {
 protected:
  void SetUp() override { SettingsStore().SetConfigFile(dir / "nrvl.json"); }
  // Reads a secret from the given input; returns what was printed on standard output.
  std::string read(const std::string& input, std::string& secret, errors::Error& err) {
    std::istringstream in(input);
    auto* old = std::cin.rdbuf(in.rdbuf());
    ::testing::internal::CaptureStdout();
    err = GetPwd("Enter master password", secret);
    std::cin.rdbuf(old);
    std::cin.clear();
    return ::testing::internal::GetCapturedStdout();
  }
  testing::TempDir dir;
};

TEST_F(GetPwdTest, ReadsOneTrimmedLine) {
  std::string secret;
  errors::Error err;
  EXPECT_EQ(read("  s3cret \nrest\n", secret, err), "Enter master password: \n");
  EXPECT_FALSE(err);
  EXPECT_EQ(secret, "s3cret");
  read("", secret, err);
  EXPECT_EQ(err.message(), "EOF");
}

TEST_F(GetPwdTest, RefusesWhenPromptingIsDisabled) {
  testing::writeFile(dir / "nrvl.json", R"({"properties": {"prompt_enabled": false}})");
  std::string secret;
  errors::Error err;
  EXPECT_EQ(read("x\n", secret, err), "");
  EXPECT_EQ(err.message(), "prompting is disabled, use the core cli to enable prompting [nrvl cli enable-prompt]");
}

TEST(InterruptDeathTest, CtrlCEndsTheRunWithStatus1) {
  EXPECT_EXIT(
      {
        StartInterruptWatcher();
        std::raise(SIGINT);
        for (int i = 0; i < 1000; ++i) ::usleep(10000);
        ::_exit(99);
      },
      ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
}  // namespace skyherd::core
