/*
 * Tests the upgrade command over fake steps. getLatest copies the latest fixture and returns
 * fetchError, upgradeFunc counts its calls in upgrades and returns upgradeError, and renderNotes
 * wraps the notes in angle brackets so the output shows that they were used. Each run makes a new
 * context over the string streams and the settings store and executes the command. This lets a
 * test change latest or the errors between runs; out and err are not cleared by run.
 */
#include "cmd/upgrade/upgrade.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "core/config_store.hpp"
#include "core/testing.hpp"
#include "pkg/config/config.hpp"

namespace skyherd::cmd::upgrade {

using namespace skyherd::upgrade;
namespace {

// The command over fake steps, a settings file in a temporary folder and string streams.
class UpgradeCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With confirm_mode on, the command asks its question unless --yes is given.
    core::testing::writeFile(file, R"({"properties": {"confirm_mode": "on"}})");
    store.SetConfigFile(file);
  }

  CommandDeps deps() {
    return CommandDeps{
        .getLatest =
            [this](Release& r) {
              r = latest;
              return fetchError;
            },
        .upgradeFunc =
            [this] {
              ++upgrades;
              return upgradeError;
            },
        .renderNotes = [](const std::string& notes) { return "<" + notes + ">"; },
        .currentVersion = {"v3.10.0"},
    };
  }

  errors::Error run(std::vector<std::string> args, std::string answer = "") {
    // answer becomes standard input for the confirmation question.
    in.str(answer);
    auto ctx = context::NewContext({context::WithStreams({&in, &out, &err, false, false}),
                                    context::WithSettingsStore(config::StoreAccessFor(store))});
    auto cmd = UpgradeCmd(*ctx, deps());
    cmd->SetOut(out);
    cmd->SetErr(err);
    return cmd->ExecuteC(args).err;
  }

  core::testing::TempDir dir;
  std::string file = dir / "nrvl.json";
  core::ConfigStore store;
  std::istringstream in;
  std::ostringstream out, err;
  Release latest{.Version = {"v3.11.0"}, .Notes = "notes"};
  errors::Error fetchError, upgradeError;
  int upgrades = 0;
};

TEST_F(UpgradeCmdTest, NewerReleaseShowsNotesAndUpgradesOnYes) {
  ASSERT_FALSE(run({"--yes"}));
  EXPECT_EQ(err.str(), "new version v3.11.0 is available, you are currently on version v3.10.0.\n<notes>\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(upgrades, 1);
}

TEST_F(UpgradeCmdTest, TheFeedsVersionIsShownPrintable) {
  // Control and format characters in the feed's version must come out as escaped text.
  latest.Version.text = "v3.11.0\x1b]0;PWNED\x07\u202e";
  ASSERT_FALSE(run({}, "n\n"));
  EXPECT_EQ(err.str(),
            "new version v3.11.0\\x1b]0;PWNED\\x07\\u202e is available, you are currently on version v3.10.0.\n"
            "<notes>\n");
}

TEST_F(UpgradeCmdTest, TheQuestionDecides) {
  ASSERT_FALSE(run({}, "n\n"));
  // The message already ends in a question mark, and the suffix adds another, hence the double
  // question mark.
  EXPECT_EQ(out.str(), "Do you want to continue the upgrade?? [y/N]: ");
  EXPECT_EQ(upgrades, 0);
  // Surrounding blanks and an upper-case Y are still read as yes.
  ASSERT_FALSE(run({}, " Y \n"));
  EXPECT_EQ(upgrades, 1);
}

TEST_F(UpgradeCmdTest, SameOrOlderVersionSaysSoWithoutLineEnd) {
  // A version without the v prefix that is equal, and an older one, both count as not newer.
  for (const char* v : {"3.10.0", "v3.9.12"}) {
    latest.Version.text = v;
    // err is cleared by hand because run does not clear it.
    err.str("");
    ASSERT_FALSE(run({"--yes"}));
    EXPECT_EQ(err.str(), "you are on the latest version. v3.10.0");
  }
  EXPECT_EQ(upgrades, 0);
}

// Each run sets the error of an earlier step, so every run fails at that new step: first the
// upgrade, then the version parse, then the fetch.
TEST_F(UpgradeCmdTest, FailuresAreTheCommandsError) {
  upgradeError = errors::New("cannot replace");
  EXPECT_EQ(run({"--yes"}).message(), "cannot replace");
  latest.Version.text = "dev";
  EXPECT_EQ(run({"--yes"}).message(), "version dev is invalid");
  fetchError = errors::New("feed unreachable");
  EXPECT_EQ(run({"--yes"}).message(), "feed unreachable");
}

}  // namespace
}  // namespace skyherd::cmd::upgrade
