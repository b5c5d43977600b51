#include "platform/http/tls.hpp"

#include <arpa/inet.h>
#include <openssl/opensslv.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdlib>

#include "platform/dl/dl.hpp"
#include "platform/http/http.hpp"
#include "platform/http/url.hpp"

namespace skyherd::http {

// The functions of libssl (and, found through it, of the libcrypto it depends on) that the check
// calls: the same libraries libcurl runs on, already in the process once libcurl is.
struct SslApi {
  decltype(&::SSL_CTX_ctrl) CTX_ctrl;
  decltype(&::SSL_CTX_set_cert_verify_callback) CTX_set_cert_verify_callback;
  decltype(&::SSL_get_servername) get_servername;
  decltype(&::SSL_get_ex_data_X509_STORE_CTX_idx) get_ex_data_X509_STORE_CTX_idx;
  decltype(&::X509_verify_cert) verify_cert;
  decltype(&::X509_STORE_CTX_get_ex_data) STORE_CTX_get_ex_data;
  decltype(&::X509_STORE_CTX_get0_cert) STORE_CTX_get0_cert;
  decltype(&::X509_STORE_CTX_set_error) STORE_CTX_set_error;
  decltype(&::X509_get_ext_by_NID) get_ext_by_NID;
  decltype(&::X509_check_host) check_host;
  decltype(&::X509_check_ip_asc) check_ip_asc;
};

struct PeerCheckAccess {
  static std::vector<std::string>& addresses(PeerCheck& c) { return c.addresses_; }
  static std::string& refusal(PeerCheck& c) { return c.refusal_; }
};

namespace {

#define SKYHERD_STR2(x) #x
#define SKYHERD_STR(x) SKYHERD_STR2(x)
constexpr const char* kLibrary = "libssl.so." SKYHERD_STR(OPENSSL_VERSION_MAJOR);
constexpr std::string_view kOpenSSL = "OpenSSL/" SKYHERD_STR(OPENSSL_VERSION_MAJOR) ".";

using dl::Resolve;

bool resolveAll(void* lib, SslApi& api) {
  return Resolve(lib, "SSL_CTX_ctrl", api.CTX_ctrl) &&
         Resolve(lib, "SSL_CTX_set_cert_verify_callback", api.CTX_set_cert_verify_callback) &&
         Resolve(lib, "SSL_get_servername", api.get_servername) &&
         Resolve(lib, "SSL_get_ex_data_X509_STORE_CTX_idx", api.get_ex_data_X509_STORE_CTX_idx) &&
         Resolve(lib, "X509_verify_cert", api.verify_cert) &&
         Resolve(lib, "X509_STORE_CTX_get_ex_data", api.STORE_CTX_get_ex_data) &&
         Resolve(lib, "X509_STORE_CTX_get0_cert", api.STORE_CTX_get0_cert) &&
         Resolve(lib, "X509_STORE_CTX_set_error", api.STORE_CTX_set_error) &&
         Resolve(lib, "X509_get_ext_by_NID", api.get_ext_by_NID) && Resolve(lib, "X509_check_host", api.check_host) &&
         Resolve(lib, "X509_check_ip_asc", api.check_ip_asc);
}

// libssl, once libcurl is known to run on it: handing libcurl's TLS contexts to any other
// library would be undefined.
errors::Error openSsl(SslApi& api) {
  const CurlApi* curl = nullptr;
  if (auto err = LoadCurl(curl)) return err;
  const curl_version_info_data* info = curl->version_info(CURLVERSION_NOW);
  const char* tls = info ? info->ssl_version : nullptr;
  if (!PeerCheck::Supports(tls))
    return errors::New("cannot check the names in server certificates: libcurl runs on " +
                       std::string(tls && *tls ? tls : "no TLS library") + ", not on " +
                       std::string(kOpenSSL.substr(0, kOpenSSL.size() - 1)) +
                       "; no connection is made without that check");
  return dl::Open(kLibrary, "libssl", resolveAll, api);
}

errors::Error loadSsl(const SslApi*& api) { return dl::LoadOnce<SslApi, openSsl>(api); }

// The check of a connection's certificate chain, in place of OpenSSL's own call: the chain as
// OpenSSL verifies it, then the leaf's subjectAltName against the host. The host is the server
// name libcurl sent, which it sends for every host name (the server's or the proxy's, whichever
// this connection reaches); without one the host is an IP address, one of the exchange's.
int verifyChain(X509_STORE_CTX* store, void* arg) {
  const SslApi* ssl = nullptr;
  if (loadSsl(ssl)) return 0;
  if (ssl->verify_cert(store) <= 0) return 0;
  auto& check = *static_cast<PeerCheck*>(arg);
  X509* leaf = ssl->STORE_CTX_get0_cert(store);
  auto* conn = static_cast<SSL*>(ssl->STORE_CTX_get_ex_data(store, ssl->get_ex_data_X509_STORE_CTX_idx()));
  const char* name = conn ? ssl->get_servername(conn, TLSEXT_NAMETYPE_host_name) : nullptr;
  std::string host;
  bool named = false;
  if (name && *name) {
    host = name;
    named = ssl->check_host(leaf, name, 0,
                            X509_CHECK_FLAG_NEVER_CHECK_SUBJECT | X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
  } else {
    for (const auto& address : PeerCheckAccess::addresses(check)) {
      host += (host.empty() ? "" : " or ") + address;
      named = named || ssl->check_ip_asc(leaf, address.c_str(), 0) == 1;
    }
  }
  if (named) return 1;
  PeerCheckAccess::refusal(check) =
      ssl->get_ext_by_NID(leaf, NID_subject_alt_name, -1) < 0
          ? "the certificate presented for " + host +
                " has no subjectAltName (a host named only in the subject CN is not accepted)"
          : "the certificate presented for " + host + " does not name it in its subjectAltName";
  ssl->STORE_CTX_set_error(store, name ? X509_V_ERR_HOSTNAME_MISMATCH : X509_V_ERR_IP_ADDRESS_MISMATCH);
  return 0;
}

// Called by libcurl for every TLS connection it sets up, before the handshake.
CURLcode onSslContext(CURL*, void* sslCtx, void* arg) {
  const SslApi* ssl = nullptr;
  if (loadSsl(ssl)) return CURLE_SSL_CONNECT_ERROR;
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  if (ssl->CTX_ctrl(ctx, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr) != 1)
    return CURLE_SSL_CONNECT_ERROR;
  ssl->CTX_set_cert_verify_callback(ctx, verifyChain, arg);
  return CURLE_OK;
}

// The host of an HTTPS URL when it is an IP address, as OpenSSL reads one (IPv6 without its
// brackets); empty for anything else.
std::string addressOf(std::string_view url) {
  URL u;
  if (ParseURL(url, u) || u.scheme != "https") return {};
  std::string host = u.host;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  unsigned char bytes[16];
  const bool address = inet_pton(AF_INET, host.c_str(), bytes) == 1 || inet_pton(AF_INET6, host.c_str(), bytes) == 1;
  return address ? host : std::string();
}

}  // namespace

bool PeerCheck::Supports(const char* sslVersion) {
  return sslVersion && std::string_view(sslVersion).starts_with(kOpenSSL);
}

errors::Error PeerCheck::Apply(const CurlApi& curl, CURL* h, std::string_view url) {
  const SslApi* ssl = nullptr;
  if (auto err = loadSsl(ssl)) return err;
  addresses_.clear();
  refusal_.clear();
  addresses_.push_back(addressOf(url));
  for (const char* name : kProxyVariables)
    if (const char* value = std::getenv(name)) addresses_.push_back(addressOf(value));
  std::sort(addresses_.begin(), addresses_.end());
  addresses_.erase(std::unique(addresses_.begin(), addresses_.end()), addresses_.end());
  std::erase(addresses_, std::string());
  if (curl.easy_setopt(h, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2) != CURLE_OK ||
      curl.easy_setopt(h, CURLOPT_PROXY_SSLVERSION, CURL_SSLVERSION_TLSv1_2) != CURLE_OK ||
      curl.easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, onSslContext) != CURLE_OK ||
      curl.easy_setopt(h, CURLOPT_SSL_CTX_DATA, this) != CURLE_OK)
    return errors::New("cannot check the names in server certificates: libcurl refuses the TLS set-up");
  return {};
}

}  // namespace skyherd::http
