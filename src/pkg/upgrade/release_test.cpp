/*
 * Tests feed decoding for the running platform, the cache's exact text and its round trip, the cut
 * of long notes, and time stamps written and read under several TZ zones. Malformed input must
 * fail with the error prefix and leave the output untouched.
 */
#include "pkg/upgrade/release.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "pkg/upgrade/times.hpp"
#include "support/release_feed.hpp"

namespace skyherd::upgrade {
namespace {

// "Linux" maps to "linux", so the platform entries match only when Goos() is "linux".
std::string thisOS() { return "Linux"; }
// Any architecture other than arm64 is written as x86_64; on a build whose Arch() is "other", no
// entry matches.
std::string thisArch() { return Arch() == "arm64" ? "arm64" : "x86_64"; }

// The first and last entries match. The other three fail on the Windows platform, the lower-case
// "linux" that mapOS rejects, and the i386 architecture. So "/second" wins and is appended to the
// base, and "extra" is ignored.
TEST(Feed, TakesTheLastEntryOfTheRunningPlatform) {
  std::string feed = R"({"version":"v3.11.0","notes":"# New","level":"critical","extra":1,
    "binaries":[
      {"os":")" + thisOS() +
                     R"(","arch":")" + thisArch() + R"(","url":"/first","sha256":"aa"},
      {"os":"Windows","arch":"x86_64","url":"/win.exe","sha256":"bb"},
      {"os":"linux","arch":")" +
                     thisArch() + R"(","url":"/lower-case-os","sha256":"cc"},
      {"os":")" + thisOS() +
                     R"(","arch":"i386","url":"/other-arch","sha256":"dd"},
      {"os":")" + thisOS() +
                     R"(","arch":")" + thisArch() + R"(","url":"/second","sha256":"ee"}]})";
  Release r;
  ASSERT_FALSE(NewReleaseFrom(feed, "https://feed.example/cli", r));
  EXPECT_EQ(r.Version.text, "v3.11.0");
  EXPECT_EQ(r.Notes, "# New");
  EXPECT_EQ(r.Level, "critical");
  EXPECT_EQ(r.DownloadLink, "https://feed.example/cli/second");
  EXPECT_EQ(r.Sha256, "ee");
}

// The version is still read when no entry gives a link or digest, and both stay empty.
TEST(Feed, WithoutAnEntryForThePlatformTheLinkStaysEmpty) {
  Release r;
  ASSERT_FALSE(NewReleaseFrom(testing::ReleaseFeed::Latest("1.0.0", "", "", "", "ab"), "b", r));
  EXPECT_EQ(r.Version.text, "1.0.0");
  EXPECT_EQ(r.DownloadLink, "");
  EXPECT_EQ(r.Sha256, "");
}

TEST(Feed, MalformedFeedsFail) {
  // Each case fails at a different step: parsing (empty text, non-JSON), readObject (top-level
  // list), readText (numeric version), readBinaries (binaries as an object), and the entry reader
  // (numeric url).
  for (const char* feed :
       {"", "not json", "[1]", R"({"version":3})", R"({"binaries":{"os":"Linux"}})", R"({"binaries":[{"url":7}]})"}) {
    // The pre-filled version shows that a failed decode leaves `out` untouched.
    Release r{.Version = {"keep"}};
    auto err = NewReleaseFrom(feed, "b", r);
    ASSERT_TRUE(err) << feed;
    // rfind with position 0 matches only at the start, so this checks the error prefix.
    EXPECT_EQ(err.message().rfind("invalid release feed: ", 0), 0u) << err.message();
    EXPECT_EQ(r.Version.text, "keep");
  }
}

TEST(Cache, EncodesWithHtmlEscapesAndALineEndAndReadsBack) {
  // Level is empty, so the expected text below has no "level" member.
  ReleaseCache c{{{"v1.2.3"}, "a <b> & c", "https://x/y", "", "abc"}, "2026-12-14T10:00:00Z"};
  std::string text = EncodeCache(c);
  EXPECT_EQ(text, R"({"release":{"version":"v1.2.3","notes":"a \u003cb\u003e \u0026 c",)"
                  R"("downloadLink":"https://x/y","sha256":"abc"},"expirationTime":"2026-12-14T10:00:00Z"})"
                  "\n");
  ReleaseCache back;
  ASSERT_FALSE(DecodeCache(text, back));
  EXPECT_EQ(back.Release.Notes, c.Release.Notes);
  EXPECT_EQ(back.Release.DownloadLink, c.Release.DownloadLink);
  EXPECT_EQ(back.Release.Sha256, "abc");
  EXPECT_EQ(back.ExpirationTime, c.ExpirationTime);
  // Even with every field empty, the release object is written.
  EXPECT_EQ(EncodeCache(ReleaseCache{}), "{\"release\":{}}\n");
  // The first text fails parsing. The second fails because "release" is text, not an object.
  EXPECT_TRUE(DecodeCache("{", back));
  EXPECT_TRUE(DecodeCache(R"({"release":"x"})", back));
}

// Notes up to the bound are kept whole; longer ones are cut before a character that would
// cross it.
TEST(Cache, KeepsNotesUpToTheBound) {
  // This is exactly the bound, so it is kept whole, even though each '<' becomes six characters
  // once escaped.
  const std::string whole(kMaxCachedNotes, '<');
  // The bound minus one byte of 'x', then a two-byte character that would cross the bound by one
  // byte, so the cut falls just before it.
  const std::string crossing = std::string(kMaxCachedNotes - 1, 'x') + "\u00e9 and more";
  const struct {
    std::string notes, kept;
  } cases[] = {
      {whole, whole},
      {whole + "<", whole},
      {crossing, std::string(kMaxCachedNotes - 1, 'x')},
  };
  for (const auto& c : cases) {
    ReleaseCache back;
    ASSERT_FALSE(DecodeCache(EncodeCache({{{"v1.2.3"}, c.notes, "", "", ""}, ""}), back));
    EXPECT_EQ(back.Release.Notes, c.kept) << c.notes.size();
  }
}

TEST(Times, FormatsLocalTimeWithItsOffsetWhereTheTextCarriesIt) {
  // TZ is saved so it can be restored for later tests, because setenv changes the whole process.
  const char* tz = getenv("TZ");
  std::string saved = tz ? tz : "";
  TimePoint t;
  ASSERT_TRUE(ParseTime("2026-12-14T10:30:05Z", t));
  const struct {
    const char* tz;
    const char* want;
  } cases[] = {
      {"UTC0", "2026-12-14T10:30:05Z"},
      {"IST-5:30", "2026-12-14T16:00:05+05:30"},
      {"EST5", "2026-12-14T05:30:05-05:00"},
      {"XXX-23:59", "2026-12-15T10:29:05+23:59"},
      {"XXX+23:59", "2026-12-13T10:31:05-23:59"},
      // Offsets past what the text can carry are written in UTC.
      {"UTC-24", "2026-12-14T10:30:05Z"},
      {"XXX+24:30", "2026-12-14T10:30:05Z"},
      {"XXX-24:59:59", "2026-12-14T10:30:05Z"},
      {"XXX-05:30:30", "2026-12-14T10:30:05Z"},
  };
  // POSIX TZ offsets count west, so "IST-5:30" is five and a half hours east. "UTC-24" and the
  // offsets with seconds cannot be written and fall back to Z.
  for (const auto& c : cases) {
    setenv("TZ", c.tz, 1);
    // tzset makes localtime_r in FormatTime use the new TZ.
    tzset();
    const std::string stamp = FormatTime(t);
    EXPECT_EQ(stamp, c.want) << c.tz;
    TimePoint back;
    // Each stamp, including the UTC fallbacks, must parse back to the same instant.
    EXPECT_TRUE(ParseTime(stamp, back) && back == t) << c.tz << ": " << stamp;
  }
  if (tz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(Times, ParsesOffsetsAndFractionsAndRefusesOtherTexts) {
  TimePoint utc, other;
  ASSERT_TRUE(ParseTime("2026-12-14T10:30:05Z", utc));
  ASSERT_TRUE(ParseTime("2026-12-14T16:00:05+05:30", other));
  EXPECT_EQ(utc, other);
  ASSERT_TRUE(ParseTime("2026-12-14T10:30:05.5Z", other));
  // ".5" reads as five tenths, so the two instants differ by 500 ms.
  EXPECT_EQ(other - utc, std::chrono::milliseconds(500));
  // These are rejected for a missing T or zone, a day past the month's end, hour 24, a one-digit
  // offset hour, a dot with no digits, and trailing text.
  for (const char* bad :
       {"", "2026-12-14", "2026-12-14 10:30:05Z", "2026-12-14T10:30:05", "2026-02-30T10:30:05Z", "2026-12-14T24:00:00Z",
        "2026-12-14T10:30:05+5:30", "2026-12-14T10:30:05.Z", "2026-12-14T10:30:05Zjunk"})
    EXPECT_FALSE(ParseTime(bad, other)) << bad;
}

}  // namespace
}  // namespace skyherd::upgrade
