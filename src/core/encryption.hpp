#pragma once
// Value ciphers of the legacy credential store, selected by name.
#include <memory>
#include <string>
#include <string_view>

#include "platform/errors/error.hpp"

namespace skyherd::core {

// Bytes are held in std::string.
class EncryptionProvider {
 public:
  virtual ~EncryptionProvider() = default;
  virtual errors::Error Decrypt(std::string_view password, std::string_view ciphertext,
                                std::string& plaintext) const = 0;
  // Decodes lower- or upper-case hexadecimal text, then deciphers it.
  virtual errors::Error DecryptString(std::string_view password, std::string_view ciphered,
                                      std::string& plain) const = 0;
  virtual errors::Error Encrypt(std::string_view password, std::string_view plaintext,
                                std::string& ciphertext) const = 0;
  // Enciphers and writes the result as lower-case hexadecimal.
  virtual errors::Error EncryptString(std::string_view password, std::string_view plain,
                                      std::string& ciphered) const = 0;
  virtual std::string Name() const = 0;
};

// "aes256" or "plaintext", exactly; any other name fails with
// "unknown encryption provider: <name>".
errors::Error NewEncryptionProvider(std::string_view name, std::shared_ptr<const EncryptionProvider>& out);

// Makes the named provider the process-wide one; on failure the current one stays.
errors::Error SelectEncryptionProvider(std::string_view name);
// The process-wide provider; "aes256" until another is selected.
std::shared_ptr<const EncryptionProvider> CurrentEncryptionProvider();

}  // namespace skyherd::core
