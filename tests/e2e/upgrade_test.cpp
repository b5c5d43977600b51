// The upgrade command end to end on a copy of the program in a folder of its own, with the
// release feed on 127.0.0.1.
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "core/digest.hpp"
#include "core/testing.hpp"
#include "support/program_copy.hpp"
#include "support/release_feed.hpp"
#include "support/run_binary.hpp"

namespace skyherd::testing {
namespace {

using core::testing::readFile;

const std::string kNew = "#!/bin/sh\necho upgraded\n";

class UpgradeCommand : public ::testing::Test {
 protected:
  void SetUp() override { feed.Serve("/bin/skyherd", {.body = kNew}); }
  RunResult run(const std::vector<std::string>& args, std::string input = "") {
    return RunSkyherd(
        args,
        {.env = {{"APPDATA", home.path()}}, .unset = {"SKHD_ACCESS_KEY"}, .input = std::move(input), .binary = exe});
  }
  void offer(const std::string& version, const std::string& sha256 = core::Sha256Hex(kNew)) {
    feed.SetFeed(ReleaseFeed::Latest(version, "Fixes", "", "/bin/skyherd", sha256));
  }

  TempFolder home;
  ProgramCopy program;
  const std::string exe = program.path();
  const std::string original = program.identity();
  ReleaseFeed feed;
};

TEST_F(UpgradeCommand, YesDownloadsChecksAndReplacesTheProgram) {
  offer("v9.0.0");
  auto r = run({"upgrade", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "upgrade successfully\n");
  EXPECT_EQ(r.err.rfind("new version v9.0.0 is available, you are currently on version v3.10.0.\n", 0), 0u) << r.err;
  EXPECT_EQ(readFile(exe), kNew);
  EXPECT_EQ(program.entries(), 1u);
  std::string settings = readFile(home.path() + "/Norvale/.nrvl-cli/nrvl.json");
  EXPECT_NE(settings.find("\"release_cache\""), std::string::npos) << settings;

  auto after = RunSkyherd({}, {.binary = exe});
  EXPECT_EQ(after.out, "upgraded\n");
}

TEST_F(UpgradeCommand, TheLatestVersionChangesNothing) {
  offer("v3.10.0");
  auto r = run({"upgrade", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "you are on the latest version. v3.10.0");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(feed.Requests("/bin/skyherd"), 0);
  EXPECT_EQ(program.identity(), original);
}

TEST_F(UpgradeCommand, ANoAnswerChangesNothing) {
  offer("v9.0.0");
  auto r = run({"upgrade"}, "n\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Do you want to continue the upgrade?? [y/N]: ");
  EXPECT_EQ(feed.Requests("/bin/skyherd"), 0);
  EXPECT_EQ(program.identity(), original);
}

TEST_F(UpgradeCommand, AWrongOrMissingDigestFailsAndChangesNothing) {
  for (const std::string& digest : {core::Sha256Hex("something else"), std::string()}) {
    offer("v9.0.0", digest);
    auto r = run({"upgrade", "--yes"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(digest.empty() ? "carries no sha256 digest" : "does not match its sha256 digest"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(program.identity(), original);
    EXPECT_EQ(program.entries(), 1u);
  }
}

TEST_F(UpgradeCommand, AFeedThatCannotBeReadIsTheCommandsError) {
  feed.SetFeed("not json");
  auto r = run({"upgrade", "--yes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("invalid release feed: ", 0), 0u) << r.err;
}

TEST_F(UpgradeCommand, NoOfferBeforeOtherCommandsWithoutATerminal) {
  feed.SetFeed(ReleaseFeed::Latest("v9.0.0", "", "critical", "/bin/skyherd", core::Sha256Hex(kNew)));
  auto r = run({"cluster"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(feed.Requests("/latest.json"), 0);
  EXPECT_EQ(program.identity(), original);
}

// The periodic offer before an ordinary command, with standard input and output on a terminal.
class PeriodicOffer : public UpgradeCommand {
 protected:
  RunResult runOnTerminal(const std::vector<std::string>& args, std::string input) {
    RunOptions options{.env = {{"APPDATA", home.path()}, {"TERM", "dumb"}},
                       .unset = {"SKHD_ACCESS_KEY"},
                       .input = std::move(input),
                       .binary = exe,
                       .terminal = true};
    if (zone.empty())
      options.unset.push_back("TZ");
    else
      options.env["TZ"] = zone;
    return RunSkyherd(args, options);
  }

  std::string zone;  // TZ of the runs; empty: none
};

TEST_F(PeriodicOffer, YesUpgradesAndEndsBeforeTheCommand) {
  feed.SetFeed(ReleaseFeed::Latest("v9.0.0", "**Fixes**", "critical", "/bin/skyherd", core::Sha256Hex(kNew)));
  auto r = runOnTerminal({"cluster"}, "y\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("New version containing CRITICAL changes detected:\r\n  Fixes\r\n\r\n"
                       "do you want to upgrade your CLI now? [y/N]: "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("100% |"), std::string::npos) << "the download's progress bar: " << r.out;
  EXPECT_NE(r.out.find("upgrade successfully"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Usage:"), std::string::npos) << "the command must not run";
  EXPECT_EQ(readFile(exe), kNew);
}

// The offer time and the cache's expiry are written in the zone of the run and read back,
// whatever its offset.
class PeriodicOfferInAZone : public PeriodicOffer, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    PeriodicOffer::SetUp();
    zone = GetParam();
  }
};

INSTANTIATE_TEST_SUITE_P(Zones, PeriodicOfferInAZone, ::testing::Values("", "UTC-24", "XXX+24:30"));

TEST_P(PeriodicOfferInAZone, NoRunsTheCommandAndKeepsTheOfferAwayForADay) {
  offer("v9.0.0");
  auto r = runOnTerminal({"cluster"}, "n\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("do you want to upgrade your CLI now? [y/N]: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Usage:"), std::string::npos) << r.out;
  EXPECT_EQ(program.identity(), original);

  r = runOnTerminal({"cluster"}, "n\n");  // answered, should the offer come again
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("do you want to upgrade"), std::string::npos) << r.out;
  EXPECT_EQ(feed.Requests("/latest.json"), 1) << "the cached feed serves the second run";
}

TEST_F(PeriodicOffer, AnUnreachableFeedDoesNotStopTheCommand) {
  setenv("SKYHEERD_RELEASE_ADDRESS", "http://127.0.0.1:1", 1);
  auto r = runOnTerminal({"cluster"}, "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Usage:"), std::string::npos) << r.out;
}

// Release notes that md4c 0.4.8 parses into calls that do not pair up ("[](*)*": a leave of an
// emphasis never entered) are shown, and the offer is made, in the command and before others.
const std::string kUnpairedNotes = "[](*)*";

TEST_F(UpgradeCommand, NotesWhoseParserCallsDoNotPairUpAreShown) {
  feed.SetFeed(ReleaseFeed::Latest("v9.0.0", kUnpairedNotes, "", "/bin/skyherd", core::Sha256Hex(kNew)));
  auto r = run({"upgrade"}, "n\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.rfind("new version v9.0.0 is available, you are currently on version v3.10.0.\n", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("(*)"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "Do you want to continue the upgrade?? [y/N]: ");
  EXPECT_EQ(program.identity(), original);
}

TEST_F(PeriodicOffer, NotesWhoseParserCallsDoNotPairUpAreShown) {
  feed.SetFeed(ReleaseFeed::Latest("v9.0.0", kUnpairedNotes, "critical", "/bin/skyherd", core::Sha256Hex(kNew)));
  auto r = runOnTerminal({"cluster"}, "n\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("New version containing CRITICAL changes detected:\r\n  (*)\r\n\r\n"
                       "do you want to upgrade your CLI now? [y/N]: "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Usage:"), std::string::npos) << "the command runs after a no: " << r.out;
  EXPECT_EQ(program.identity(), original);
}

// Upgrades of one program that overlap, put in order by the feed. Whatever the order, the program
// is a whole executable at every moment, success is reported only by the run whose executable is
// in place, and a run that cannot finish says why in one line and changes nothing.
class OverlappingUpgrades : public UpgradeCommand {
 protected:
  // The first request for the path waits until `held` is released; later ones are answered at once.
  void holdFirst(const std::string& path, const std::string& body) {
    feed.Serve(path, {.body = body, .hold = held});
    first = std::async(std::launch::async, [this] { return run({"upgrade", "--yes"}); });
    ASSERT_TRUE(feed.WaitForRequests(path, 1));
    feed.Serve(path, {.body = body});
  }
  // The first run's outcome, once its request is answered.
  RunResult firstResult() {
    held->Release();
    return first.get();
  }
  void TearDown() override {
    if (first.valid()) firstResult();
  }
  // The run printed the offer, then failed with the line.
  static void expectFailure(const RunResult& r, const std::string& line) {
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.ends_with("\n\n" + line + "\n")) << r.err;
  }

  std::shared_ptr<fake::Hold> held = std::make_shared<fake::Hold>();
  std::future<RunResult> first;
};

TEST_F(OverlappingUpgrades, RunsWhileOneWorksAreRefused) {
  offer("v9.0.0");
  ASSERT_NO_FATAL_FAILURE(holdFirst("/bin/skyherd", kNew));  // the first run downloads
  for (int i = 0; i < 2; ++i) {
    expectFailure(run({"upgrade", "--yes"}),
                  "another upgrade of " + exe + " is running; try again when it has finished");
    EXPECT_EQ(program.identity(), original);
    EXPECT_EQ(program.entries(), 1u);
  }
  auto r = firstResult();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "upgrade successfully\n");
  EXPECT_EQ(readFile(exe), kNew);
  EXPECT_EQ(program.entries(), 1u);
  EXPECT_EQ(feed.Requests("/bin/skyherd"), 1);
}

TEST_F(OverlappingUpgrades, ARunWhoseProgramWasReplacedMeanwhileChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(  // the first run waits for the feed
      holdFirst("/latest.json", ReleaseFeed::Latest("v9.0.0", "Fixes", "", "/bin/skyherd", core::Sha256Hex(kNew))));
  auto second = run({"upgrade", "--yes"});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "upgrade successfully\n");
  std::string upgraded = program.identity();

  // The first run runs the program that was replaced.
  expectFailure(firstResult(), exe + " was replaced while this upgrade ran; run the upgrade again");
  EXPECT_EQ(program.identity(), upgraded);
  EXPECT_EQ(readFile(exe), kNew);
  EXPECT_EQ(program.entries(), 1u) << "nothing beside the program, such as \"skyherd (deleted)\"";
  EXPECT_EQ(feed.Requests("/bin/skyherd"), 1);
}

}  // namespace
}  // namespace skyherd::testing
