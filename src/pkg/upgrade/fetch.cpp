#include "pkg/upgrade/fetch.hpp"

#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <limits>
#include <iostream>

#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"
#include "platform/http/http.hpp"
#include "platform/http/url.hpp"
#include "platform/progress/progress.hpp"

namespace skyherd::upgrade {
namespace {

bool isLoopback(std::string_view host) {
  if (host == "[::1]") return true;
  if (!host.starts_with("127.")) return false;
  return host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// Fails unless `url` is an allowed address on the same host as the feed.
errors::Error checkOnFeedHost(std::string_view url, std::string_view what) {
  if (auto err = CheckAddress(url)) return err;
  http::URL feed, target;
  if (auto err = http::ParseURL(ReleaseAddress(), feed)) return err;
  if (auto err = http::ParseURL(url, target)) return err;
  if (target.host != feed.host)
    return fmt::Errorf("refusing %s from %s: it is not on the release feed's host %s", what, fmt::Printable(url),
                       feed.host);
  return {};
}

// Sends only requests that checkOnFeedHost allows, redirects included.
class FeedHostOnly : public http::Transport {
 public:
  FeedHostOnly(std::shared_ptr<http::Transport> inner, std::string_view what) : inner_(std::move(inner)), what_(what) {}
  errors::Error RoundTrip(const http::Request& req, http::Response& resp) override {
    if (auto err = checkOnFeedHost(req.url, what_)) return err;
    return inner_->RoundTrip(req, resp);
  }

 private:
  std::shared_ptr<http::Transport> inner_;
  std::string_view what_;
};

// The process-wide client restricted to the feed's host.
errors::Error send(const http::Request& req, std::string_view what, http::Response& resp) {
  http::Client client(std::make_shared<FeedHostOnly>(http::DefaultClient()->transport(), what));
  return client.Do(req, resp);
}

}  // namespace

std::string ReleaseAddress() {
  const char* env = std::getenv(std::string(ReleaseAddressEnvVar).c_str());
  return env && *env ? std::string(env) : std::string(DefaultReleaseAddress);
}

errors::Error CheckAddress(std::string_view url) {
  http::URL u;
  if (auto err = http::ParseURL(url, u)) return err;
  if (u.scheme == "https" || (u.scheme == "http" && isLoopback(u.host))) return {};
  return fmt::Errorf("refusing the address %s: only https is allowed", url);
}

errors::Error LoadLatestRelease(std::chrono::milliseconds limit, Release& out) {
  std::string base = ReleaseAddress();
  http::Request req{.url = base + "/latest.json"};
  if (limit.count() > 0) req.deadline = http::Clock::now() + limit;
  http::Response resp;
  if (auto err = send(req, "the release feed", resp)) return err;
  return NewReleaseFrom(resp.body, base, out);
}

errors::Error Gunzip(std::string_view in, std::size_t limit, std::string& out) {
  if (in.size() > std::numeric_limits<uInt>::max()) return errors::New("invalid gzip body in the download");
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return errors::New("cannot start gzip decoding");
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  std::string result;
  char buf[64 * 1024];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    const std::size_t produced = sizeof buf - zs.avail_out;
    if (produced > limit - result.size()) {
      inflateEnd(&zs);
      return fmt::Errorf("gzip body in the download decompresses to more than %d bytes", limit);
    }
    result.append(buf, produced);
    if (rc == Z_BUF_ERROR && zs.avail_in > 0) rc = Z_OK;  // output room was the limit
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return errors::New("invalid gzip body in the download");
  out = std::move(result);
  return {};
}

errors::Error DownloadBinary(const Release& release, std::string& out) {
  http::Request req{.url = release.DownloadLink};
  req.headers.Add("Accept-Encoding", "gzip");
  std::unique_ptr<progress::Bar> bar;
  bool terminal = ::isatty(STDOUT_FILENO) == 1;
  req.progress = [&](std::int64_t received, std::int64_t total) {
    if (!bar && total > 0) bar = std::make_unique<progress::Bar>(std::cout, total, terminal);
    if (bar) bar->Update(received);
  };
  http::Response resp;
  errors::Error err = send(req, "the download", resp);
  if (bar) bar->Finish();
  if (err) return err;
  if (resp.status != 200 && resp.status != 206)
    return fmt::Errorf("Non 2XX response when downloading update: %s", resp.Status());
  if (resp.headers.Get("Content-Encoding") == "gzip") return Gunzip(resp.body, MaxExecutableBytes, out);
  out = std::move(resp.body);
  return {};
}

}  // namespace skyherd::upgrade
