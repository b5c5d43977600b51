// The test CA and the server certificate, made once per process with OpenSSL and written as
// PEM files into a temporary directory that is removed at exit.
#include "fake/test_ca.hpp"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "fake/fake_service.hpp"

namespace skyherd::fake {
namespace {

// Turns a failed OpenSSL step into an exception that names the step.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test CA: ") + what);
}

EVP_PKEY* newKey() {
  // P-256 keys serve the CA and the standard leaves; only the separate RSA leaf needs the slower
  // RSA generation.
  EVP_PKEY* k = EVP_EC_gen("P-256");
  check(k != nullptr, "key generation");
  return k;
}

EVP_PKEY* newRsaKey() {
  EVP_PKEY* k = EVP_RSA_gen(2048);
  check(k != nullptr, "RSA key generation");
  return k;
}

// What a leaf certificate names besides its subject CN.
enum class Names { AltNames, CommonNameOnly };

// The extension is built against ctx, which already names the issuer and the subject, so values
// such as "hash" and "keyid:always" can be worked out. The local copy is freed after it is added.
void addExt(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `key`, signed by the issuer (or self-signed when issuer is null).
X509* newCert(EVP_PKEY* key, const char* cn, long serial, X509* issuer, EVP_PKEY* issuerKey,
              Names names = Names::AltNames) {
  X509* x = X509_new();
  // Version value 2 means an X.509 v3 certificate, which the extensions below require.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
  // Backdating notBefore by an hour keeps the certificate valid on a clock that runs slightly
  // behind. notAfter is 30 days ahead.
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 30L * 24 * 3600);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  // With no issuer the certificate is self-signed: its issuer name is its own subject.
  X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // When self-signing, the issuer in the context is x itself, so the key identifiers are taken
  // from the right certificate.
  X509V3_set_ctx(&ctx, issuer ? issuer : x, x, nullptr, nullptr, 0);
  addExt(x, &ctx, NID_subject_key_identifier, "hash");
  if (!issuer) {
    addExt(x, &ctx, NID_basic_constraints, "critical,CA:TRUE");
    addExt(x, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    // keyid:always copies the CA's subject key identifier into the leaf; every certificate made
    // here gets one above.
    addExt(x, &ctx, NID_authority_key_identifier, "keyid:always");
    addExt(x, &ctx, NID_basic_constraints, "critical,CA:FALSE");
    addExt(x, &ctx, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExt(x, &ctx, NID_ext_key_usage, "serverAuth");
    // The hosts of the program's own build (the script repository) as well, for the fake
    // service reached at them through fake::Tunnel.
    if (names == Names::AltNames)
      addExt(x, &ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost,DNS:*.skyherd.example");
  }
  // Signed with SHA-256, by the issuer's key or, when self-signed, by the certificate's own key.
  check(X509_sign(x, issuer ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return x;
}

// Written without a cipher or passphrase, so the server and readPem load it without a password.
bool writeKey(FILE* f, EVP_PKEY* key) {
  return PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

// read is one of OpenSSL's PEM_read functions. The file is closed before the result is checked.
template <class T>
T* readPem(const std::string& path, T* (*read)(FILE*, T**, pem_password_cb*, void*)) {
  FILE* f = std::fopen(path.c_str(), "r");
  check(f != nullptr, "cannot read a PEM file");
  T* v = read(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  check(v != nullptr, "PEM input");
  return v;
}

// write reports whether its PEM output succeeded, and the file is closed before that result is
// checked.
template <class F>
void writePem(const std::string& path, F write) {
  FILE* f = std::fopen(path.c_str(), "w");
  check(f != nullptr, "cannot write a PEM file");
  bool ok = write(f);
  std::fclose(f);
  check(ok, "PEM output");
}

}  // namespace

TestCA::TestCA() {
  // mkdtemp replaces the XXXXXX in place, so dirTemplate then holds the real directory name.
  char dirTemplate[] = "/tmp/skyherd-test-ca-XXXXXX";
  check(mkdtemp(dirTemplate) != nullptr, "temporary directory");
  dir = dirTemplate;
  caFile = dir + "/ca.pem";
  certFile = dir + "/server.pem";
  keyFile = dir + "/server-key.pem";

  // The standard and CN-only leaves share one key, so a single keyFile serves both. Serials 1 to 3
  // here and 4 for the RSA leaf keep every certificate from this CA distinct.
  EVP_PKEY* caKey = newKey();
  X509* ca = newCert(caKey, "skyherd test CA", 1, nullptr, nullptr);
  EVP_PKEY* key = newKey();
  X509* cert = newCert(key, "127.0.0.1", 2, ca, caKey);
  X509* cnOnly = newCert(key, "127.0.0.1", 3, ca, caKey, Names::CommonNameOnly);
  commonNameOnlyFile = dir + "/server-cn-only.pem";
  caKeyFile = dir + "/ca-key.pem";
  writePem(caFile, [&](FILE* f) { return PEM_write_X509(f, ca) == 1; });
  // The CA key is written as well, so RsaLeaf can sign a later certificate by reading it back.
  writePem(caKeyFile, [&](FILE* f) { return writeKey(f, caKey); });
  writePem(certFile, [&](FILE* f) { return PEM_write_X509(f, cert) == 1; });
  writePem(commonNameOnlyFile, [&](FILE* f) { return PEM_write_X509(f, cnOnly) == 1; });
  writePem(keyFile, [&](FILE* f) { return writeKey(f, key); });
  // Once written to files, the OpenSSL objects are no longer needed and are freed.
  X509_free(cnOnly);
  X509_free(cert);
  EVP_PKEY_free(key);
  X509_free(ca);
  EVP_PKEY_free(caKey);
}

// The error_code overload reports failure through ec instead of throwing, and that error is
// ignored.
TestCA::~TestCA() {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// A function-local static: it is made on the first call, with initialisation safe across threads,
// and destroyed at exit, which removes the directory.
const TestCA& TestCA::Get() {
  static TestCA ca;
  return ca;
}

const TestCA::Leaf& TestCA::RsaLeaf() {
  // Runs once, on the first call. It reads the CA and its key back from their PEM files, because
  // TestCA keeps only paths.
  static const Leaf leaf = [] {
    const TestCA& ca = Get();
    Leaf l{ca.dir + "/server-rsa.pem", ca.dir + "/server-rsa-key.pem"};
    X509* issuer = readPem(ca.caFile, PEM_read_X509);
    EVP_PKEY* issuerKey = readPem(ca.caKeyFile, PEM_read_PrivateKey);
    EVP_PKEY* key = newRsaKey();
    X509* cert = newCert(key, "127.0.0.1", 4, issuer, issuerKey);
    writePem(l.certFile, [&](FILE* f) { return PEM_write_X509(f, cert) == 1; });
    writePem(l.keyFile, [&](FILE* f) { return writeKey(f, key); });
    X509_free(cert);
    EVP_PKEY_free(key);
    EVP_PKEY_free(issuerKey);
    X509_free(issuer);
    return l;
  }();
  return leaf;
}

// Standard uses the EC leaf with subjectAltName. CommonNameOnly swaps only the certificate, since
// that leaf shares the key. Tls11Only swaps both for the RSA leaf.
bool ServeHandshake(SSL_CTX& ctx, Handshake handshake) {
  const TestCA& ca = TestCA::Get();
  std::string cert = ca.certFile, key = ca.keyFile;
  if (handshake == Handshake::CommonNameOnly) cert = ca.commonNameOnlyFile;
  // @SECLEVEL=0 lowers the context's security level so that OpenSSL accepts TLS 1.0 and 1.1 with
  // this SHA-1 suite.
  if (handshake == Handshake::Tls11Only) {
    cert = TestCA::RsaLeaf().certFile;
    key = TestCA::RsaLeaf().keyFile;
    // RSA key exchange: no signature, so nothing that the client's security level forbids.
    if (SSL_CTX_set_min_proto_version(&ctx, TLS1_VERSION) != 1 ||
        SSL_CTX_set_max_proto_version(&ctx, TLS1_1_VERSION) != 1 ||
        SSL_CTX_set_cipher_list(&ctx, "AES128-SHA:@SECLEVEL=0") != 1)
      return false;
  }
  // Loading the key fails when it does not match the certificate, and then false is returned.
  return SSL_CTX_use_certificate_chain_file(&ctx, cert.c_str()) == 1 &&
         SSL_CTX_use_PrivateKey_file(&ctx, key.c_str(), SSL_FILETYPE_PEM) == 1;
}

const std::string& TestCAFile() { return TestCA::Get().caFile; }

// The variables are changed for this process and for the programs it starts afterwards.
void TrustTestCA() {
  setenv("SSL_CERT_FILE", TestCAFile().c_str(), 1);
  unsetenv("SSL_CERT_DIR");
}

}  // namespace skyherd::fake
