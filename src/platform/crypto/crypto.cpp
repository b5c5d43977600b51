/*
 * Opens libcrypto under the soname that matches the OpenSSL headers the build used, and resolves
 * the ten functions that CryptoApi holds. LoadCrypto hands out the table through dl::LoadOnce, so
 * the library is opened at most once per process.
 */
#include "platform/crypto/crypto.hpp"

#include <openssl/opensslv.h>

#include "platform/dl/dl.hpp"

namespace skyherd::crypto {
namespace {

// The shared library of the OpenSSL release whose headers the program was built with.
#define SKYHERD_STR2(x) #x
// The two-level macro expands OPENSSL_VERSION_MAJOR before turning it into a string; with major
// version 3, kLibrary is "libcrypto.so.3".
#define SKYHERD_STR(x) SKYHERD_STR2(x)
constexpr const char* kLibrary = "libcrypto.so." SKYHERD_STR(OPENSSL_VERSION_MAJOR);

using dl::Resolve;

bool resolveAll(void* lib, CryptoApi& api) {
  // The && chain stops at the first missing symbol, so dlerror names that symbol and dl::Open
  // closes the library again.
  return Resolve(lib, "EVP_Digest", api.Digest) && Resolve(lib, "EVP_sha256", api.sha256) && Resolve(lib, "PKCS5_PBKDF2_HMAC", api.PBKDF2_HMAC) &&
         Resolve(lib, "EVP_aes_256_gcm", api.aes_256_gcm) && Resolve(lib, "EVP_CIPHER_CTX_new", api.CIPHER_CTX_new) &&
         Resolve(lib, "EVP_CIPHER_CTX_free", api.CIPHER_CTX_free) &&
         Resolve(lib, "EVP_CIPHER_CTX_ctrl", api.CIPHER_CTX_ctrl) &&
         Resolve(lib, "EVP_CipherInit_ex", api.CipherInit_ex) && Resolve(lib, "EVP_CipherUpdate", api.CipherUpdate) &&
         Resolve(lib, "EVP_CipherFinal_ex", api.CipherFinal_ex);
}

errors::Error openCrypto(CryptoApi& api) { return dl::Open(kLibrary, "libcrypto", resolveAll, api); }

}  // namespace

errors::Error LoadCrypto(const CryptoApi*& api) { return dl::LoadOnce<CryptoApi, openCrypto>(api); }

}  // namespace skyherd::crypto
