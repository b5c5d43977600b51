/*
 * Builds cipher providers by name and keeps one process-wide provider behind a mutex.
 * SelectEncryptionProvider builds the provider before it takes the lock, so an unknown name leaves
 * the current one in place. CurrentEncryptionProvider installs AES-256 on first use. It hands out
 * shared ownership, so a caller's provider stays alive after another is selected.
 */
#include "core/encryption.hpp"

#include <mutex>

#include "core/ciphers.hpp"

namespace skyherd::core {
namespace {

struct Selected {
  std::mutex mu;
  std::shared_ptr<const EncryptionProvider> provider;
};

Selected& selected() {
  // A function-local static, built on the first call, so no caller sees it uninitialised.
  static Selected s;
  return s;
}

}  // namespace

errors::Error NewEncryptionProvider(std::string_view name, std::shared_ptr<const EncryptionProvider>& out) {
  if (name == "aes256") {
    out = std::make_shared<AES256Provider>();
  } else if (name == "plaintext") {
    out = std::make_shared<PlaintextProvider>();
  } else {
    return errors::New("unknown encryption provider: " + std::string(name));
  }
  return {};
}

errors::Error SelectEncryptionProvider(std::string_view name) {
  std::shared_ptr<const EncryptionProvider> provider;
  if (auto err = NewEncryptionProvider(name, provider)) return err;
  std::lock_guard lock(selected().mu);
  selected().provider = std::move(provider);
  return {};
}

std::shared_ptr<const EncryptionProvider> CurrentEncryptionProvider() {
  auto& s = selected();
  std::lock_guard lock(s.mu);
  if (!s.provider) s.provider = std::make_shared<AES256Provider>();
  return s.provider;
}

}  // namespace skyherd::core
