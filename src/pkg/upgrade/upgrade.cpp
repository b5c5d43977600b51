/*
 * Decides when to offer an upgrade and applies one. The latest release comes from the settings
 * cache while it is unexpired, otherwise from the feed, and the result is kept in the object for
 * its lifetime. An offer is made only on terminals, for a newer version, and either for a critical
 * level or after the prompt period. Apply locks, checks, downloads, verifies and replaces the
 * executable. Hooks supply the feed, download, executable lookup, clock, terminal test, output and
 * exit. Storage writes are best effort.
 */
#include "pkg/upgrade/upgrade.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/appdir.hpp"
#include "pkg/build/build.hpp"
#include "pkg/config/config.hpp"
#include "pkg/markdown/markdown.hpp"
#include "pkg/upgrade/fetch.hpp"
#include "pkg/upgrade/replace.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::upgrade {
namespace {

constexpr std::chrono::milliseconds kNoLimit{0};

// Only ASCII letters are raised: "critical" becomes "CRITICAL".
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

class ConfigStorage : public Storage {
 public:
  explicit ConfigStorage(core::ConfigStore& store) : store_(store) {}

  // `set` comes from IsSet, so callers can tell an unset key from one holding empty text.
  errors::Error Get(std::string_view key, std::string& value, bool& set) override {
    if (auto err = store_.ReadOnce()) return err;
    value = store_.GetString(key);
    set = store_.IsSet(key);
    return {};
  }

  errors::Error Set(std::string_view key, std::string_view value) override {
    return store_.Update([&](core::ConfigStore& s) { s.Set(key, value::Value(value)); });
  }

 private:
  core::ConfigStore& store_;
};

// Only hooks left empty get defaults, so any hook can be replaced on its own.
void fillDefaults(Upgrade::Hooks& h) {
  if (!h.loadLatestRelease) h.loadLatestRelease = LoadLatestRelease;
  if (!h.downloadBinary) h.downloadBinary = DownloadBinary;
  if (!h.runningExecutable) h.runningExecutable = RunningExecutable;
  if (!h.now) h.now = [] { return std::chrono::system_clock::now(); };
  // Both stdin and stdout must be terminals for the offer to appear.
  if (!h.terminals) h.terminals = [] { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; };
  if (!h.print) h.print = [](std::string_view s) { std::cout << s << std::flush; };
  // Other threads may still run (the interrupt watcher): end at once, streams flushed.
  if (!h.exit)
    h.exit = [](int status) {
      std::cout.flush();
      std::fflush(nullptr);
      // std::_Exit runs no static destructors or atexit handlers, which is why the flushes above
      // come first.
      std::_Exit(status);
    };
}

std::string renderNotes(const std::string& notes, const markdown::Options& opts) {
  std::string out;
  // When RenderWith's result is truthy, the raw notes are used instead, made printable with line
  // feeds kept.
  return markdown::RenderWith(notes, opts, out) ? fmt::Printable(notes, fmt::LineFeeds::Keep) : out;
}

}  // namespace

std::string RenderNotes(const std::string& notes) { return renderNotes(notes, {.colour = markdown::ColourAllowed()}); }

std::string PromptMessage(const Release& r) {
  // The question escapes every control character of its text, styles included: the notes are
  // rendered without them.
  return fmt::Sprintf("New version containing %v changes detected:\n", upper(r.Level)) +
         renderNotes(r.Notes, {.colour = false}) + "\n" + "do you want to upgrade your CLI now";
}

Upgrade::Upgrade(Version current, std::shared_ptr<Storage> storage, Hooks hooks)
    : current_(std::move(current)), storage_(std::move(storage)), hooks_(std::move(hooks)) {
  fillDefaults(hooks_);
}

errors::Error Upgrade::GetLatest(Release& out) { return getLatest(kNoLimit, out); }

errors::Error Upgrade::getLatest(std::chrono::milliseconds limit, Release& out) {
  // The first successful result is kept, and later calls neither read the cache nor fetch the
  // feed.
  if (latestRelease_) {
    out = *latestRelease_;
    return {};
  }
  Release r;
  if (auto err = latestWithCache(limit, r)) return err;
  latestRelease_ = r;
  out = std::move(r);
  return {};
}

// Always fetches, bypassing the cache. On success it refreshes both the in-memory release and the
// stored cache, and on failure it resets `out`.
errors::Error Upgrade::GetFromRemote(Release& out) {
  Release r;
  if (auto err = hooks_.loadLatestRelease(kNoLimit, r)) {
    out = Release{};
    return err;
  }
  latestRelease_ = r;
  out = r;
  writeCache(r);
  return {};
}

void Upgrade::writeCache(const Release& r) {
  // The expiration is the current hook time plus cacheExpiredTime_.
  ReleaseCache cache{r, FormatTime(hooks_.now() + cacheExpiredTime_)};
  remember(config::UpgradeReleaseCacheKey, EncodeCache(cache));
}

// The settings file only saves work for later runs: a value it cannot take (a store that cannot
// be written, a release too large for it) changes nothing of what this run does.
void Upgrade::remember(std::string_view key, std::string_view value) { (void)storage_->Set(key, value); }

// The cached release while it is valid, else the fetched one; the cache is written back
// either way.
errors::Error Upgrade::latestWithCache(std::chrono::milliseconds limit, Release& out) {
  std::string text;
  bool set = false;
  if (auto err = storage_->Get(config::UpgradeReleaseCacheKey, text, set)) return err;
  ReleaseCache cache;
  TimePoint expires = TimePoint::min();
  if (set) {
    // A stored cache that cannot be decoded stops here with its error; no fetch replaces it.
    if (auto err = DecodeCache(text, cache)) return err;
    // An unreadable expiration counts as the earliest time, so the cache is treated as expired and
    // refetched.
    if (!ParseTime(cache.ExpirationTime, expires)) expires = TimePoint::min();
  }
  TimePoint now = hooks_.now();
  if (!set || expires < now) {
    if (auto err = hooks_.loadLatestRelease(limit, cache.Release)) return err;
    // The expiration moves forward only on a fetch; a cache still valid keeps its own.
    cache.ExpirationTime = FormatTime(now + cacheExpiredTime_);
  }
  out = cache.Release;
  // A valid cache is also written back, re-encoded, which applies the notes cut.
  remember(config::UpgradeReleaseCacheKey, EncodeCache(cache));
  return {};
}

errors::Error Upgrade::lastPromptTime(TimePoint& out) {
  std::string text;
  bool set = false;
  if (auto err = storage_->Get(config::UpgradeLastPromptTimeKey, text, set)) return err;
  // A missing or unreadable time means the user was never prompted.
  if (!set || !ParseTime(text, out)) out = TimePoint::min();
  return {};
}

errors::Error Upgrade::shouldPrompt(const Release& r, bool& out) {
  out = false;
  bool newer = false;
  if (auto err = r.Version.Newer(current_, newer)) return err;
  if (!newer) return {};
  // A critical release is offered on every run, ignoring the prompt period.
  if (r.Level == "critical") {
    out = true;
    return {};
  }
  TimePoint last;
  if (auto err = lastPromptTime(last)) return err;
  // Otherwise the offer repeats only once promptPeriod_ has passed since the last prompt.
  out = last == TimePoint::min() || last + promptPeriod_ < hooks_.now();
  return {};
}

errors::Error Upgrade::PromptConfirm(const Question& question, bool& yes) {
  yes = false;
  // Off a terminal, nothing is read or fetched and the answer stays no.
  if (!hooks_.terminals()) return {};
  Release r;
  if (auto err = getLatest(offerFeedLimit_, r)) return err;
  bool offer = false;
  if (auto err = shouldPrompt(r, offer); err || !offer) return err;
  yes = question(PromptMessage(r));
  // The prompt time is recorded whatever the answer, which starts the next prompt period.
  remember(config::UpgradeLastPromptTimeKey, FormatTime(hooks_.now()));
  return {};
}

// The identity, lock, unchanged check and write probe all run before any download, so a folder
// that cannot be upgraded costs no network traffic. The lock stays held until the function
// returns.
errors::Error Upgrade::Apply() {
  std::string executable;
  FileId running;
  if (auto err = hooks_.runningExecutable(executable, running)) return err;
  core::FileLock lock;  // held until the executable is replaced or the upgrade fails
  if (auto err = LockFolder(executable, lock)) return err;
  if (auto err = CheckUnchanged(executable, running)) return err;
  if (auto err = CanUpdate(executable)) return err;
  Release r;
  if (auto err = GetLatest(r)) return err;
  bool newer = false;
  // A release that is not newer returns without error and replaces nothing.
  if (auto err = r.Version.Newer(current_, newer); err || !newer) return err;
  if (r.Sha256.empty())
    return fmt::Errorf("release %v carries no sha256 digest of the executable for %s/%s", r.Version.text, Goos(),
                       Arch());
  std::string binary;
  if (auto err = hooks_.downloadBinary(r, binary)) return err;
  // The digest is checked before anything is written beside the executable.
  if (auto err = VerifyDigest(binary, r.Sha256)) return err;
  return ReplaceExecutable(executable, binary, running);
}

errors::Error Upgrade::UpgradeAndExit() {
  if (auto err = Apply()) return err;
  hooks_.print("upgrade successfully\n");
  // The default hook ends the process, so the return below is reached only with a replaced exit
  // hook.
  hooks_.exit(0);
  return {};
}

std::shared_ptr<Storage> NewConfigStorage(core::ConfigStore& store) { return std::make_shared<ConfigStorage>(store); }

Upgrade& DefaultUpgrade() {
  // This is a function-local static, built on the first call from the build's version and the
  // settings store.
  static Upgrade u(Version{std::string(build::Version())}, NewConfigStorage(core::SettingsStore()));
  return u;
}

}  // namespace skyherd::upgrade
