/*
 * Tests Upgrade end to end against a local release feed. Each test makes a fresh Upgrade through
 * process(), so the only thing carried between runs is what MemoryStorage keeps, as between real
 * invocations. The hooks record fetch time limits, printed text and exit statuses, and read the
 * test's clock and terminal flag, so the cache and offer periods are checked by moving `now`.
 * Apply is run on a copy of an executable in a folder of its own, and each check that the folder
 * holds one file shows that no partial file was left. ConfigStorage is tested on its own against a
 * real settings file.
 */
#include "pkg/upgrade/upgrade.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <map>
#include <optional>
#include "core/digest.hpp"
#include "core/testing.hpp"

#include "pkg/config/config.hpp"
#include "pkg/markdown/markdown.hpp"
#include "pkg/upgrade/fetch.hpp"
#include "support/release_feed.hpp"

namespace skyherd::upgrade {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReleaseFeed;

// A map-backed Storage in which every read fails while failGet is set, and writes fail only for
// the key in failSetKey. writes counts the successful Set calls, so a test can tell whether a
// value was written back.
class MemoryStorage : public Storage {
 public:
  errors::Error Get(std::string_view key, std::string& value, bool& set) override {
    if (failGet) return errors::New("settings file unreadable");
    auto it = values.find(std::string(key));
    set = it != values.end();
    // A missing key yields set false and an empty value, overwriting whatever the caller passed
    // in.
    value = set ? it->second : "";
    return {};
  }
  errors::Error Set(std::string_view key, std::string_view value) override {
    // Only the configured key fails, so the other upgrade key is still written. A failed write is
    // not counted in writes.
    if (key == failSetKey) return errors::New("settings file unwritable");
    values[std::string(key)] = std::string(value);
    ++writes;
    return {};
  }
  std::map<std::string, std::string> values;
  int writes = 0;
  bool failGet = false;
  std::string failSetKey;
};

// The executable before and after an upgrade. offer() computes the feed's digest from kNew by
// default, so a download of anything else fails the check.
const std::string kOld = "#!/bin/sh\necho old\n";
const std::string kNew = "#!/bin/sh\necho new\n";

// A feed on 127.0.0.1, a settings store in memory, a copy of an executable in a folder of its
// own, and a clock the test moves.
class UpgradeTest : public ::testing::Test {
 protected:
  // The copy starts as kOld with mode 0755, which the upgrade test expects to be kept. The clock
  // starts at a fixed UTC instant, so formatted cache and prompt times can be compared exactly.
  void SetUp() override {
    exe = (dir / "skyherd").string();
    core::testing::writeFile(exe, kOld, 0755);
    feed.Serve("/bin/skyherd", {.body = kNew});
    ASSERT_TRUE(ParseTime("2026-12-14T10:00:00Z", now));
  }

  // A new process: nothing known but what the storage keeps.
  Upgrade process(std::string current = "v3.10.0") {
    Upgrade::Hooks h;
    // The real LoadLatestRelease does the fetch. Wrapping it records each limit, which tells the
    // 5-second offer limit apart from the zero (no limit) used by GetFromRemote.
    h.loadLatestRelease = [this](std::chrono::milliseconds limit, Release& r) {
      limits.push_back(limit);
      return LoadLatestRelease(limit, r);
    };
    h.runningExecutable = [this](std::string& p, FileId& file) {
      p = exe;
      // Setting running lets a test pretend the process started from a file that has since been
      // replaced. While it is unset, the id is read from exe at the time of the call, so the two
      // agree.
      file = running ? *running : idOf(exe);
      return errors::Error{};
    };
    h.now = [this] { return now; };
    h.terminals = [this] { return terminals; };
    h.print = [this](std::string_view s) { printed += s; };
    h.exit = [this](int status) { exits.push_back(status); };
    // Every Upgrade made here shares the same storage, but each knows no release of its own. A
    // second process() call therefore sees only the cache and the offer time.
    return Upgrade(Version{std::move(current)}, storage, h);
  }

  // Publishes a release whose notes hold markdown and whose download path is the served
  // executable. An empty sha256 publishes a release that carries no digest.
  void offer(std::string version, std::string level = "", std::string sha256 = core::Sha256Hex(kNew)) {
    feed.SetFeed(ReleaseFeed::Latest(version, "* fixed **things**", level, "/bin/skyherd", sha256));
  }

  // Runs the periodic offer in a new process and returns the question asked, or "".
  std::string promptOnce(bool answer = false, errors::Error* errOut = nullptr) {
    std::string asked;
    // yes starts true, so when no question is asked the check below proves that PromptConfirm set
    // it to false rather than leaving it unchanged.
    bool yes = true;
    auto err = process().PromptConfirm(
        [&](const std::string& q) {
          asked = q;
          return answer;
        },
        yes);
    // With errOut the caller inspects the error itself; without it, any error fails the test.
    if (errOut)
      *errOut = err;
    else
      EXPECT_FALSE(err) << err.message();
    if (asked.empty()) {
      EXPECT_FALSE(yes);
    }
    return asked;
  }

  void expectUnchanged() {
    // The executable still holds kOld and the folder holds just that one entry, so no downloaded
    // or temporary file was left beside it.
    EXPECT_EQ(core::testing::readFile(exe), kOld);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }

  // Device and inode identify a file independently of its path, which is how the
  // replaced-executable test tells the old file from the new one.
  static FileId idOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {st.st_dev, st.st_ino};
  }

  ReleaseFeed feed;
  std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
  core::testing::TempDir tmp;
  fs::path dir{tmp.path()};
  std::string exe;
  std::optional<FileId> running;  // the file the process runs; unset: the one at `exe`
  TimePoint now;
  bool terminals = true;
  std::vector<std::chrono::milliseconds> limits;
  std::string printed;
  std::vector<int> exits;
};

// The first offer fetches with the 5-second limit and writes both the cache, expiring 12 hours
// later, and the offer time. The later runs move the clock to check the two periods separately.
TEST_F(UpgradeTest, FirstOfferFetchesCachesAsksAndKeepsTheNextAwayForADay) {
  offer("v3.11.0", "minor");
  // On a colour terminal too the question's notes carry no styles, which it would show escaped.
  const char* term = getenv("TERM");
  const std::optional<std::string> savedTerm = term ? std::optional<std::string>(term) : std::nullopt;
  // TERM is set to a colour terminal and afterwards restored, or unset if it was unset before, so
  // other tests see the environment unchanged.
  setenv("TERM", "xterm-256color", 1);
  std::string asked = promptOnce(false);
  if (savedTerm)
    setenv("TERM", savedTerm->c_str(), 1);
  else
    unsetenv("TERM");
  // The expected notes are rendered without colour, so the question must equal the plain
  // rendering, not a styled one.
  EXPECT_EQ(
      asked, "New version containing MINOR changes detected:\n" + [] {
        std::string notes;
        EXPECT_FALSE(markdown::RenderWith("* fixed **things**", {.colour = false}, notes));
        return notes;
      }() + "\ndo you want to upgrade your CLI now");
  // One fetch in total shows the offer used the feed once and wrote its result to the cache.
  EXPECT_EQ(feed.Requests("/latest.json"), 1);
  EXPECT_EQ(limits, std::vector{std::chrono::milliseconds(5000)});
  ReleaseCache cache;
  ASSERT_FALSE(DecodeCache(storage->values.at(std::string(config::UpgradeReleaseCacheKey)), cache));
  EXPECT_EQ(cache.Release.Version.text, "v3.11.0");
  EXPECT_EQ(cache.Release.DownloadLink, feed.BaseURL() + "/bin/skyherd");
  EXPECT_EQ(cache.ExpirationTime, FormatTime(now + 12h));
  EXPECT_EQ(storage->values.at(std::string(config::UpgradeLastPromptTimeKey)), FormatTime(now));

  now += 11h;  // cache valid, offer not due
  EXPECT_EQ(promptOnce(), "");
  EXPECT_EQ(feed.Requests("/latest.json"), 1);

  // At 23 hours the feed is fetched again because 23 is past the 12-hour cache. The 24-hour offer
  // period still holds the question back.
  now += 12h;  // cache expired, offer not due yet
  EXPECT_EQ(promptOnce(), "");
  EXPECT_EQ(feed.Requests("/latest.json"), 2);

  now += 2h;  // 25 hours after the first offer
  EXPECT_NE(promptOnce(), "");
}

// A critical release ignores the offer period. It is asked again a minute later, and again after a
// yes answer, because the recorded offer time does not hold it back.
TEST_F(UpgradeTest, ACriticalReleaseIsOfferedOnEveryRun) {
  offer("3.10.1", "critical");
  EXPECT_NE(promptOnce().find("CRITICAL changes"), std::string::npos);
  now += 1min;
  EXPECT_NE(promptOnce(), "");
  EXPECT_NE(promptOnce(true), "");
}

TEST_F(UpgradeTest, NoOfferForTheSameOrAnOlderVersionOrWithoutTerminals) {
  // "3.10.0" has the same numbers as v3.10.0 even without the v, so nothing is offered.
  offer("3.10.0");
  EXPECT_EQ(promptOnce(), "");
  storage->values.clear();
  offer("v3.9.12");
  EXPECT_EQ(promptOnce(), "");
  // For an older release no offer time is recorded, because no offer was made.
  EXPECT_FALSE(storage->values.count(std::string(config::UpgradeLastPromptTimeKey)));

  storage->values.clear();
  offer("9.0.0");
  // Without terminals the offer neither fetches the feed nor writes anything to storage.
  terminals = false;
  int before = feed.Requests("/latest.json");
  EXPECT_EQ(promptOnce(), "");
  EXPECT_EQ(feed.Requests("/latest.json"), before);
  EXPECT_TRUE(storage->values.empty());
}

TEST_F(UpgradeTest, AValidCacheIsUsedWithoutARequestAndWrittenBack) {
  // The cache holds v9.0.0 and expires an hour from now, so GetLatest takes it without contacting
  // the feed.
  ReleaseCache cache{{{"v9.0.0"}, "", feed.BaseURL() + "/bin/skyherd", "", "ab"}, FormatTime(now + 1h)};
  std::string text = EncodeCache(cache);
  storage->values[std::string(config::UpgradeReleaseCacheKey)] = text;
  Release r;
  Upgrade u = process();
  ASSERT_FALSE(u.GetLatest(r));
  EXPECT_EQ(r.Version.text, "v9.0.0");
  EXPECT_EQ(feed.Requests("/latest.json"), 0);
  // The valid cache is written back exactly once, with its text unchanged, as the equality below
  // shows.
  EXPECT_EQ(storage->writes, 1);
  EXPECT_EQ(storage->values[std::string(config::UpgradeReleaseCacheKey)], text);
  // Known to the process from now on.
  storage->values.clear();
  ASSERT_FALSE(u.GetLatest(r));
  EXPECT_EQ(r.Version.text, "v9.0.0");
}

TEST_F(UpgradeTest, AnExpirationThatDoesNotParseCountsAsPast) {
  offer("v9.0.0");
  // The expiration "tomorrow" does not parse, so the cache counts as expired and the feed's v9.0.0
  // replaces the cached 1.0.0.
  storage->values[std::string(config::UpgradeReleaseCacheKey)] =
      R"({"release":{"version":"1.0.0"},"expirationTime":"tomorrow"})";
  Release r;
  ASSERT_FALSE(process().GetLatest(r));
  EXPECT_EQ(r.Version.text, "v9.0.0");
  EXPECT_EQ(feed.Requests("/latest.json"), 1);
}

TEST_F(UpgradeTest, FailuresOfTheOffer) {
  offer("v9.0.0");
  errors::Error err;

  // A cache that cannot be decoded makes the offer fail without asking.
  storage->values[std::string(config::UpgradeReleaseCacheKey)] = "{not json";
  EXPECT_EQ(promptOnce(false, &err), "");
  EXPECT_TRUE(err);

  storage->values.clear();
  // A feed that cannot be parsed fails the offer too, and the failed fetch leaves storage empty.
  feed.SetFeed("garbage");
  EXPECT_EQ(promptOnce(false, &err), "");
  EXPECT_TRUE(err);
  EXPECT_TRUE(storage->values.empty()) << "a failed fetch writes nothing";

  // Storage is still empty after the failed fetch. A version without three numbers then fails the
  // comparison with the invalid-version message.
  offer("dev");
  EXPECT_EQ(promptOnce(false, &err), "");
  EXPECT_EQ(err.message(), "version dev is invalid");

  storage->values.clear();
  // A storage that cannot be read fails the offer, and its own error message is passed through
  // unchanged.
  storage->failGet = true;
  EXPECT_EQ(promptOnce(false, &err), "");
  EXPECT_EQ(err.message(), "settings file unreadable");
}

// The cache and the offer time only save work for later runs: when the settings file cannot take
// them, the release is still found, offered and answered.
TEST_F(UpgradeTest, ASettingsFileThatCannotBeWrittenChangesNothingOfTheRun) {
  // Each round makes one of the two keys unwritable. The offer still asks and returns yes, and
  // GetFromRemote still returns the fetched release.
  for (auto key : {config::UpgradeReleaseCacheKey, config::UpgradeLastPromptTimeKey}) {
    storage->values.clear();
    storage->failSetKey = key;
    offer("v9.0.0");
    bool yes = false;
    std::string asked;
    auto err = process().PromptConfirm(
        [&](const std::string& q) {
          asked = q;
          return true;
        },
        yes);
    EXPECT_FALSE(err) << key << ": " << err.message();
    EXPECT_TRUE(yes) << key;
    EXPECT_NE(asked.find("do you want to upgrade your CLI now"), std::string::npos) << key;

    Release r;
    err = process().GetFromRemote(r);
    EXPECT_FALSE(err) << key << ": " << err.message();
    EXPECT_EQ(r.Version.text, "v9.0.0") << key;
  }
}

// GetFromRemote ignores the valid cache. It fetches with limit 0, returns the remote release and
// replaces the cache with a fresh 12-hour expiry.
TEST_F(UpgradeTest, GetFromRemoteAlwaysFetchesWithoutLimitAndRewritesTheCache) {
  offer("v9.0.0");
  storage->values[std::string(config::UpgradeReleaseCacheKey)] =
      EncodeCache({{{"v1.0.0"}, "", "", "", ""}, FormatTime(now + 1h)});
  Release r;
  ASSERT_FALSE(process().GetFromRemote(r));
  EXPECT_EQ(r.Version.text, "v9.0.0");
  EXPECT_EQ(limits, std::vector{std::chrono::milliseconds(0)});
  ReleaseCache cache;
  ASSERT_FALSE(DecodeCache(storage->values[std::string(config::UpgradeReleaseCacheKey)], cache));
  EXPECT_EQ(cache.Release.Version.text, "v9.0.0");
  EXPECT_EQ(cache.ExpirationTime, FormatTime(now + 12h));

  // On a failed fetch the output's version text is cleared rather than kept: "x" becomes "".
  feed.SetFeed("garbage");
  r.Version.text = "x";
  EXPECT_TRUE(process().GetFromRemote(r));
  EXPECT_EQ(r.Version.text, "");
}

TEST_F(UpgradeTest, UpgradeReplacesTheCopyReportsAndExits) {
  offer("v9.0.0");
  // The exit hook only records the status, so the test goes on to check the new content, the kept
  // 0755 mode, the absence of leftover files, the message and status 0.
  ASSERT_FALSE(process().UpgradeAndExit());
  EXPECT_EQ(core::testing::readFile(exe), kNew);
  EXPECT_EQ(core::testing::modeOf(exe), 0755u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_EQ(printed, "upgrade successfully\n");
  EXPECT_EQ(exits, std::vector{0});
}

TEST_F(UpgradeTest, AGzipDownloadIsCheckedAfterDecompression) {
  // The server sends kNew gzip-compressed. The digest of kNew can match only if the check runs on
  // the decompressed bytes.
  feed.Serve("/bin/skyherd", {.body = kNew, .gzip = true});
  offer("v9.0.0");
  ASSERT_FALSE(process().Apply());
  EXPECT_EQ(core::testing::readFile(exe), kNew);
}

TEST_F(UpgradeTest, NothingChangesWhenTheReleaseIsNotNewer) {
  // An equal version makes Apply succeed without downloading, as the zero request count for the
  // binary shows.
  offer("v3.10.0");
  ASSERT_FALSE(process().Apply());
  expectUnchanged();
  EXPECT_EQ(feed.Requests("/bin/skyherd"), 0);
}

TEST_F(UpgradeTest, AMissingOrWrongDigestFailsAndChangesNothing) {
  // With no digest, Apply refuses before downloading. The message names the version and this
  // build's Goos/Arch.
  offer("v9.0.0", "", "");
  auto err = process().UpgradeAndExit();
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "release v9.0.0 carries no sha256 digest of the executable for " + std::string(Goos()) +
                               "/" + std::string(Arch()));
  EXPECT_EQ(feed.Requests("/bin/skyherd"), 0);
  expectUnchanged();

  // Clearing storage drops the still-valid cache, so this run fetches the new feed and does not
  // reuse the earlier release.
  storage->values.clear();
  // The digest of kOld cannot match the downloaded kNew, so the download is rejected and nothing
  // is printed and no exit is made.
  offer("v9.0.0", "", core::Sha256Hex(kOld));
  err = process().UpgradeAndExit();
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("does not match its sha256 digest"), std::string::npos);
  expectUnchanged();
  EXPECT_TRUE(exits.empty());
  EXPECT_EQ(printed, "");
}

TEST_F(UpgradeTest, AFailedDownloadChangesNothing) {
  // A 404 for the binary fails Apply with the status text in the message, and the executable stays
  // as it was.
  feed.Serve("/bin/skyherd", {.status = 404});
  offer("v9.0.0");
  auto err = process().Apply();
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "Non 2XX response when downloading update: 404 Not Found");
  expectUnchanged();
}

TEST_F(UpgradeTest, AnExecutableFolderThatTakesNoFileFailsBeforeAnyRequest) {
  offer("v9.0.0");
  // A path whose folder does not exist makes Apply fail before the feed is even requested.
  exe = (dir / "missing" / "skyherd").string();
  EXPECT_TRUE(process().Apply());
  EXPECT_EQ(feed.Requests("/latest.json"), 0);
}

TEST_F(UpgradeTest, AnotherUpgradeInTheFolderFailsThisOneBeforeAnyRequest) {
  offer("v9.0.0");
  // Holding the folder lock for the same executable stands for another upgrade. This one then
  // fails without any request.
  core::FileLock other;
  ASSERT_FALSE(LockFolder(exe, other));
  auto err = process().UpgradeAndExit();
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "another upgrade of " + exe + " is running; try again when it has finished");
  EXPECT_EQ(feed.Requests("/latest.json"), 0);
  expectUnchanged();
  EXPECT_EQ(printed, "");
}

// The executable replaced by another program after this process started: the path the process
// knows it by, and the one the system gives for a file that is gone (marked " (deleted)", also
// when a file of that name was left by an earlier run).
TEST_F(UpgradeTest, AnExecutableReplacedSinceTheStartIsLeftAlone) {
  const std::string other = "#!/bin/sh\necho other\n";
  // suffix is appended to the path the running-executable hook reports, as the system does for a
  // deleted file. leftOver places a stale file under that marked name beforehand.
  struct Row {
    std::string suffix;
    bool leftOver;
  };
  for (const Row& row : {Row{"", false}, Row{" (deleted)", false}, Row{" (deleted)", true}}) {
    core::testing::writeFile(exe, kOld, 0755);
    // The id is taken before the rename, so it names the old file that the process is taken to
    // run.
    running = idOf(exe);
    int runs = ::open(exe.c_str(), O_RDONLY);  // a running file stays in use: its inode is not reused
    core::testing::writeFile((dir / "other").string(), other, 0755);
    // The rename puts a different file at exe, so exe's id no longer matches the recorded running
    // id.
    fs::rename(dir / "other", exe);
    if (row.leftOver) core::testing::writeFile(exe + " (deleted)", "stale", 0755);
    offer("v9.0.0");
    std::string known = exe;
    exe += row.suffix;
    // The suffixed path is what runningExecutable reports during the call. exe is restored right
    // after for the checks.
    auto err = process().UpgradeAndExit();
    exe = known;
    ASSERT_TRUE(err) << row.suffix;
    // The error names the reported path, suffix included. The new file at exe and any stale marked
    // file stay untouched, and the binary is never downloaded.
    EXPECT_EQ(err.message(), exe + row.suffix + " was replaced while this upgrade ran; run the upgrade again");
    EXPECT_EQ(core::testing::readFile(exe), other);
    EXPECT_EQ(fs::exists(exe + " (deleted)"), row.leftOver);
    if (row.leftOver) {
      EXPECT_EQ(core::testing::readFile(exe + " (deleted)"), "stale");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), row.leftOver ? 2 : 1);
    EXPECT_EQ(feed.Requests("/bin/skyherd"), 0);
    EXPECT_EQ(printed, "");
    ::close(runs);
  }
}

TEST(ConfigStorage, ReadsAndWritesTheSettingsFileUnderUpgrade) {
  core::testing::TempDir tmp;
  std::string file = tmp / "nrvl.json";
  core::testing::writeFile(file, R"({"properties": {"output_mode": "table"}})");
  core::ConfigStore store;
  store.SetConfigFile(file);
  auto storage = NewConfigStorage(store);

  std::string value = "x";
  bool set = true;
  // An unset key gives set false and value "", overwriting the true and "x" set beforehand.
  ASSERT_FALSE(storage->Get(config::UpgradeReleaseCacheKey, value, set));
  EXPECT_FALSE(set);
  EXPECT_EQ(value, "");

  ASSERT_FALSE(storage->Set(config::UpgradeLastPromptTimeKey, "2026-12-14T10:00:00Z"));
  std::string text = core::testing::readFile(file);
  // The key is written nested under an "upgrade" object, and the unrelated output_mode survives,
  // because a write puts back the whole file.
  EXPECT_NE(text.find("\"upgrade\": {\n    \"last_prompt_time\": \"2026-12-14T10:00:00Z\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"output_mode\": \"table\""), std::string::npos) << text;

  core::ConfigStore other;  // another process reads what was written
  other.SetConfigFile(file);
  ASSERT_FALSE(NewConfigStorage(other)->Get(config::UpgradeLastPromptTimeKey, value, set));
  EXPECT_TRUE(set);
  EXPECT_EQ(value, "2026-12-14T10:00:00Z");

  // With the file removed, a new store's read fails. The old storage's Set also fails because it
  // reads the file again first, and it does not recreate the file.
  std::filesystem::remove(file);
  core::ConfigStore later;  // the file is read once per run: a later run finds it gone
  later.SetConfigFile(file);
  EXPECT_TRUE(NewConfigStorage(later)->Get(config::UpgradeLastPromptTimeKey, value, set));
  EXPECT_TRUE(storage->Set(config::UpgradeLastPromptTimeKey, "t"));  // a write reads it again
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace skyherd::upgrade
