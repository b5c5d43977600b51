#pragma once
// The transport over libcurl: one easy handle per exchange, the request sent exactly as built
// (libcurl adds only Host and Content-Length), TLS verification always on with the trust anchors
// of SSL_CERT_FILE and SSL_CERT_DIR when set, proxies from the environment as libcurl reads them.
// libcurl itself is loaded on the first exchange.
#include "platform/http/http.hpp"

namespace skyherd::http {

class CurlTransport : public Transport {
 public:
  errors::Error RoundTrip(const Request& req, Response& resp) override;
};

}  // namespace skyherd::http
