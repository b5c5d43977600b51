/*
 * Tests folder resolution with a map-backed EnvLookup, so the real environment plays no part, and
 * tests set-up against a temporary root. SetupTest's end function records the status instead of
 * exiting, so each failure is checked through exitStatus and the captured standard error. TearDown
 * selects aes256 again because the provider choice is process-wide.
 */
#include "core/appdir.hpp"

#include <gtest/gtest.h>
#include <map>

#include "core/encryption.hpp"
#include "core/exit.hpp"
#include "core/files.hpp"
#include "core/testing.hpp"

namespace skyherd::core {
namespace {

using testing::modeOf;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// The map is copied into the lambda; a missing name gives empty text, just as an unset variable
// does.
EnvLookup envOf(std::map<std::string, std::string> vars) {
  return [vars](const char* name) {
    auto it = vars.find(name);
    return it == vars.end() ? std::string() : it->second;
  };
}

TEST(AppDir, FolderComesFromTheEnvironmentNeverTheWorkingDirectory) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string dir;
  } cases[] = {
      {{{"APPDATA", "/ad"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/ad/Norvale/.nrvl-cli"},
      {{{"APPDATA", ""}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/x/Norvale/.nrvl-cli"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/Norvale/.nrvl-cli"},
      {{{"APPDATA", "/ad/"}}, "/ad/Norvale/.nrvl-cli"},
  };
  for (const auto& c : cases) EXPECT_EQ(AppDirFor(".nrvl-cli", envOf(c.env)), c.dir);
  // Without any of them, the account's home folder is used.
  auto dir = AppDirFor(".nrvl-cli", envOf({}));
  EXPECT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
}

TEST(AppDir, ConfigPaths) {
  auto paths = ComputeConfigPaths("/a/b");
  EXPECT_EQ(paths.settings, "/a/b/nrvl.json");
  EXPECT_EQ(paths.credentials, "/a/b/credentials.json");
}

// Runs the set-up with an exit path that records the status instead of ending the process.
class SetupTest : public ::testing::Test {
 protected:
  void TearDown() override { SelectEncryptionProvider("aes256"); }
  // The set-up's standard error.
  std::string setup(const std::string& d) {
    ::testing::internal::CaptureStderr();
    SetupCliConfigDir(d, end);
    return ::testing::internal::GetCapturedStderr();
  }
  TempDir root;
  // APPDATA points at the temporary root, so every file the set-up makes lands under it.
  std::string dir = AppDirFor(".nrvl-cli", envOf({{"APPDATA", root.path()}}));
  // -1 means end was never called.
  int exitStatus = -1;
  EndFunc end = [this](int status) { exitStatus = status; };
};

TEST_F(SetupTest, FirstRunCreatesDirectoriesAndDefaultFiles) {
  // A zero umask makes the checked modes exactly the 0700 and 0600 the set-up asks for.
  mode_t old = ::umask(0);
  EXPECT_EQ(setup(dir), "");
  ::umask(old);
  EXPECT_EQ(exitStatus, -1);
  EXPECT_EQ(modeOf(root / "Norvale"), 0700u);
  EXPECT_EQ(modeOf(dir), 0700u);
  auto paths = ComputeConfigPaths(dir);
  EXPECT_EQ(modeOf(paths.settings), 0600u);
  EXPECT_EQ(modeOf(paths.credentials), 0600u);
  EXPECT_EQ(readFile(paths.settings), DefaultSettingsText());
  EXPECT_EQ(readFile(paths.credentials), DefaultCredentialsText());
  EXPECT_EQ(CredsConfigFile(), paths.credentials);
  EXPECT_EQ(TextProp("output_mode", ""), "table");
  EXPECT_EQ(TextProp("encryption_provider", ""), "aes256");
  EXPECT_FALSE(BoolProp("debug", true));
  EXPECT_TRUE(BoolProp("prompt_enabled", false));
  value::Value timeout;
  ASSERT_FALSE(GetProp("global_timeout", timeout));
  EXPECT_EQ(timeout.asInt(), 30);
  auto creds = CredentialsStore().Get("credentials");
  ASSERT_TRUE(creds && creds->isMap());
  EXPECT_TRUE(creds->asMap().empty());
}

TEST_F(SetupTest, NextRunLeavesExistingFilesAlone) {
  auto paths = ComputeConfigPaths(dir);
  setup(dir);
  // A mixed-case name shows that the lookup ignores letter case and that the next set-up leaves
  // the file as written.
  writeFile(paths.settings, R"({"properties": {"Output_Mode": "json"}})");
  writeFile(paths.credentials, R"({"credentials": {"x": {"name": "x"}}})");
  EXPECT_EQ(setup(dir), "");
  EXPECT_EQ(readFile(paths.settings), R"({"properties": {"Output_Mode": "json"}})");
  EXPECT_EQ(TextProp("output_mode", ""), "json");  // found in any letter case
  // A dotted key walks nested members: credentials, then x, then name.
  EXPECT_EQ(CredentialsStore().GetString("credentials.x.name"), "x");
}

TEST_F(SetupTest, FailuresGoThroughTheExitPath) {
  auto paths = ComputeConfigPaths(dir);
  ASSERT_FALSE(EnsureDir(dir, 0700));
  // Not JSON, so bindAndRead fails on the settings file before the credentials file is touched.
  writeFile(paths.settings, "not json");
  auto err = setup(dir);
  EXPECT_EQ(exitStatus, 1);
  EXPECT_EQ(err.rfind("Fail to read " + paths.settings + ". ", 0), 0u) << err;
  // The wrapped message brings its own newline and one more is printed after it; compare the
  // single newline for the unwrapped error below.
  EXPECT_EQ(err.substr(err.size() - 2), "\n\n");

  exitStatus = -1;
  writeFile(paths.settings, R"({"properties": {"encryption_provider": "rot13"}})");
  EXPECT_EQ(setup(dir), "unknown encryption provider: rot13\n");
  EXPECT_EQ(exitStatus, 1);

  exitStatus = -1;
  EXPECT_EQ(setup(""), "application directory not set\n");
  EXPECT_EQ(exitStatus, 1);
}

TEST_F(SetupTest, UnwritableDefaultFileFailsToInitialize) {
  // A directory whose files' names fit the system's path limit, but whose temporary files' do
  // not: the default file cannot be written, even by root.
  std::string deep = root.path();
  while (deep.size() < 4080) deep += "/" + std::string(std::min<size_t>(200, 4079 - deep.size()), 'd');
  ASSERT_FALSE(EnsureDir(deep, 0700));
  auto err = setup(deep);
  EXPECT_EQ(exitStatus, 1);
  EXPECT_EQ(err.rfind("Fail to initialize " + ComputeConfigPaths(deep).settings + ", ", 0), 0u)
      << err.substr(err.size() - 80);
  EXPECT_EQ(err.substr(err.size() - 2), "\n\n");
}

TEST_F(SetupTest, InteractiveShellPrintsTheStatusAndGoesOn) {
  auto paths = ComputeConfigPaths(dir);
  ASSERT_FALSE(EnsureDir(dir, 0700));
  // With interactive_shell_enabled set, the exit path prints the code and does not call end, so
  // exitStatus stays -1.
  writeFile(paths.settings, R"({"properties": {"interactive_shell_enabled": true, "encryption_provider": "x"}})");
  EXPECT_EQ(setup(dir), "unknown encryption provider: x\nExit code: 1\n");
  EXPECT_EQ(exitStatus, -1);
  ::testing::internal::CaptureStderr();
  // The settings read by the failed set-up stay bound, so this direct call also takes the printing
  // path.
  ExitFailureFunc(ExitGeneralError, errors::New("HTTP 401"), end);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "HTTP 401\nExit code: 2\n");
}

TEST_F(SetupTest, PropertiesOfAnotherTypeCountAsAbsent) {
  auto paths = ComputeConfigPaths(dir);
  ASSERT_FALSE(EnsureDir(dir, 0700));
  // A string "true", a number 0 and a number 1 all have the wrong type for their property.
  writeFile(paths.settings, R"({"properties": {"debug": "true", "prompt_enabled": 0, "encryption_provider": 1}})");
  EXPECT_EQ(setup(dir), "");  // the provider falls back to aes256
  EXPECT_FALSE(BoolProp("debug", false));
  EXPECT_TRUE(BoolProp("prompt_enabled", true));
  EXPECT_EQ(CurrentEncryptionProvider()->Name(), "aes256");
  value::Value v;
  EXPECT_TRUE(GetProp("missing", v));
}

}  // namespace
}  // namespace skyherd::core
