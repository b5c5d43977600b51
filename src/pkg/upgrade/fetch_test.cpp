#include "pkg/upgrade/fetch.hpp"

#include <gtest/gtest.h>

#include "support/release_feed.hpp"

namespace skyherd::upgrade {
namespace {

using testing::ReleaseFeed;

TEST(Address, HttpsOrHttpToALoopbackAddress) {
  for (const char* ok : {"https://releases.example/cli", "http://127.0.0.1:8080/x", "http://127.1.2.3/x",
                         "http://[::1]:99/x", "HTTPS://Example.org"})
    EXPECT_FALSE(CheckAddress(ok)) << ok;
  for (const char* bad : {"http://releases.example/cli", "http://localhost:80/x", "http://127.0.0.1.evil.example/x",
                          "ftp://127.0.0.1/x", "file:///x", "not a url"}) {
    auto err = CheckAddress(bad);
    EXPECT_TRUE(err) << bad;
  }
}

TEST(Address, TheEnvironmentOverridesTheDefaultWhenNotEmpty) {
  {
    ReleaseFeed feed;
    EXPECT_EQ(ReleaseAddress(), feed.BaseURL());
    setenv("SKYHEERD_RELEASE_ADDRESS", "", 1);
    EXPECT_EQ(ReleaseAddress(), DefaultReleaseAddress);
  }
  EXPECT_EQ(ReleaseAddress(), DefaultReleaseAddress);
}

TEST(Load, FetchesLatestJsonWhateverTheStatus) {
  ReleaseFeed feed;
  feed.Serve("/latest.json", {.status = 500, .body = ReleaseFeed::Latest("v9.0.0", "n", "", "/bin/x", "ab")});
  Release r;
  ASSERT_FALSE(LoadLatestRelease(std::chrono::milliseconds(0), r));
  EXPECT_EQ(r.Version.text, "v9.0.0");
  EXPECT_EQ(r.DownloadLink, feed.BaseURL() + "/bin/x");
  EXPECT_EQ(r.Sha256, "ab");

  feed.Serve("/latest.json", {.body = "<html>"});
  EXPECT_TRUE(LoadLatestRelease(std::chrono::milliseconds(0), r));
}

TEST(Load, TheTimeLimitEndsASlowFeed) {
  ReleaseFeed feed;
  feed.Serve("/latest.json", {.stall = true});
  Release r;
  auto err = LoadLatestRelease(std::chrono::milliseconds(100), r);
  ASSERT_TRUE(err);
}

TEST(Load, AnHttpFeedElsewhereIsRefusedUnsent) {
  ReleaseFeed feed;
  setenv("SKYHEERD_RELEASE_ADDRESS", "http://releases.example", 1);
  Release r;
  auto err = LoadLatestRelease(std::chrono::milliseconds(0), r);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(),
            "Get \"http://releases.example/latest.json\": refusing the address "
            "http://releases.example/latest.json: only https is allowed");
}

TEST(Download, PlainAndGzipBodies) {
  ReleaseFeed feed;
  std::string body(100000, 'x');
  feed.Serve("/bin/plain", {.body = body});
  feed.Serve("/bin/gz", {.body = body, .gzip = true});
  feed.Serve("/bin/partial", {.status = 206, .body = "part"});
  std::string out;
  ASSERT_FALSE(DownloadBinary(Release{.DownloadLink = feed.BaseURL() + "/bin/plain"}, out));
  EXPECT_EQ(out, body);
  EXPECT_EQ(feed.LastHeader("/bin/plain", "Accept-Encoding"), "gzip");
  ASSERT_FALSE(DownloadBinary(Release{.DownloadLink = feed.BaseURL() + "/bin/gz"}, out));
  EXPECT_EQ(out, body);
  ASSERT_FALSE(DownloadBinary(Release{.DownloadLink = feed.BaseURL() + "/bin/partial"}, out));
  EXPECT_EQ(out, "part");
}

// Decompressing stops at the limit, however small the compressed body.
TEST(Download, GzipIsDecompressedWithinTheLimit) {
  const std::string body(100000, 'x');
  const std::string zeros(1 << 20, '\0');
  const struct {
    std::string gzip;
    std::size_t limit;
    std::string error;  // empty: decompressed whole
  } cases[] = {
      {ReleaseFeed::Gzip(body), body.size(), ""},
      {ReleaseFeed::Gzip(body), body.size() - 1, "gzip body in the download decompresses to more than 99999 bytes"},
      {ReleaseFeed::Gzip(body), 0, "gzip body in the download decompresses to more than 0 bytes"},
      {ReleaseFeed::Gzip(zeros, 64), zeros.size(),
       "gzip body in the download decompresses to more than 1048576 bytes"},
      {ReleaseFeed::Gzip(body).substr(0, 50), body.size(), "invalid gzip body in the download"},
  };
  for (const auto& c : cases) {
    std::string out = "unchanged";
    auto err = Gunzip(c.gzip, c.limit, out);
    EXPECT_EQ(err.message(), c.error) << c.limit;
    EXPECT_EQ(out, c.error.empty() ? body : "unchanged") << c.limit;
  }
}

TEST(Download, Failures) {
  ReleaseFeed feed;
  feed.Serve("/bin/bad-gzip", {.body = "not gzip", .headers = {{"Content-Encoding", "gzip"}}});
  feed.Serve("/bin/away", {.status = 302, .location = "http://127.0.0.2:" + std::to_string(feed.Port()) + "/bin/x"});
  struct Case {
    std::string link, error;
  };
  std::string elsewhere = "http://127.0.0.2:" + std::to_string(feed.Port()) + "/bin/x";
  std::string notFeedHost = ": it is not on the release feed's host 127.0.0.1";
  std::string userInfo = feed.BaseURL() + "@evil.example/bin/x";
  // By the address's own syntax the feed's port is the password of user "127.0.0.1": not shown.
  std::string userInfoShown = "http://127.0.0.1:***@evil.example/bin/x";
  const Case cases[] = {
      {feed.BaseURL() + "/bin/missing", "Non 2XX response when downloading update: 404 Not Found"},
      {elsewhere, "Get \"" + elsewhere + "\": refusing the download from " + elsewhere + notFeedHost},
      {userInfo, "Get \"" + userInfoShown + "\": refusing the address " + userInfoShown + ": only https is allowed"},
      // The redirect is refused before it is followed.
      {feed.BaseURL() + "/bin/away",
       "Get \"" + elsewhere + "\": refusing the download from " + elsewhere + notFeedHost},
      {feed.BaseURL() + "/bin/bad-gzip", "invalid gzip body in the download"},
  };
  for (const auto& c : cases) {
    std::string out = "unchanged";
    auto err = DownloadBinary(Release{.DownloadLink = c.link}, out);
    ASSERT_TRUE(err) << c.link;
    EXPECT_EQ(err.message(), c.error);
    EXPECT_EQ(out, "unchanged");
  }
  std::string out;
  EXPECT_TRUE(DownloadBinary(Release{.DownloadLink = ""}, out));
}

}  // namespace
}  // namespace skyherd::upgrade
