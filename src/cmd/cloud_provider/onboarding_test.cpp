#include "cmd/cloud_provider/onboarding.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  ASSERT_FALSE(SaveScript(dir.path(), "s", script));
  ::umask(old);
  EXPECT_EQ(core::testing::readFile(dir / "s"), script);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "s").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_TRUE(SaveScript(dir / "missing", "s", script));
}

}  // namespace
}  // namespace skyherd::cmd::cloud_provider
