#include "fake/tunnel.hpp"

#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace skyherd::fake {
namespace {

// Port 0 lets the kernel pick a free port. htons and htonl put the port and address in network
// byte order.
sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// The loop resumes after partial sends and retries on EINTR. MSG_NOSIGNAL turns a peer that has
// closed into an error rather than SIGPIPE.
bool sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// One side of a relay: a socket, spoken to in TLS when `ssl` is set.
struct Peer {
  int fd;
  SSL* ssl = nullptr;

  // Whether TLS holds bytes already read from the socket, which poll does not see.
  bool pending() const { return ssl && SSL_pending(ssl) > 0; }
  // Any SSL_read result that is not a positive count, including a clean close, becomes -1, so
  // callers test only n <= 0.
  ssize_t recv(char* buf, size_t size) const {
    if (!ssl) return ::recv(fd, buf, size, 0);
    const int n = SSL_read(ssl, buf, static_cast<int>(size));
    return n > 0 ? n : -1;
  }
  // A short or failed SSL_write counts as failure. Empty data succeeds without a call.
  bool send(std::string_view data) const {
    if (!ssl) return sendAll(fd, data);
    return data.empty() || SSL_write(ssl, data.data(), static_cast<int>(data.size())) == static_cast<int>(data.size());
  }
};

}  // namespace

struct Tunnel::Impl {
  SSL_CTX* tls = nullptr;
  int target = 0;
  int listener = -1;
  int port = 0;
  int stop[2] = {-1, -1};  // written once at the end: every thread leaves its poll
  std::thread acceptor;
  mutable std::mutex mu;
  std::vector<std::thread> relays;
  std::vector<std::string> connects;

  // Waits until the socket has something to read; false once the tunnel ends.
  bool readable(int fd) const {
    // Nothing reads the stop byte, so once it is written the pipe stays readable for every thread.
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0)
      if (errno != EINTR) return false;
    // Returns false when the stop pipe is readable, even if fd is ready too.
    return !fds[1].revents;
  }

  // Takes a connection: its TLS handshake when the tunnel speaks TLS, then the relay.
  void serve(int fd) {
    Peer client{fd};
    if (tls) {
      client.ssl = SSL_new(tls);
      // After a failed handshake the socket is closed without a relay. SSL_free accepts the null
      // from a failed SSL_new.
      if (!client.ssl || SSL_set_fd(client.ssl, fd) != 1 || SSL_accept(client.ssl) != 1) {
        SSL_free(client.ssl);
        return (void)::close(fd);
      }
    }
    relay(client);
    // close_notify is sent once the relay ends, before the socket is closed.
    if (client.ssl) {
      SSL_shutdown(client.ssl);
      SSL_free(client.ssl);
    }
    ::close(fd);
  }

  // Reads the CONNECT request, answers it and passes bytes both ways until one side ends.
  void relay(const Peer& client) {
    std::string head;
    char buf[16384];
    // Reads until the blank line that ends the head, giving up past 8192 bytes. A read may
    // overshoot, and the extra tunnelled bytes are forwarded below.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192) {
      // TLS may already hold decrypted bytes that poll cannot see, so pending is checked before
      // waiting.
      const ssize_t n = client.pending() || readable(client.fd) ? client.recv(buf, sizeof buf) : -1;
      if (n <= 0) return;
      head.append(buf, static_cast<size_t>(n));
    }
    const auto end = head.find("\r\n\r\n");
    // A head cut off at the size limit, or one whose method is not CONNECT, gets 405 and the
    // connection closes.
    if (end == std::string::npos || head.rfind("CONNECT ", 0) != 0) {
      client.send("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    {
      std::lock_guard lock(mu);
      // The authority runs from after "CONNECT " to the next space: "CONNECT host.example:443
      // HTTP/1.1" records "host.example:443".
      connects.push_back(head.substr(8, head.find(' ', 8) - 8));
    }
    // The named host is ignored, and every tunnel goes to target on 127.0.0.1.
    const Peer server{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    const sockaddr_in to = loopback(target);
    // Bytes that followed the head, such as the start of the client's TLS handshake, reach the
    // target before relaying starts, so none are lost.
    if (server.fd < 0 || ::connect(server.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 ||
        !client.send("HTTP/1.1 200 Connection established\r\n\r\n") ||
        !server.send(std::string_view(head).substr(end + 4))) {
      if (server.fd >= 0) ::close(server.fd);
      return;
    }
    const Peer* peers[2] = {&client, &server};
    pollfd fds[3] = {{client.fd, POLLIN, 0}, {server.fd, POLLIN, 0}, {stop[0], POLLIN, 0}};
    for (bool open = true; open;) {
      // While TLS bytes are pending, poll does not block, so they are read this round.
      if (::poll(fds, 3, client.pending() ? 0 : -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[2].revents) break;
      // Each ready side is read once per round and its bytes are written whole to the other side.
      // A read of zero or less, or a failed send, ends both directions.
      const bool ready[2] = {fds[0].revents || client.pending(), fds[1].revents != 0};
      for (int from = 0; from < 2 && open; ++from) {
        if (!ready[from]) continue;
        const ssize_t n = peers[from]->recv(buf, sizeof buf);
        open = n > 0 && peers[1 - from]->send(std::string_view(buf, static_cast<size_t>(n)));
      }
    }
    ::close(server.fd);
  }

  void acceptAll() {
    while (readable(listener)) {
      // A failed accept is skipped and the loop waits again.
      const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard lock(mu);
      // Threads are kept, never removed, so the destructor can join every one of them.
      relays.emplace_back([this, client] { serve(client); });
    }
  }
};

Tunnel::Tunnel(int targetPort, std::optional<Handshake> tls) : impl_(std::make_unique<Impl>()) {
  auto& t = *impl_;
  t.target = targetPort;
  if (tls) {
    // The same ServeHandshake as the fake service, so the proxy's certificate chains to the test
    // CA.
    t.tls = SSL_CTX_new(TLS_server_method());
    if (!t.tls || !ServeHandshake(*t.tls, *tls)) throw std::runtime_error("tunnel: TLS set-up failed");
  }
  if (::pipe2(t.stop, O_CLOEXEC) != 0) throw std::runtime_error("tunnel: pipe");
  t.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Bound to port 0. getsockname then reads back the port the kernel chose.
  sockaddr_in at = loopback(0);
  socklen_t len = sizeof at;
  if (t.listener < 0 || ::bind(t.listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
      ::listen(t.listener, 16) != 0 || ::getsockname(t.listener, reinterpret_cast<sockaddr*>(&at), &len) != 0)
    throw std::runtime_error("tunnel: cannot listen on 127.0.0.1");
  t.port = ntohs(at.sin_port);
  // The Impl outlives this thread, because the destructor joins it before impl_ is freed.
  t.acceptor = std::thread([&t] { t.acceptAll(); });
}

Tunnel::~Tunnel() {
  // One byte wakes every poll on the stop pipe. The acceptor exits, the relays leave their loops,
  // and all of them are joined before any socket is closed.
  auto& t = *impl_;
  (void)!::write(t.stop[1], "x", 1);
  t.acceptor.join();
  // relays is read without the lock because the acceptor, the only thread that adds to it, has
  // already been joined.
  for (auto& r : t.relays) r.join();
  ::close(t.listener);
  ::close(t.stop[0]);
  ::close(t.stop[1]);
  // SSL_CTX_free accepts null, which covers a plain-HTTP tunnel.
  SSL_CTX_free(t.tls);
}

std::string Tunnel::URL() const {
  return (impl_->tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(impl_->port);
}

std::vector<std::string> Tunnel::Connects() const {
  std::lock_guard lock(impl_->mu);
  return impl_->connects;
}

}  // namespace skyherd::fake
