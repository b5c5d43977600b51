#pragma once
// A web proxy on 127.0.0.1 for tests: every CONNECT it is asked for, whatever host it names, is
// tunnelled to one port of 127.0.0.1. With https_proxy pointing at it, the program reaches the
// fake service at an address fixed in its build (the script repository); the test CA's
// certificate names that host as well. Spoken to in plain HTTP, or in TLS with a handshake of
// the test CA's (an HTTPS proxy).
//
//   fake::Service svc;
//   fake::Tunnel proxy(svc.Port());
//   ... {"https_proxy", proxy.URL()} in the program's environment ...
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "fake/test_ca.hpp"

namespace skyherd::fake {

class Tunnel {
 public:
  explicit Tunnel(int targetPort, std::optional<Handshake> tls = std::nullopt);
  ~Tunnel();
  Tunnel(const Tunnel&) = delete;
  Tunnel& operator=(const Tunnel&) = delete;

  std::string URL() const;  // "http://127.0.0.1:<port>", or "https://..." with TLS
  // The "host:port" of every CONNECT received, in order.
  std::vector<std::string> Connects() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace skyherd::fake
