// The command frame end to end: start-up files, help, version, usage errors and exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/run_binary.hpp"

namespace skyherd::testing {
namespace {

// Fixture that gives each test its own temporary folder as APPDATA, so the start-up files are
// created fresh for every test and never in the real home folder.
class Frame : public ::testing::Test {
 protected:
  // Runs the built program with APPDATA pointing at the temporary folder and SKHD_ACCESS_KEY
  // removed, so a key set in the caller's shell cannot change the outcome.
  RunResult run(const std::vector<std::string>& args) {
    return RunSkyherd(args, {.env = {{"APPDATA", home.path()}}, .unset = {"SKHD_ACCESS_KEY"}});
  }
  // Folder under the temporary APPDATA where the program keeps its config and credentials files.
  std::string appDir() const { return home.path() + "/Norvale/.nrvl-cli"; }
  TempFolder home;
};

// Returns the permission bits of a path, including setuid, setgid and sticky. If stat fails, the
// zero-initialised struct gives 0, which matches no expected mode, so a missing file shows up as a
// failed comparison.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST_F(Frame, FirstStartCreatesPrivateFilesAndPrintsVersion) {
  auto r = run({"--version"});
  EXPECT_EQ(r.status, 0) << r.err;
  // rfind with position 0 only matches at the very start, so this is a prefix check on the version
  // line.
  EXPECT_EQ(r.out.rfind("skyherd version v3.10.0 (2024-11-28) \n", 0), 0u) << r.out;
  EXPECT_EQ(modeOf(home.path() + "/Norvale"), 0700);
  EXPECT_EQ(modeOf(appDir()), 0700);
  EXPECT_EQ(modeOf(appDir() + "/nrvl.json"), 0600);
  EXPECT_EQ(modeOf(appDir() + "/credentials.json"), 0600);
}

TEST_F(Frame, HelpListsBothGroupsInOrder) {
  // The empty argument list, the --help flag and the help command must all print the same grouped
  // help to stdout and nothing to stderr.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"--help"}, {"help"}}) {
    auto r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    auto management = r.out.find("Management Commands:");
    auto configuration = r.out.find("Configuration Commands:");
    ASSERT_NE(management, std::string::npos) << r.out;
    ASSERT_NE(configuration, std::string::npos) << r.out;
    EXPECT_LT(management, configuration);
    // The order checks compare positions from find. The two leading spaces and the trailing space
    // match the command rows rather than words in descriptions.
    EXPECT_LT(r.out.find("  cluster "), r.out.find("  analytics "));
    EXPECT_LT(r.out.find("  tag "), r.out.find("  vxdm "));
    EXPECT_EQ(r.err, "");
  }
}

// Unknown commands fail without usage text, while unknown flags also print the Usage block. All
// four cases exit with status 1 and write nothing to stdout.
TEST_F(Frame, ErrorsGoToStandardErrorWithStatusOne) {
  struct Case {
    std::vector<std::string> args;
    std::string errStart;
    bool usage;
  } cases[] = {
      {{"nope"}, "unknown command \"nope\" for \"skyherd\"", false},
      {{"cluster", "nope"}, "unknown command \"nope\" for \"skyherd cluster\"", false},
      {{"--bogus"}, "unknown flag: --bogus\n", true},
      {{"region", "-x"}, "unknown shorthand flag: 'x' in -x\n", true},
  };
  for (const auto& c : cases) {
    auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args.front();
    EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("Usage:") != std::string::npos, c.usage) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Frame, SuggestsCloseCommandNames) {
  auto r = run({"clustr"});
  EXPECT_EQ(r.status, 1);
  // The near-miss clustr must produce a suggestion block naming cluster, formatted with a newline
  // and a tab.
  EXPECT_NE(r.err.find("Did you mean this?\n\tcluster\n"), std::string::npos) << r.err;
}

TEST_F(Frame, GroupAloneShowsItsHelp) {
  auto r = run({"cluster"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Perform cluster related operations", 0), 0u) << r.out;
}

TEST_F(Frame, CredentialsFileWithOpenPermissionsIsRefused) {
  // The first run creates the files with mode 0600. The credentials file is then widened to 0644
  // before the next run.
  ASSERT_EQ(run({"--version"}).status, 0);
  std::filesystem::permissions(appDir() + "/credentials.json", std::filesystem::perms(0644));
  auto r = run({"cluster"});
  EXPECT_EQ(r.status, 1);
  // 384 is 0600 written in decimal. The check fails even the cluster command, which on its own
  // exits 0 with help text in GroupAloneShowsItsHelp.
  EXPECT_EQ(r.err, "the perm of \"" + appDir() + "/credentials.json\" must be \"384\"\n");
}

}  // namespace
}  // namespace skyherd::testing
