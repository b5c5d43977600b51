#include "cmd/cloud_provider/onboarding.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/files.hpp"
#include "core/testing.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

TEST(Onboarding, CommandLinesQuoteWhatAShellWouldReadOtherwise) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--account", "000000000000", "us-east-1"}, "--account 000000000000 us-east-1"},
      {{"--id", "a@b.c:d,e=f+g%h/i_j-k"}, "--id a@b.c:d,e=f+g%h/i_j-k"},
      {{"--x", "", "y"}, "--x '' y"},
      {{"two words", "$(rm -rf ~)", "it's"}, "'two words' '$(rm -rf ~)' 'it'\\''s'"},
      {{"a;b", "c|d", "e\nf"}, "'a;b' 'c|d' 'e\nf'"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinArgs(c.args), c.line);
  EXPECT_EQ(ShellQuoted("My 'Project'"), "My '\\''Project'\\''");
}

TEST(Onboarding, SavedScriptsAreExecutableBytesAsFetched) {
  core::testing::TempDir dir;
  std::string script = std::string("#!/bin/bash\necho hi\n") + '\0' + "tail";
  mode_t old = ::umask(022);
  ASSERT_FALSE(SaveScripts(dir.path(), {{"s", script}}));
  ::umask(old);
  EXPECT_EQ(core::testing::readFile(dir / "s"), script);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "s").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_TRUE(SaveScripts(dir / "missing", {{"s", script}}));
  // An existing file is written over and keeps its permissions.
  core::testing::writeFile(dir / "kept", std::string(100, 'x'), 0700);
  ASSERT_FALSE(SaveScripts(dir.path(), {{"kept", script}}));
  EXPECT_EQ(core::testing::readFile(dir / "kept"), script);
  EXPECT_EQ(core::testing::modeOf(dir / "kept"), 0700u);
}

// A name planted in a shared folder takes no script: a symbolic link would have it written over
// a file of the user's, a FIFO would hold the command until someone reads it. Nothing is written
// then, not even the scripts saved with it.
TEST(Onboarding, SavedScriptsGoOnlyIntoRegularFiles) {
  core::testing::TempDir dir;
  core::testing::writeFile(dir / "bashrc", "mine");
  core::testing::writeFile(dir / "first", "old first");
  ASSERT_EQ(::symlink((dir / "bashrc").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
  const struct {
    std::string dir, name, error;
  } cases[] = {
      {dir.path(), "link", "write " + (dir / "link") + ": is a symbolic link"},
      {dir.path(), "dangling", "write " + (dir / "dangling") + ": is a symbolic link"},
      {dir.path(), "fifo", "write " + (dir / "fifo") + ": not a regular file"},
      {dir.path(), "folder", "write " + (dir / "folder") + ": is a directory"},
      {"/dev", "null", "write /dev/null: not a regular file"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaveScripts(c.dir, {{"new", "script"}, {c.name, "script"}}).message(), c.error) << c.name;
    EXPECT_FALSE(core::FileExists(c.dir + "/new")) << c.name;
  }
  EXPECT_EQ(SaveScripts(dir.path(), {{"first", "script"}, {"fifo", "script"}}).message(),
            "write " + (dir / "fifo") + ": not a regular file");
  EXPECT_EQ(core::testing::readFile(dir / "bashrc"), "mine");
  EXPECT_EQ(core::testing::readFile(dir / "first"), "old first");
  EXPECT_FALSE(core::FileExists(dir / "nowhere"));
}

}  // namespace
}  // namespace skyherd::cmd::cloud_provider
