/*
 * Runs an httplib server on a loopback port in its own thread and answers each GET from a path
 * table filled by Serve and SetFeed. Every request is counted and its headers are kept under one
 * mutex, and a condition variable wakes WaitForRequests. While the feed lives, the release address
 * variable points at it. The destructor restores that variable, releases the holds, then stops and
 * joins the server.
 */
#include "support/release_feed.hpp"

#include <httplib.h>
#include <stdlib.h>
#include <zlib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "fake/fake_service.hpp"
#include "platform/json/writer.hpp"

namespace skyherd::testing {

// State shared by the test thread and the server's handler threads; mu guards holds, files, counts
// and lastHeaders.
struct ReleaseFeed::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::optional<std::string> previousAddress;
  mutable std::mutex mu;
  mutable std::condition_variable requested;
  // Every hold ever served, kept so the destructor can release it even after its file was
  // replaced.
  std::vector<std::shared_ptr<fake::Hold>> holds;
  std::map<std::string, File, std::less<>> files;
  std::map<std::string, int, std::less<>> counts;
  std::map<std::string, httplib::Headers, std::less<>> lastHeaders;
  fake::Hold stalled;

  // The request is counted and its headers recorded before the lookup, so requests to unknown
  // paths (answered 404) show up in Requests too.
  void serve(const httplib::Request& req, httplib::Response& res) {
    File f;
    {
      std::lock_guard lock(mu);
      ++counts[req.path];
      lastHeaders[req.path] = req.headers;
      requested.notify_all();
      auto it = files.find(req.path);
      if (it == files.end()) {
        res.status = 404;
        return;
      }
      // The file is copied so that waiting on a stall or hold happens outside the lock, leaving
      // other requests and the test thread free.
      f = it->second;
    }
    if (f.stall) {
      // Blocks until the destructor releases stalled, then returns without setting a status or
      // body.
      stalled.Wait();
      return;
    }
    if (f.hold) f.hold->Wait();
    res.status = f.status;
    if (!f.location.empty()) res.set_header("Location", f.location);
    if (f.gzip) res.set_header("Content-Encoding", "gzip");
    for (const auto& [name, value] : f.headers) res.set_header(name, value);
    res.set_content(f.gzip ? Gzip(f.body) : f.body, "application/octet-stream");
  }
};

ReleaseFeed::ReleaseFeed() : impl_(std::make_unique<Impl>()) {
  auto& s = impl_->server;
  s.Get(".*", [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) { impl->serve(req, res); });
  s.set_tcp_nodelay(true);
  fake::WaitForSlowClients(s);
  impl_->port = s.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("release feed: cannot bind 127.0.0.1");
  impl_->thread = std::thread([&s] { s.listen_after_bind(); });
  while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The earlier value is saved so the destructor can restore it, or unset the variable when there
  // was none.
  if (const char* old = getenv("SKYHEERD_RELEASE_ADDRESS")) impl_->previousAddress = old;
  setenv("SKYHEERD_RELEASE_ADDRESS", BaseURL().c_str(), 1);
}

ReleaseFeed::~ReleaseFeed() {
  if (impl_->previousAddress)
    setenv("SKYHEERD_RELEASE_ADDRESS", impl_->previousAddress->c_str(), 1);
  else
    unsetenv("SKYHEERD_RELEASE_ADDRESS");
  // Holds are released before stop() so handler threads blocked in Wait can return and the server
  // thread can be joined.
  impl_->stalled.Release();
  {
    std::lock_guard lock(impl_->mu);
    for (auto& h : impl_->holds) h->Release();
  }
  impl_->server.stop();
  impl_->thread.join();
}

std::string ReleaseFeed::BaseURL() const { return "http://127.0.0.1:" + std::to_string(Port()); }

int ReleaseFeed::Port() const { return impl_->port; }

void ReleaseFeed::SetFeed(std::string json) { Serve("/latest.json", File{.body = std::move(json)}); }

void ReleaseFeed::Serve(std::string path, File file) {
  std::lock_guard lock(impl_->mu);
  if (file.hold) impl_->holds.push_back(file.hold);
  impl_->files[std::move(path)] = std::move(file);
}

int ReleaseFeed::Requests(std::string_view path) const {
  std::lock_guard lock(impl_->mu);
  auto it = impl_->counts.find(path);
  return it == impl_->counts.end() ? 0 : it->second;
}

// Waits on the condition variable that serve notifies. The predicate is checked under mu, so a
// count reached before the call returns true at once.
bool ReleaseFeed::WaitForRequests(std::string_view path, int count) const {
  std::unique_lock lock(impl_->mu);
  return impl_->requested.wait_for(lock, std::chrono::minutes(1), [&] {
    auto it = impl_->counts.find(path);
    return it != impl_->counts.end() && it->second >= count;
  });
}

std::string ReleaseFeed::LastHeader(std::string_view path, std::string_view name) const {
  std::lock_guard lock(impl_->mu);
  auto it = impl_->lastHeaders.find(path);
  if (it == impl_->lastHeaders.end()) return {};
  auto h = it->second.find(std::string(name));
  return h == it->second.end() ? std::string() : h->second;
}

std::string ReleaseFeed::Latest(std::string_view version, std::string_view notes, std::string_view level,
                                std::string_view url, std::string_view sha256) {
  std::string out;
  json::Writer w(out, json::WriterOptions{"  ", false});
  auto entry = [&](std::string_view os, std::string_view arch, std::string_view path) {
    w.beginObject();
    w.key("os");
    w.string(os);
    w.key("arch");
    w.string(arch);
    w.key("url");
    w.string(path);
    if (!sha256.empty()) {
      w.key("sha256");
      w.string(sha256);
    }
    w.endObject();
  };
  w.beginObject();
  w.key("version");
  w.string(version);
  w.key("notes");
  w.string(notes);
  w.key("level");
  w.string(level);
  w.key("binaries");
  w.beginArray();
  // The Windows entry always points at /bin/other.exe, so a client has to pick the entry of its
  // own platform.
  entry("Windows", "x86_64", "/bin/other.exe");
#if defined(__aarch64__)
  if (!url.empty()) entry("Linux", "arm64", url);
#else
  if (!url.empty()) entry("Linux", "x86_64", url);
#endif
  w.endArray();
  w.endObject();
  return out;
}

std::string ReleaseFeed::Gzip(std::string_view data, std::size_t times) {
  z_stream zs{};
  // 16 + MAX_WBITS makes zlib write a gzip header and trailer instead of a raw zlib stream.
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out;
  char buf[64 * 1024];
  // Compresses what is given until deflate leaves room in the buffer: all of it is taken then.
  auto pump = [&](int flush) {
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buf);
      zs.avail_out = sizeof buf;
      deflate(&zs, flush);
      out.append(buf, sizeof buf - zs.avail_out);
    } while (zs.avail_out == 0);
  };
  // Each repetition is fed from the same buffer and pumped out before the next, so the input never
  // exceeds data.size(): with times 3 and 1 KiB of data, 3 KiB pass through one stream.
  for (std::size_t i = 0; i < times; ++i) {
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    pump(Z_NO_FLUSH);
  }
  // Z_FINISH flushes what deflate still holds and writes the gzip trailer.
  pump(Z_FINISH);
  deflateEnd(&zs);
  return out;
}

}  // namespace skyherd::testing
