#pragma once
// The two encryption providers.
#include "core/encryption.hpp"

namespace skyherd::core {

// AES-256-GCM under a PBKDF2-HMAC-SHA-256 key (salt "vrom", 4096 rounds), a fixed 12-byte
// nonce and a 16-byte tag after the ciphertext.
class AES256Provider : public EncryptionProvider {
 public:
  errors::Error Decrypt(std::string_view password, std::string_view ciphertext, std::string& plaintext) const override;
  errors::Error DecryptString(std::string_view password, std::string_view ciphered, std::string& plain) const override;
  errors::Error Encrypt(std::string_view password, std::string_view plaintext, std::string& ciphertext) const override;
  errors::Error EncryptString(std::string_view password, std::string_view plain, std::string& ciphered) const override;
  std::string Name() const override { return "aes256"; }
};

// Leaves every value as it is.
class PlaintextProvider : public EncryptionProvider {
 public:
  errors::Error Decrypt(std::string_view, std::string_view ciphertext, std::string& plaintext) const override;
  errors::Error DecryptString(std::string_view, std::string_view ciphered, std::string& plain) const override;
  errors::Error Encrypt(std::string_view, std::string_view plaintext, std::string& ciphertext) const override;
  errors::Error EncryptString(std::string_view, std::string_view plain, std::string& ciphered) const override;
  std::string Name() const override { return "plaintext"; }
};

}  // namespace skyherd::core
