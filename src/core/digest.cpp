/*
 * Computes the SHA-256 digest through the crypto API loaded at run time and spells it in
 * lower-case hex; a failed load or digest gives an empty string.
 */
#include "core/digest.hpp"

#include "platform/crypto/crypto.hpp"

namespace skyherd::core {

std::string Sha256Hex(std::string_view content) {
  const crypto::CryptoApi* api = nullptr;
  if (crypto::LoadCrypto(api)) return {};
  const auto& c = *api;
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (c.Digest(content.data(), content.size(), md, &len, c.sha256(), nullptr) != 1) return {};
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    // High nibble first, so byte 0xa5 becomes "a5".
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

}  // namespace skyherd::core
