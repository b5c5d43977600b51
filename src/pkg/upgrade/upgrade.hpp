#pragma once
// Self-upgrade: the release known to this process, its cache in the settings file, the periodic
// offer of a newer release and the replacement of the running executable.
//
// The settings file keeps "upgrade.release_cache" (the feed, valid for 12 hours after a fetch)
// and "upgrade.last_prompt_time" (the last offer; the next is due 24 hours later, or at once
// for a critical release). Both are caches: a failure to write them is no failure of the
// command or the offer.
//
// DefaultUpgrade is the process-wide state: the running version and the settings file.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/config_store.hpp"
#include "pkg/upgrade/release.hpp"
#include "pkg/upgrade/replace.hpp"
#include "pkg/upgrade/times.hpp"
#include "pkg/upgrade/version.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::upgrade {

// Where the upgrade state is kept.
class Storage {
 public:
  virtual ~Storage() = default;
  // The text at the key and whether the key is set.
  virtual errors::Error Get(std::string_view key, std::string& value, bool& set) = 0;
  virtual errors::Error Set(std::string_view key, std::string_view value) = 0;
};

// The question of the periodic offer: shows the text, answers yes or no.
using Question = std::function<bool(const std::string& text)>;

class Upgrade {
 public:
  // The ways out of the process; each is filled with the real one when left empty.
  struct Hooks {
    // Fetches the feed within the time limit (zero: none).
    std::function<errors::Error(std::chrono::milliseconds limit, Release&)> loadLatestRelease;
    std::function<errors::Error(const Release&, std::string& executable)> downloadBinary;
    // The path of the running executable and the file the process runs.
    std::function<errors::Error(std::string& path, FileId& file)> runningExecutable;
    std::function<TimePoint()> now;
    // Whether standard input and output are both terminals.
    std::function<bool()> terminals;
    std::function<void(std::string_view)> print;  // standard output
    std::function<void(int status)> exit;
  };

  Upgrade(Version current, std::shared_ptr<Storage> storage, Hooks hooks = {});

  // The release known to the process, else the cached one while valid, else the fetched one.
  errors::Error GetLatest(Release& out);
  // Always fetches the feed; the release becomes known and is written to the cache (when the
  // cache cannot be written, the release is still the result).
  errors::Error GetFromRemote(Release& out);
  // The periodic offer: only when standard input and output are terminals, with the feed
  // fetched within 5 seconds, for a newer release once per period or every time when critical.
  // The offer time is recorded whatever the answer (where the settings file takes it).
  errors::Error PromptConfirm(const Question& question, bool& yes);
  // Downloads a newer release, checks its digest and replaces the running executable.
  // Nothing changes when the release is not newer or any step fails, and it fails while
  // another upgrade works in the executable's folder or when the executable was replaced
  // since this process started.
  errors::Error Apply();
  // Apply, then on success "upgrade successfully" on standard output and exit status 0.
  errors::Error UpgradeAndExit();

  const Version& CurrentVersion() const { return current_; }

 private:
  errors::Error latestWithCache(std::chrono::milliseconds limit, Release& out);
  errors::Error getLatest(std::chrono::milliseconds limit, Release& out);
  void writeCache(const Release& r);
  void remember(std::string_view key, std::string_view value);
  errors::Error shouldPrompt(const Release& r, bool& out);
  errors::Error lastPromptTime(TimePoint& out);

  Version current_;
  std::optional<Release> latestRelease_;
  std::chrono::hours promptPeriod_{24};
  std::chrono::hours cacheExpiredTime_{12};
  std::chrono::milliseconds offerFeedLimit_{5000};
  std::shared_ptr<Storage> storage_;
  Hooks hooks_;
};

// Release notes rendered for the terminal, or as they are when they cannot be rendered; either
// way the feed's text is made printable (fmt::Printable), line feeds kept.
std::string RenderNotes(const std::string& notes);

// The offer text: the level in upper case, the rendered notes, the question.
std::string PromptMessage(const Release& r);

// Storage over a configuration store: every read and write reads the file again; a write puts
// the whole file back.
std::shared_ptr<Storage> NewConfigStorage(core::ConfigStore& store);

// The process-wide upgrade state, made on first use.
Upgrade& DefaultUpgrade();

}  // namespace skyherd::upgrade
