/*
 * Decodes the release feed into a Release for the running platform, and writes and reads the
 * cached copy of that release as JSON. Both decoders fill a local object and assign it to `out`
 * only when every step succeeded, so a failed decode leaves the caller's value as it was. readText
 * is the one member reader they share: an absent or null member leaves the field alone. The
 * encoder writes only non-empty fields and cuts the notes, and the decoder reads back exactly
 * those fields.
 */
#include "pkg/upgrade/release.hpp"

#include <utility>

#include "platform/fmt/fmt.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/writer.hpp"
#include "platform/utf8/utf8.hpp"

namespace skyherd::upgrade {
namespace {

// Reads the text member `key` of a JSON object into `out`; an absent or null member leaves
// it as it is, a member of another type is an error.
errors::Error readText(const value::Value& obj, std::string_view key, std::string& out) {
  const value::Value* v = obj.find(key);
  if (!v || v->isNull()) return {};
  if (!v->isString()) return fmt::Errorf("member %q is not a text", key);
  out = v->asString();
  return {};
}

// Null is accepted along with a map, and callers then test isNull or isMap to treat it as empty: a
// feed that is just `null` decodes to an empty Release without error.
errors::Error readObject(const value::Value& v, std::string_view what) {
  if (v.isMap() || v.isNull()) return {};
  return fmt::Errorf("%s is not a JSON object", what);
}

// The feed's platform names mapped to ours; other names match no platform.
std::string_view mapOS(std::string_view os) {
  // The match is exact and case-sensitive, so "linux" in the feed gives an empty name and matches
  // no build.
  if (os == "Windows") return "windows";
  if (os == "Darwin") return "darwin";
  if (os == "Linux") return "linux";
  return {};
}

// Arch() of an unlisted build is "other", which this mapping never returns, so such a build
// matches no entry.
std::string_view mapArch(std::string_view arch) {
  if (arch == "x86_64") return "amd64";
  if (arch == "arm64") return "arm64";
  return {};
}

// Every matching entry overwrites the link and digest, so the last match wins. A non-object entry
// fails the whole feed, and null entries are skipped.
errors::Error readBinaries(const value::Value& list, std::string_view base, Release& out) {
  if (list.isNull()) return {};
  if (!list.isList()) return errors::New("member \"binaries\" is not a list");
  for (const auto& entry : list.asList()) {
    if (auto err = readObject(entry, "an entry of \"binaries\"")) return err;
    if (entry.isNull()) continue;
    std::string os, arch, url, sha256;
    // All four members are read before the platform test, so a member of the wrong type in any
    // entry fails the feed, even in an entry for another platform.
    for (auto [key, target] : {std::pair{"os", &os}, {"arch", &arch}, {"url", &url}, {"sha256", &sha256}})
      if (auto err = readText(entry, key, *target)) return err;
    // An entry without "os" or "arch" reads as empty text, which maps to an empty name and never
    // equals Goos().
    if (mapOS(os) != Goos() || mapArch(arch) != Arch()) continue;
    // This is plain concatenation with no separator added: base "b" and url "/x" give "b/x", and
    // an empty url gives the base alone.
    out.DownloadLink = std::string(base) + url;
    out.Sha256 = sha256;
  }
  return {};
}

// The cache stores the link and digest already resolved for this platform, so they are read
// directly and not from "binaries".
errors::Error readRelease(const value::Value& obj, Release& out) {
  if (auto err = readObject(obj, "the release")) return err;
  if (obj.isNull()) return {};
  for (auto [key, target] : {std::pair{"version", &out.Version.text},
                             {"notes", &out.Notes},
                             {"downloadLink", &out.DownloadLink},
                             {"level", &out.Level},
                             {"sha256", &out.Sha256}})
    if (auto err = readText(obj, key, *target)) return err;
  return {};
}

}  // namespace

// Chosen at compile time: every build that is neither Windows nor Apple reports "linux".
std::string_view Goos() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "darwin";
#else
  return "linux";
#endif
}

std::string_view Arch() {
#if defined(__x86_64__) || defined(_M_X64)
  return "amd64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "arm64";
#else
  return "other";
#endif
}

// Members other than version, notes, level and binaries are ignored, including any top-level link
// or digest. Errors are wrapped with the "invalid release feed" prefix.
errors::Error NewReleaseFrom(std::string_view feed, std::string_view base, Release& out) {
  value::Value doc;
  errors::Error err = json::parse(feed, doc);
  if (!err) err = readObject(doc, "the release feed");
  Release r;
  if (!err && doc.isMap()) {
    // The loop stops at the first member of the wrong type, and that error is kept.
    for (auto [key, target] : {std::pair{"version", &r.Version.text}, {"notes", &r.Notes}, {"level", &r.Level}})
      if ((err = readText(doc, key, *target))) break;
    if (!err)
      if (const value::Value* list = doc.find("binaries")) err = readBinaries(*list, base, r);
  }
  if (err) return fmt::Errorf("invalid release feed: %w", err);
  out = std::move(r);
  return {};
}

std::string EncodeCache(const ReleaseCache& cache) {
  std::string out;
  json::Writer w(out, json::WriterOptions{"", true});
  w.beginObject();
  w.key("release");
  w.beginObject();
  const Release& r = cache.Release;
  // The bound counts bytes of the raw notes, not of the escaped text. For example, 131071 ASCII
  // bytes followed by a two-byte character would reach 131073 bytes, so the cut keeps only the
  // 131071.
  const std::string_view notes = std::string_view(r.Notes).substr(0, utf8::prefixWithin(r.Notes, kMaxCachedNotes));
  for (auto [key, text] : {std::pair<const char*, std::string_view>{"version", r.Version.text},
                           {"notes", notes},
                           {"downloadLink", r.DownloadLink},
                           {"level", r.Level},
                           {"sha256", r.Sha256}}) {
    // Empty fields are left out, and decoding leaves them empty, so a round trip gives back the
    // same value. An empty cache encodes as {"release":{}}.
    if (text.empty()) continue;
    w.key(key);
    w.string(text);
  }
  w.endObject();
  if (!cache.ExpirationTime.empty()) {
    w.key("expirationTime");
    w.string(cache.ExpirationTime);
  }
  w.endObject();
  out += '\n';
  return out;
}

// A missing "release" leaves an empty Release, while one that is neither an object nor null fails.
// The expiration text is not checked here; the caller parses it.
errors::Error DecodeCache(std::string_view text, ReleaseCache& out) {
  value::Value doc;
  errors::Error err = json::parse(text, doc);
  if (!err) err = readObject(doc, "the release cache");
  ReleaseCache c;
  if (!err && doc.isMap()) {
    if (const value::Value* r = doc.find("release")) err = readRelease(*r, c.Release);
    if (!err) err = readText(doc, "expirationTime", c.ExpirationTime);
  }
  if (err) return fmt::Errorf("invalid release cache: %w", err);
  out = std::move(c);
  return {};
}

}  // namespace skyherd::upgrade
