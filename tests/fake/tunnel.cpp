#include "fake/tunnel.hpp"

#include <arpa/inet.h>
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

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

bool sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

struct Tunnel::Impl {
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
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0)
      if (errno != EINTR) return false;
    return !fds[1].revents;
  }

  // Reads the CONNECT request, answers it and passes bytes both ways until one side ends.
  void relay(int client) {
    std::string head;
    char buf[16384];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192) {
      const ssize_t n = readable(client) ? ::recv(client, buf, sizeof buf, 0) : -1;
      if (n <= 0) return (void)::close(client);
      head.append(buf, static_cast<size_t>(n));
    }
    const auto end = head.find("\r\n\r\n");
    if (end == std::string::npos || head.rfind("CONNECT ", 0) != 0) {
      sendAll(client, "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
      return (void)::close(client);
    }
    {
      std::lock_guard lock(mu);
      connects.push_back(head.substr(8, head.find(' ', 8) - 8));
    }
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in to = loopback(target);
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 ||
        !sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n") ||
        !sendAll(server, std::string_view(head).substr(end + 4))) {
      if (server >= 0) ::close(server);
      return (void)::close(client);
    }
    pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stop[0], POLLIN, 0}};
    for (bool open = true; open;) {
      if (::poll(fds, 3, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[2].revents) break;
      for (int from = 0; from < 2 && open; ++from) {
        if (!fds[from].revents) continue;
        const ssize_t n = ::recv(fds[from].fd, buf, sizeof buf, 0);
        open = n > 0 && sendAll(fds[1 - from].fd, std::string_view(buf, static_cast<size_t>(n)));
      }
    }
    ::close(server);
    ::close(client);
  }

  void acceptAll() {
    while (readable(listener)) {
      const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard lock(mu);
      relays.emplace_back([this, client] { relay(client); });
    }
  }
};

Tunnel::Tunnel(int targetPort) : impl_(std::make_unique<Impl>()) {
  auto& t = *impl_;
  t.target = targetPort;
  if (::pipe2(t.stop, O_CLOEXEC) != 0) throw std::runtime_error("tunnel: pipe");
  t.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at = loopback(0);
  socklen_t len = sizeof at;
  if (t.listener < 0 || ::bind(t.listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
      ::listen(t.listener, 16) != 0 || ::getsockname(t.listener, reinterpret_cast<sockaddr*>(&at), &len) != 0)
    throw std::runtime_error("tunnel: cannot listen on 127.0.0.1");
  t.port = ntohs(at.sin_port);
  t.acceptor = std::thread([&t] { t.acceptAll(); });
}

Tunnel::~Tunnel() {
  auto& t = *impl_;
  (void)!::write(t.stop[1], "x", 1);
  t.acceptor.join();
  for (auto& r : t.relays) r.join();
  ::close(t.listener);
  ::close(t.stop[0]);
  ::close(t.stop[1]);
}

std::string Tunnel::URL() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::vector<std::string> Tunnel::Connects() const {
  std::lock_guard lock(impl_->mu);
  return impl_->connects;
}

}  // namespace skyherd::fake
