#include "cmd/cloud_provider/onboarding.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "core/files.hpp"
#include "core/testing.hpp"
#include "platform/fmt/printable.hpp"
#include "support/run_binary.hpp"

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
      {{"a;b", "c|d", "\\n", "é!"}, "'a;b' 'c|d' '\\n' 'é!'"},
      {{}, ""},
      // Controls are never printed raw: they would retitle the window, clear the screen or break
      // the line.
      {{"--external-id", "e\x1b]0;TITLE\x07\x1b[2J"}, "--external-id $'e\\x1b]0;TITLE\\x07\\x1b[2J'"},
      {{"e\nf", "a\tb\r", std::string("nul\0", 4), "del\x7f"}, "$'e\\nf' $'a\\tb\\r' $'nul\\x00' $'del\\x7f'"},
      {{"it's \x1b", "back\\slash\x07"}, "$'it\\'s \\x1b' $'back\\\\slash\\x07'"},
      // C1 controls, bidirectional formatting, the line separator and bytes that are not UTF-8,
      // byte by byte.
      {{"\xc2\x9b"
        "2J",
        "\xe2\x80\xae"
        "txt",
        "a\xe2\x80\xa8"
        "b",
        "\xff\xc3"},
       "$'\\xc2\\x9b2J' $'\\xe2\\x80\\xaetxt' $'a\\xe2\\x80\\xa8b' $'\\xff\\xc3'"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinArgs(c.args), c.line);
  EXPECT_EQ(ShellWord("My 'Project'", Quoting::Always), "'My '\\''Project'\\'''");
  EXPECT_EQ(ShellWord("prod", Quoting::Always), "'prod'");
  EXPECT_EQ(ShellWord("My\x1b[2JProject", Quoting::Always), "$'My\\x1b[2JProject'");
}

// What a printed command line says is what bash reads from it, word for word and byte for byte,
// and no control reaches the terminal raw.
TEST(Onboarding, CommandLinesReadBackInBash) {
  const std::vector<std::string> args = {
      "plain",
      "",
      "two words",
      "it's",
      "$(touch x)",
      "`touch x`",
      "a;b&&c|d>e",
      "$HOME",
      "~root",
      "!!",
      "\\",
      "e\x1b]0;TITLE\x07\x1b[2J",
      "e\nf",
      "a\tb\r",
      "del\x7f",
      "it's \x1b \\",
      "\xc2\x9b",
      "\xe2\x80\xae",
      "\xff\xc3",
      "\xc3\xa9\x01\xc3\xbc",
      "\x1b"
      "1",
      "\x01"
      "ff",
  };
  auto result = testing::RunSkyherd({"-c", "printf '%s\\0' " + JoinArgs(args)}, {.binary = "/bin/bash"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> read;
  for (size_t start = 0, end; (end = result.out.find('\0', start)) != std::string::npos; start = end + 1)
    read.push_back(result.out.substr(start, end - start));
  EXPECT_EQ(read, args);
  for (const auto& arg : args) {
    std::string word = ShellWord(arg, Quoting::Always);
    EXPECT_EQ(fmt::Printable(word), word);
    EXPECT_EQ(word.find('\t'), std::string::npos) << word;
  }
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

// The names in a folder, sorted: what a save leaves there.
std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::ranges::sort(names);
  return names;
}

// A new script gets 0777 less the umask; an existing one keeps its own permission bits, executable
// or not; nothing else is left in the folder.
TEST(Onboarding, SavedScriptsKeepTheirModeOrTakeTheUmasks) {
  core::testing::TempDir dir;
  core::testing::writeFile(dir / "private", "old", 0700);
  core::testing::writeFile(dir / "plain", "old", 0640);
  mode_t old = ::umask(027);
  auto err = SaveScripts(dir.path(), {{"new", "a"}, {"private", "b"}, {"plain", "c"}});
  ::umask(old);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(core::testing::modeOf(dir / "new"), 0750u);
  EXPECT_EQ(core::testing::modeOf(dir / "private"), 0700u);
  EXPECT_EQ(core::testing::modeOf(dir / "plain"), 0640u);
  EXPECT_EQ(core::testing::readFile(dir / "plain"), "c");
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"new", "plain", "private"}));
}

// A script whose write fails part-way leaves every old script as it was, byte for byte and with
// its mode, and no temporary file beside it: the scripts saved with it too, and no new file.
TEST(Onboarding, AScriptWriteThatFailsPartWayLeavesTheOldScripts) {
  core::testing::TempDir dir;
  const std::string preflight = "#!/bin/bash\necho old preflight\n", setup = "#!/bin/bash\necho old setup\n";
  core::testing::writeFile(dir / "skyherd-csp-preflight", preflight, 0700);
  core::testing::writeFile(dir / "skyherd-csp-setup", setup, 0755);
  const std::string big = "#!/bin/bash\n" + std::string(100000, '#') + "\nrm -rf \"$HOME/important\"\n";
  errors::Error err, errNew;
  {
    core::testing::FileSizeLimit limit(8192);
    ASSERT_TRUE(limit.ok());
    err = SaveScripts(dir.path(), {{"skyherd-csp-preflight", "#!/bin/bash\necho new\n"}, {"skyherd-csp-setup", big}});
    errNew = SaveScripts(dir.path(), {{"new-script", big}});
  }
  EXPECT_EQ(err.message(), "write " + (dir / "skyherd-csp-setup") + ": file too large");
  EXPECT_EQ(errNew.message(), "write " + (dir / "new-script") + ": file too large");
  EXPECT_EQ(core::testing::readFile(dir / "skyherd-csp-preflight"), preflight);
  EXPECT_EQ(core::testing::readFile(dir / "skyherd-csp-setup"), setup);
  EXPECT_EQ(core::testing::modeOf(dir / "skyherd-csp-preflight"), 0700u);
  EXPECT_EQ(core::testing::modeOf(dir / "skyherd-csp-setup"), 0755u);
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"skyherd-csp-preflight", "skyherd-csp-setup"}));
  // Without the limit the same save goes through.
  ASSERT_FALSE(SaveScripts(dir.path(), {{"skyherd-csp-setup", big}}));
  EXPECT_EQ(core::testing::readFile(dir / "skyherd-csp-setup"), big);
  EXPECT_EQ(core::testing::modeOf(dir / "skyherd-csp-setup"), 0755u);
}

// Two saves at once (two runs in the same folder): whoever looks at the script meanwhile finds
// one of the two whole, and at the end it is one of them, with nothing else left beside it.
TEST(Onboarding, ScriptsSavedAtOnceAreAlwaysWhole) {
  core::testing::TempDir dir;
  const std::string a = "#!/bin/bash\n" + std::string(1 << 16, 'a') + "\n";
  const std::string b = "#!/bin/bash\n" + std::string(1 << 16, 'b') + "\n";
  core::testing::writeFile(dir / "s", a, 0755);
  std::atomic<bool> done = false;
  std::atomic<int> failures = 0, broken = 0;
  auto save = [&](const std::string& script) {
    for (int i = 0; i < 40; ++i)
      if (SaveScripts(dir.path(), {{"s", script}})) ++failures;
  };
  std::thread reader([&] {
    while (!done) {
      std::string text = core::testing::readFile(dir / "s");
      if (text != a && text != b) ++broken;
    }
  });
  std::thread first(save, a), second(save, b);
  first.join();
  second.join();
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(broken, 0);
  const std::string last = core::testing::readFile(dir / "s");
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(core::testing::modeOf(dir / "s"), 0755u);
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"s"}));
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
  // Each stays what it was, and no temporary file is left beside them.
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat((dir / "fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(core::DirExists(dir / "folder"));
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"bashrc", "dangling", "fifo", "first", "folder", "link"}));
}

}  // namespace
}  // namespace skyherd::cmd::cloud_provider
