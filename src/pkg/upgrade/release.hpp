#pragma once
// A release as the feed "latest.json" describes it for the running platform, and the cached
// copy of it kept in the settings file.
#include <cstddef>
#include <string>
#include <string_view>

#include "pkg/upgrade/version.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::upgrade {

struct Release {
  upgrade::Version Version{};
  std::string Notes{};         // Markdown
  std::string DownloadLink{};  // the executable for the running platform
  std::string Level{};         // "critical" makes the offer appear on every run
  std::string Sha256{};        // hex digest of that executable
};

// The platform of this build in the feed's vocabulary.
std::string_view Goos();
std::string_view Arch();

// Decodes the feed: the release with the download address (`base` followed by the entry's
// `url`) and digest of the last `binaries` entry for this platform.
errors::Error NewReleaseFrom(std::string_view feed, std::string_view base, Release& out);

// The cached feed: JSON with the release and its expiration time, ending with a line end.
struct ReleaseCache {
  upgrade::Release Release{};
  std::string ExpirationTime{};  // RFC 3339
};

// The release notes kept in the cache: an ordinary changelog whole, a larger one cut (at a
// character boundary), so that the cache stays a small part of the settings file.
inline constexpr std::size_t kMaxCachedNotes = 128 * 1024;

// The cache's text; the notes are cut to kMaxCachedNotes.
std::string EncodeCache(const ReleaseCache& cache);
errors::Error DecodeCache(std::string_view text, ReleaseCache& out);

}  // namespace skyherd::upgrade
