#include "fake/fake_service.hpp"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "fake/test_ca.hpp"

namespace skyherd::fake {
namespace {

// Compares header names without regard to case. The four-iterator std::equal also fails on a
// length mismatch, so "Host" does not match "Hostname".
bool equalFold(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Fields that the server library adds to the request on its own.
bool serverAddition(std::string_view name) {
  // Leaving these out keeps the recorded headers to what the client itself sent, so a test can
  // compare the whole list.
  for (auto n : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"})
    if (name == n) return true;
  return false;
}

RecordedRequest record(const httplib::Request& req) {
  RecordedRequest r;
  r.method = req.method;
  r.target = req.target;
  // Splits at the first '?': "/a/b?x=1?y" gives path "/a/b" and query "x=1?y". With no '?',
  // substr(0, npos) takes the whole target and the query stays empty.
  auto q = req.target.find('?');
  r.path = req.target.substr(0, q);
  if (q != std::string::npos) r.query = req.target.substr(q + 1);
  for (const auto& [name, value] : req.headers)
    if (!serverAddition(name)) r.headers.emplace_back(name, value);
  r.body = req.body;
  return r;
}

bool pathMatches(const std::string& pattern, const std::string& path) {
  if (!pattern.empty() && pattern.back() == '*')
    return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == path;
}

}  // namespace

// Returns the first match in received order. An absent header and one sent with an empty value
// both give an empty string, and HasHeader tells the two apart.
std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (equalFold(n, name)) return v;
  return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return equalFold(h.first, name); });
}

Handler Answer(Reply r) {
  // The reply is captured by value, so every call returns its own copy of the same answer,
  // whatever the request.
  return [r](const RecordedRequest&) { return r; };
}

Handler Json(int status, std::string body) {
  return Answer(Reply{.status = status, .contentType = "application/json", .body = std::move(body)});
}

Handler Text(int status, std::string contentType, std::string body) {
  return Answer(Reply{.status = status, .contentType = std::move(contentType), .body = std::move(body)});
}

Handler Garbled() { return Json(200, "{\"token\": \"abc\x01\xff<html>"); }

Handler Drop() { return Answer(Reply{.drop = true}); }

Handler Stall() { return Answer(Reply{.stall = true}); }

// next and mu are shared pointers, so every copy of the returned function advances one counter.
// With three handlers, calls one to five use handlers 0, 1, 2, 2, 2. The lock covers only the
// choice of index, so handlers can run at the same time.
Handler Sequence(std::vector<Handler> hs) {
  auto next = std::make_shared<size_t>(0);
  auto mu = std::make_shared<std::mutex>();
  return [hs, next, mu](const RecordedRequest& r) {
    size_t i;
    {
      std::lock_guard lock(*mu);
      i = std::min(*next, hs.size() - 1);
      ++*next;
    }
    return hs[i](r);
  };
}

// The predicate makes a Wait that starts after Release return at once, and it also covers spurious
// wake-ups.
void Hold::Wait() {
  std::unique_lock lock(mu_);
  released_.wait(lock, [this] { return open_; });
}

void Hold::Release() {
  {
    std::lock_guard lock(mu_);
    open_ = true;
  }
  // open_ never goes back to false, so every later Wait passes straight through.
  released_.notify_all();
}

void WaitForSlowClients(httplib::Server& server) {
  // The same 60-second limit applies to reads, to writes and to idle keep-alive connections.
  constexpr time_t kSeconds = 60;
  server.set_read_timeout(kSeconds, 0);
  server.set_write_timeout(kSeconds, 0);
  server.set_keep_alive_timeout(kSeconds);
}

struct Service::Impl {
  struct Route {
    std::string method, path;
    Handler handler;
  };

  // The server's TLS context is prepared by ServeHandshake, which chooses the certificate and the
  // protocol versions from handshake.
  explicit Impl(Handshake handshake)
      : server([handshake](SSL_CTX& ctx) { return ServeHandshake(ctx, handshake); }) {}

  httplib::SSLServer server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mu;
  std::vector<Route> routes;
  std::vector<RecordedRequest> requests;
  Hold stalled;

  Handler find(const RecordedRequest& r) {
    std::lock_guard lock(mu);
    // Searches newest first, so a later On for the same method and path overrides an earlier one.
    // The handler is copied out and runs after the lock is released, so a stalled handler does not
    // block On, Requests or other requests.
    for (auto it = routes.rbegin(); it != routes.rend(); ++it)
      if (it->method == r.method && pathMatches(it->path, r.path)) return it->handler;
    return Text(404, "text/plain", "fake service: no route for " + r.method + " " + r.path);
  }

  void serve(const httplib::Request& req, httplib::Response& res) {
    // The request is logged before routing, so unmatched, dropped and stalled requests all appear
    // in Requests.
    RecordedRequest r = record(req);
    {
      std::lock_guard lock(mu);
      requests.push_back(r);
    }
    Reply reply = find(r)(r);
    // A stall blocks this server worker until the destructor releases the hold. The connection is
    // then closed as for a drop, so the client never gets an answer.
    if (reply.stall) stalled.Wait();
    if (reply.drop || reply.stall) {
      ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
      return;
    }
    res.status = reply.status;
    for (const auto& [n, v] : reply.headers) res.set_header(n, v);
    // set_content also sets Content-Type. With an empty contentType the body is sent without that
    // header.
    if (!reply.contentType.empty())
      res.set_content(reply.body, reply.contentType.c_str());
    else
      res.body = reply.body;
  }
};

Service::Service(Handshake handshake) : impl_(std::make_unique<Impl>(handshake)) {
  auto& s = impl_->server;
  if (!s.is_valid()) throw std::runtime_error("fake service: TLS set-up failed");
  s.set_tcp_nodelay(true);  // small answers go out at once instead of waiting for an ACK
  WaitForSlowClients(s);
  // The raw Impl pointer stays valid because the destructor stops the server and joins its thread
  // before impl_ is freed.
  auto handler = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) { impl->serve(req, res); };
  // The pattern ".*" sends every path of each method to serve, and routing by path happens there.
  s.Get(".*", handler);
  s.Post(".*", handler);
  s.Put(".*", handler);
  s.Patch(".*", handler);
  s.Delete(".*", handler);
  s.Options(".*", handler);
  // A non-positive port is treated as a failure to bind.
  impl_->port = s.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("fake service: cannot bind 127.0.0.1");
  // The thread refers to the server inside impl_, which outlives it. The busy wait that follows
  // returns only once the server is running, so a client that connects right after construction is
  // served.
  impl_->thread = std::thread([&s] { s.listen_after_bind(); });
  while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Service::~Service() {
  // Release comes first, so stalled handlers return and close their connections before the server
  // is stopped and its thread is joined.
  impl_->stalled.Release();
  impl_->server.stop();
  impl_->thread.join();
}

int Service::Port() const { return impl_->port; }

std::string Service::BaseURL() const { return "https://127.0.0.1:" + std::to_string(impl_->port); }

// Routes can be added while the server runs, and a later route takes precedence over any earlier
// match.
void Service::On(std::string method, std::string path, Handler h) {
  std::lock_guard lock(impl_->mu);
  impl_->routes.push_back({std::move(method), std::move(path), std::move(h)});
}

std::vector<RecordedRequest> Service::Requests() const {
  std::lock_guard lock(impl_->mu);
  // Returns a copy taken under the lock, so a test can read it while requests keep arriving.
  return impl_->requests;
}

void Service::ClearRequests() {
  std::lock_guard lock(impl_->mu);
  impl_->requests.clear();
}

}  // namespace skyherd::fake
