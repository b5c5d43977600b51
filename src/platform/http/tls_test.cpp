#include "platform/http/tls.hpp"

#include <gtest/gtest.h>

#include <openssl/opensslv.h>

namespace skyherd::http {
namespace {

// The check hands libcurl's TLS contexts to libssl: only when libcurl runs on that very OpenSSL.
TEST(PeerCheckTest, OnlyTheOpenSSLOfTheBuildIsSpokenTo) {
  static_assert(OPENSSL_VERSION_MAJOR == 3, "the table below names OpenSSL 3 as the build's");
  const struct {
    const char* sslVersion;
    bool supported;
  } cases[] = {
      {"OpenSSL/3.0.19", true},
      {"OpenSSL/3.2.1", true},
      {"OpenSSL/1.1.1w", false},
      {"OpenSSL/30.0.0", false},
      {"GnuTLS/3.7.9", false},
      {"NSS/3.87.1", false},
      {"wolfSSL/5.5.4", false},
      {"mbedTLS/3.3.0", false},
      {"LibreSSL/3.8.2", false},
      {"BoringSSL", false},
      {"(OpenSSL/3.0.19) GnuTLS/3.7.9", false},  // a build of several, another one selected
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PeerCheck::Supports(c.sslVersion), c.supported) << (c.sslVersion ? c.sslVersion : "(none)");
}

// libcurl's other Debian builds, where installed: the program would refuse to connect with them.
TEST(PeerCheckTest, LibcurlOnAnotherTlsLibraryIsNotSpokenTo) {
  int found = 0;
  for (const char* file : {"libcurl-gnutls.so.4", "libcurl-nss.so.4"}) {
    CurlApi other{};
    if (OpenCurl(file, other)) continue;
    ++found;
    const char* tls = other.version_info(CURLVERSION_NOW)->ssl_version;
    EXPECT_FALSE(PeerCheck::Supports(tls)) << file << ": " << tls;
  }
  const CurlApi* curl = nullptr;
  ASSERT_FALSE(LoadCurl(curl));
  EXPECT_TRUE(PeerCheck::Supports(curl->version_info(CURLVERSION_NOW)->ssl_version));
  if (!found) GTEST_SKIP() << "no libcurl on another TLS library here";
}

}  // namespace
}  // namespace skyherd::http
