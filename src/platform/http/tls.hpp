#pragma once
// What every TLS connection of an exchange must meet, whether to the server or to an HTTPS proxy:
// TLS 1.2 or later, and a certificate that names the host it was reached at in its
// subjectAltName. A name in the subject's CN alone is never accepted, though libcurl would fall
// back to it. The name check needs OpenSSL under libcurl (libssl is opened on the first
// exchange, as libcurl is); with libcurl on any other TLS library no exchange is made at all.
// Included only by the transport.
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/curl_api.hpp"

namespace skyherd::http {

// The checks of one exchange: set up on its easy handle before it runs, and kept until it ends.
class PeerCheck {
 public:
  // Sets the minimum version and the name check on `h`, which will fetch `url`. Fails, and the
  // exchange must not run, when libcurl's TLS library is not the OpenSSL the check speaks to or
  // libcurl takes no part of the set-up.
  errors::Error Apply(const CurlApi& curl, CURL* h, std::string_view url);

  // Why the check refused a certificate ("the certificate of <host> ..."), empty when it
  // refused none: libcurl's own words for such a failure are vaguer.
  const std::string& refusal() const { return refusal_; }

  // Whether libcurl's TLS library, as libcurl names it ("OpenSSL/3.0.19"), is the one the check
  // speaks to: the OpenSSL release whose headers the program was built with, and libcurl's only
  // or selected library.
  static bool Supports(const char* sslVersion);

 private:
  friend struct PeerCheckAccess;
  // The hosts an exchange may reach by TLS at an IP address: the URL's and those of the HTTPS
  // proxies of the environment. libcurl sends no server name for an address, so the certificate
  // of such a connection is checked against these.
  std::vector<std::string> addresses_;
  std::string refusal_;
};

}  // namespace skyherd::http
