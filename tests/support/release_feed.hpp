#pragma once
// A release feed for tests: a plain http server on 127.0.0.1 that serves "/latest.json" and
// executables, counts the requests per path, and points SKYHEERD_RELEASE_ADDRESS at itself
// while it lives.
//
//   testing::ReleaseFeed feed;
//   feed.Serve("/bin/skyherd", {.body = "new executable"});
//   feed.SetFeed(testing::ReleaseFeed::Latest("v9.0.0", "notes", "", "/bin/skyherd", digest));
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fake/fake_service.hpp"

namespace skyherd::testing {

class ReleaseFeed {
 public:
  struct File {
    int status = 200;
    std::string body{};
    bool gzip = false;       // sent gzip-compressed with "Content-Encoding: gzip"
    std::string location{};  // a Location header (for redirects)
    bool stall = false;      // the request is taken and nothing answered while the feed lives
    // The request is answered when the hold is released (or the feed closes).
    std::shared_ptr<fake::Hold> hold{};
    std::vector<std::pair<std::string, std::string>> headers{};  // more header fields
  };

  ReleaseFeed();
  ~ReleaseFeed();
  ReleaseFeed(const ReleaseFeed&) = delete;
  ReleaseFeed& operator=(const ReleaseFeed&) = delete;

  std::string BaseURL() const;  // "http://127.0.0.1:<port>"
  int Port() const;

  void SetFeed(std::string json);
  void Serve(std::string path, File file);
  int Requests(std::string_view path) const;
  // Waits until the path has had `count` requests; false when it has not within a minute (it
  // takes milliseconds).
  bool WaitForRequests(std::string_view path, int count) const;
  // The value of the request header in the last request for the path.
  std::string LastHeader(std::string_view path, std::string_view name) const;

  // A feed with one entry for the running platform (none when url is empty) and one for
  // another platform.
  static std::string Latest(std::string_view version, std::string_view notes, std::string_view level,
                            std::string_view url, std::string_view sha256);
  // `data` repeated `times` times, gzip-compressed a piece at a time (the whole text is never
  // held: a small answer may decompress to gigabytes).
  static std::string Gzip(std::string_view data, std::size_t times = 1);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace skyherd::testing
