#pragma once
#include <openssl/types.h>

#include <string>

namespace skyherd::fake {

// The CA and server certificate of the fake service, made on first use. The server certificate
// names 127.0.0.1, localhost and *.skyherd.example in its subjectAltName.
// What a test server shows of itself in the TLS handshake.
enum class Handshake {
  Standard,        // TLS 1.2 or 1.3 and the server certificate
  Tls11Only,       // TLS 1.0 and 1.1 only, with RSA key exchange; a certificate of the same names
  CommonNameOnly,  // a certificate naming 127.0.0.1 only in its subject CN
};

struct TestCA {
  std::string dir, caFile, caKeyFile, certFile, keyFile;
  // A leaf for the server's key that names 127.0.0.1 only in its subject CN (no subjectAltName).
  std::string commonNameOnlyFile;
  static const TestCA& Get();

  struct Leaf {
    std::string certFile, keyFile;
  };
  // A leaf with the server certificate's names on an RSA key, for a server that offers only RSA
  // key exchange; made on first use (an RSA key takes a while).
  static const Leaf& RsaLeaf();

  TestCA();
  ~TestCA();
  TestCA(const TestCA&) = delete;
  TestCA& operator=(const TestCA&) = delete;
};

// Sets up a server's TLS context for the handshake; false when that fails.
bool ServeHandshake(SSL_CTX& ctx, Handshake handshake);

}  // namespace skyherd::fake
