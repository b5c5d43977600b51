#pragma once
// The legacy layout of credentials.json: under "credentials", one object per module mapping
// credential ids to records whose "secure" members are ciphered under a master password,
// "contexts" mapping module names to their context credential id, and "master" holding the
// check value ("artifact") of the master password. The layout is only read; the one change
// ever made to it is the removal of a module's context entry.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/appdir.hpp"
#include "core/config_store.hpp"
#include "core/encryption.hpp"
#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::core {

inline constexpr std::string_view MasterPasswordFileName = "master_password";
inline constexpr const char* MasterPasswordFileEnv = "NRVL_CLI_MASTER_PASSWORD_FILE";

// The text that the master-password check enciphers under the candidate password.
inline constexpr std::string_view MasterPasswordKnownText =
    "skyherd master password check :: the artifact is this text sealed by aes";
static_assert(MasterPasswordKnownText.size() == 72);

// master_password in the application directory.
std::string MasterPasswordPath(const std::string& appDir);

// One legacy record. `secrets` holds deciphered tokens: never print or log it.
struct LegacyRecord {
  std::map<std::string, value::Value> plain;   // all members but "secure"
  std::map<std::string, std::string> secrets;  // the members of "secure" but "cipher"
};

// Where the legacy store reads from; tests give their own.
struct LegacySources {
  ConfigStore* credentials = nullptr;
  std::function<std::string()> appDir;
  EnvLookup env;
  // Asks for a secret at the console (GetPwd).
  std::function<errors::Error(std::string_view message, std::string& out)> prompt;
  // The provider that deciphers the values.
  std::function<std::shared_ptr<const EncryptionProvider>()> provider;
  // How long a lock file of another live process is waited for before giving up.
  int lockSeconds = 2;
};

class LegacyStore {
 public:
  explicit LegacyStore(LegacySources sources);

  // The object of the module's records (id -> record), or nothing when missing or empty.
  std::optional<value::Value> GetCredentials(std::string_view module) const;
  // One record with its secure members deciphered; asks for the master password once per run.
  errors::Error GetCredential(std::string_view module, std::string_view id, LegacyRecord& out);
  // The module's context credential id, or empty text.
  std::string GetContextCredential(std::string_view module) const;
  // Removes the module's context entry and rewrites the file while holding the lock file
  // (holding a process id) of credentials.json, for at most 2 seconds of waiting.
  errors::Error DeleteContextCredential(std::string_view module);
  // The master password: from NRVL_CLI_MASTER_PASSWORD_FILE, else master_password in the
  // application directory, else asked at the console; checked against the artifact and held
  // for the rest of the run once it passes. Failures read "authentication failure: <reason>".
  errors::Error Authenticate(std::string& password);

 private:
  errors::Error readPassword(std::string& candidate) const;
  errors::Error checkPassword(std::string_view candidate) const;

  LegacySources src_;
  std::mutex mu_;
  std::optional<std::string> password_;
};

// The process-wide legacy store over the credential store, the application directory, the
// process environment, the console and the selected encryption provider.
LegacyStore& DefaultLegacyStore();

}  // namespace skyherd::core
