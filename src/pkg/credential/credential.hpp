#pragma once
// A named login of the user and the store of them in credentials.json.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/config_store.hpp"
#include "core/legacy_store.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::credential {

inline constexpr std::string_view AuthTypeOAuth2 = "OAuth2";
inline constexpr std::string_view AuthTypeAccessKey = "access_key";

// All fields are text. Tokens and keys are secrets: never print or log them.
struct Credential {
  std::string Name{};          // "name"
  std::string Address{};       // "address"
  std::string Port{};          // "port"
  std::string TokenType{};     // "token_type"
  std::string SKHDToken{};     // "access_token"
  std::string Auth0Token{};    // held in memory only, never written or read
  std::string RefreshToken{};  // "refresh_token"
  std::string IdToken{};       // "id_token"
  std::string Organization{};  // "organization"
  std::string AccessKey{};     // "access_key"
  std::string AuthType{};      // "auth_type": AuthTypeOAuth2, AuthTypeAccessKey or empty

  bool operator==(const Credential&) const = default;
};

// Refuses names that cannot name a file inside the application directory (each credential
// has a lock file named after it there): empty, ".", "..", or holding "/" or "\".
errors::Error ValidateName(std::string_view name);

// The credential store over one credentials file. Every operation first migrates the legacy
// layout when master_password is present in the application directory. Changes are made
// under CredentialsLock, so concurrent tasks and runs keep each other's changes.
class Store {
 public:
  Store(core::ConfigStore& file, std::string appDir, core::LegacyStore& legacy);

  // Stores the record under its Name (which must pass ValidateName), replacing any record
  // of that name.
  errors::Error Set(const Credential& cred);
  // Removes the record of that name when there is one; rewrites the file in any case.
  errors::Error Delete(std::string_view name);
  // Whether a record of exactly that name (letter case included) is stored.
  errors::Error IsExist(std::string_view name, bool& exists);
  // The stored names in ascending byte order.
  errors::Error GetCredentialNames(std::vector<std::string>& names);
  // The whole store, keyed by each record's name.
  errors::Error getWithMigration(std::map<std::string, Credential>& out);
  // Deciphers the legacy records and stores them as plain records, drops the legacy members
  // and removes master_password. Does nothing when master_password is absent.
  errors::Error Migrate();

 private:
  errors::Error migrateIfNeeded();
  errors::Error read(std::map<std::string, Credential>& out);
  errors::Error write(const std::map<std::string, Credential>& records);

  core::ConfigStore& file_;
  std::string appDir_;
  core::LegacyStore& legacy_;
};

// The same operations on the process-wide store: the credential store of the application
// directory with the process-wide legacy store.
errors::Error Set(const Credential& cred);
errors::Error Delete(std::string_view name);
errors::Error IsExist(std::string_view name, bool& exists);
errors::Error GetCredentialNames(std::vector<std::string>& names);
errors::Error getWithMigration(std::map<std::string, Credential>& out);
errors::Error Migrate();

}  // namespace skyherd::credential
