/*
 * Implements an AES-256-GCM provider over the loaded crypto API, plus a provider that passes
 * values through. Each call derives the key from the password with PBKDF2-HMAC-SHA-256, using a
 * constant salt and round count, then runs GCM with the constant nonce. The sealed form is the
 * ciphertext followed by the 16-byte tag, and the String variants add lowercase hex on top.
 */
#include "core/ciphers.hpp"

#include <array>
#include <memory>

#include "platform/crypto/crypto.hpp"

namespace skyherd::core {
namespace {

// 32 bytes is the AES-256 key size; the tag is GCM's full 16 bytes.
constexpr int kKeyLen = 32;
constexpr int kTagLen = 16;
constexpr int kRounds = 4096;
constexpr std::string_view kSalt = "vrom";
constexpr std::array<unsigned char, 12> kNonce = {0x7a, 0x19, 0xf3, 0xc2, 0xb8, 0x5e,
                                                  0x40, 0x6d, 0x91, 0xac, 0x2e, 0x57};

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

errors::Error deriveKey(const crypto::CryptoApi& c, std::string_view password,
                        std::array<unsigned char, kKeyLen>& key) {
  // Anything but 1 from the API is a failure; the same password always yields the same key.
  if (c.PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), bytes(kSalt), static_cast<int>(kSalt.size()),
                    kRounds, c.sha256(), kKeyLen, key.data()) != 1)
    return errors::New("key derivation failed");
  return {};
}

// Seals (encrypt) or opens (decrypt) a value; an opened value must carry a matching tag.
errors::Error runGcm(bool encrypt, std::string_view password, std::string_view in, std::string& out) {
  const crypto::CryptoApi* api = nullptr;
  if (auto err = crypto::LoadCrypto(api)) return err;
  const auto& c = *api;
  std::array<unsigned char, kKeyLen> key;
  if (auto err = deriveKey(c, password, key)) return err;
  // Input shorter than a tag cannot be sealed data, e.g. an empty or 15-byte value fails here
  // before any cipher call.
  if (!encrypt && in.size() < kTagLen) return errors::New("message authentication failed");
  // When opening, the last 16 bytes are the tag, e.g. a 28-byte input leaves a 12-byte body.
  std::string_view body = encrypt ? in : in.substr(0, in.size() - kTagLen);
  CipherCtx ctx(c.CIPHER_CTX_new(), c.CIPHER_CTX_free);
  auto failed = [] { return errors::New("cipher failure"); };
  if (!ctx || c.CipherInit_ex(ctx.get(), c.aes_256_gcm(), nullptr, key.data(), kNonce.data(), encrypt ? 1 : 0) != 1)
    return failed();
  // GCM produces as many output bytes as input bytes, so the result is sized to the body.
  std::string result(body.size(), '\0');
  int len = 0;
  // Skipped for an empty body: sealing "" then gives just the 16-byte tag.
  if (!body.empty() && c.CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(result.data()), &len, bytes(body),
                                        static_cast<int>(body.size())) != 1)
    return failed();
  if (!encrypt) {
    std::string tag(in.substr(in.size() - kTagLen));
    // The expected tag has to be set before the final call, which checks it.
    if (c.CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1) return failed();
  }
  int tail = 0;
  unsigned char scratch[32];
  // When opening, a failed final step means the tag did not match, e.g. a wrong password or
  // altered bytes.
  if (c.CipherFinal_ex(ctx.get(), scratch, &tail) != 1)
    return encrypt ? failed() : errors::New("message authentication failed");
  if (encrypt) {
    std::array<char, kTagLen> tag;
    if (c.CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()) != 1) return failed();
    // The tag goes after the ciphertext: 12 plaintext bytes give 28 bytes, or 56 hex characters.
    result.append(tag.data(), tag.size());
  }
  out = std::move(result);
  return {};
}

// High nibble first, then low: byte 0xA3 becomes "a3".
std::string toHex(std::string_view data) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (unsigned char c : data) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Accepts both letter cases and returns -1 for any other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

errors::Error fromHex(std::string_view text, std::string& out) {
  if (text.size() % 2) return errors::New("odd length hexadecimal text");
  std::string result;
  result.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return errors::New("invalid byte in hexadecimal text");
    // "a3" gives 10*16+3 = 163.
    result += static_cast<char>(hi * 16 + lo);
  }
  // out is written only on success.
  out = std::move(result);
  return {};
}

}  // namespace

errors::Error AES256Provider::Decrypt(std::string_view password, std::string_view ciphertext,
                                      std::string& plaintext) const {
  return runGcm(false, password, ciphertext, plaintext);
}

errors::Error AES256Provider::DecryptString(std::string_view password, std::string_view ciphered,
                                            std::string& plain) const {
  std::string raw;
  // Bad hex is reported before any key derivation.
  if (auto err = fromHex(ciphered, raw)) return err;
  return Decrypt(password, raw, plain);
}

errors::Error AES256Provider::Encrypt(std::string_view password, std::string_view plaintext,
                                      std::string& ciphertext) const {
  return runGcm(true, password, plaintext, ciphertext);
}

errors::Error AES256Provider::EncryptString(std::string_view password, std::string_view plain,
                                            std::string& ciphered) const {
  std::string raw;
  if (auto err = Encrypt(password, plain, raw)) return err;
  ciphered = toHex(raw);
  return {};
}

// The password is ignored in all four methods; each output is a copy of its input.
errors::Error PlaintextProvider::Decrypt(std::string_view, std::string_view ciphertext, std::string& plaintext) const {
  plaintext = ciphertext;
  return {};
}

errors::Error PlaintextProvider::DecryptString(std::string_view, std::string_view ciphered, std::string& plain) const {
  plain = ciphered;
  return {};
}

errors::Error PlaintextProvider::Encrypt(std::string_view, std::string_view plaintext, std::string& ciphertext) const {
  ciphertext = plaintext;
  return {};
}

errors::Error PlaintextProvider::EncryptString(std::string_view, std::string_view plain, std::string& ciphered) const {
  ciphered = plain;
  return {};
}

}  // namespace skyherd::core
