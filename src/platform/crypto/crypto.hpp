#pragma once
// libcrypto, opened on the first call that needs it instead of at start-up, so that commands
// which neither seal secrets nor check digests do not pay for loading it. The OpenSSL headers
// serve for types and constants only: every call goes through the table below. Included only by
// the few .cpp files that use libcrypto.
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "platform/errors/error.hpp"

namespace skyherd::crypto {

struct CryptoApi {
  decltype(&::EVP_Digest) Digest;
  decltype(&::EVP_sha256) sha256;
  decltype(&::PKCS5_PBKDF2_HMAC) PBKDF2_HMAC;
  decltype(&::EVP_aes_256_gcm) aes_256_gcm;
  decltype(&::EVP_CIPHER_CTX_new) CIPHER_CTX_new;
  decltype(&::EVP_CIPHER_CTX_free) CIPHER_CTX_free;
  decltype(&::EVP_CIPHER_CTX_ctrl) CIPHER_CTX_ctrl;
  decltype(&::EVP_CipherInit_ex) CipherInit_ex;
  decltype(&::EVP_CipherUpdate) CipherUpdate;
  decltype(&::EVP_CipherFinal_ex) CipherFinal_ex;
};

// The functions of libcrypto, opened on the first call, once per process and safe from any
// thread; every call gives the first call's result. The only way to the table: `api` points at
// it on success and is null with the error ("cannot load libcrypto: <reason>").
errors::Error LoadCrypto(const CryptoApi*& api);

}  // namespace skyherd::crypto
