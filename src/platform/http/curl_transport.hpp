#pragma once
// The transport over libcurl: one easy handle per exchange, the request sent exactly as built
// (libcurl adds only Host and Content-Length), TLS verification always on with the trust anchors
// of SSL_CERT_FILE and SSL_CERT_DIR when set, proxies from the environment as libcurl reads them.
// libcurl itself is loaded on the first exchange.
#include <cstddef>

#include "platform/http/http.hpp"

namespace skyherd::http {

// An answer body past `maxBody` bytes ends the exchange with an error.
class CurlTransport : public Transport {
 public:
  static constexpr std::size_t kMaxBody = std::size_t{256} << 20;

  explicit CurlTransport(std::size_t maxBody = kMaxBody) : maxBody_(maxBody) {}
  errors::Error RoundTrip(const Request& req, Response& resp) override;

 private:
  std::size_t maxBody_;
};

}  // namespace skyherd::http
