/*
 * Stores named credential records as members of a "credentials" object in a config file, and moves
 * records from a legacy store into it while a master password file exists. Each Store call first
 * runs migrateIfNeeded, then takes a CredentialsLock. Changes lock for change, read the whole map
 * of records, alter it and write all of it back; queries lock for reading and only read. Records
 * are filed by name in a std::map, and kKeys gives both the JSON keys and their order for decoding
 * and encoding.
 */
#include "pkg/credential/credential.hpp"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "core/appdir.hpp"
#include "core/credentials_lock.hpp"
#include "core/files.hpp"
#include "definitions/definitions.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/utf8/utf8.hpp"

namespace skyherd::credential {
namespace {

// The stored fields with their JSON keys, in record order.
struct Key {
  std::string_view json;
  // The member of Credential that this key reads into and writes from, used as cred.*field.
  std::string Credential::*field;
};
// Organization, access key and auth type are stored only by this layout; fromLegacy leaves them
// empty.
constexpr Key kKeys[] = {
    {"name", &Credential::Name},
    {"address", &Credential::Address},
    {"port", &Credential::Port},
    {"token_type", &Credential::TokenType},
    {"access_token", &Credential::SKHDToken},
    {"refresh_token", &Credential::RefreshToken},
    {"id_token", &Credential::IdToken},
    {"organization", &Credential::Organization},
    {"access_key", &Credential::AccessKey},
    {"auth_type", &Credential::AuthType},
};

// Decodes into a local record, so `out` keeps its old value when a member is not text. An absent
// key leaves its field empty, and `member` is used only in the error message.
errors::Error decode(std::string_view member, const value::Value& record, Credential& out) {
  Credential cred;
  for (const auto& key : kKeys) {
    const value::Value* v = record.find(key.json);
    if (!v) continue;
    if (!v->isString())
      return fmt::Errorf("cannot read the credential %q: its member %q is not text", member, key.json);
    cred.*key.field = v->asString();
  }
  out = std::move(cred);
  return {};
}

value::Value encode(const Credential& cred) {
  value::Members members;
  // Every key is written, an empty field as empty text, so a record that is read back has the same
  // fields.
  for (const auto& key : kKeys) members.emplace_back(std::string(key.json), cred.*key.field);
  return value::Value(std::move(members));
}

// Reads every object member of "credentials" as a record, filed under its name. With
// `namedOnly`, only objects whose "name" is text are read: the records of the current layout
// beside legacy members (the module's object maps ids to objects, "contexts" and "master"
// hold no name).
errors::Error decodeAll(const std::optional<value::Value>& creds, bool namedOnly,
                        std::map<std::string, Credential>& out) {
  // Built apart from `out`, so a failing record leaves `out` unchanged.
  std::map<std::string, Credential> records;
  if (creds && creds->isMap()) {
    for (const auto& [member, v] : creds->asMap()) {
      if (!v.isMap()) continue;
      const value::Value* name = v.find("name");
      // Without namedOnly, an object lacking a text name still decodes and is filed under the
      // empty name.
      if (namedOnly && !(name && name->isString())) continue;
      Credential cred;
      if (auto err = decode(member, v, cred)) return err;
      // When two members decode to the same name, only the one read last is kept.
      records[cred.Name] = std::move(cred);
    }
  }
  out = std::move(records);
  return {};
}

// Whether the file exists; any failure to examine it other than its absence is returned.
errors::Error examine(const std::string& path, bool& exists) {
  struct stat st;
  exists = ::stat(path.c_str(), &st) == 0;
  // ENOTDIR counts as absent, as when a part of the path is a file; errno is looked at only after
  // stat failed.
  if (!exists && errno != ENOENT && errno != ENOTDIR) return core::SysError("stat", path, errno);
  return {};
}

std::string plainText(const core::LegacyRecord& legacy, const std::string& key) {
  auto it = legacy.plain.find(key);
  // A missing key and a value that is not text both give empty text.
  return it != legacy.plain.end() && it->second.isString() ? it->second.asString() : std::string();
}

std::string secretText(const core::LegacyRecord& legacy, const std::string& key) {
  auto it = legacy.secrets.find(key);
  return it != legacy.secrets.end() ? it->second : std::string();
}

// The plain record of a legacy one; a record without a name is named after its id.
Credential fromLegacy(const std::string& id, const core::LegacyRecord& legacy) {
  Credential cred;
  cred.Name = plainText(legacy, "name");
  // Example: a legacy record with id "abc" and no name becomes the credential "abc".
  if (cred.Name.empty()) cred.Name = id;
  cred.Address = plainText(legacy, "address");
  cred.Port = plainText(legacy, "port");
  cred.TokenType = plainText(legacy, "token_type");
  cred.SKHDToken = secretText(legacy, "access_token");
  cred.RefreshToken = secretText(legacy, "refresh_token");
  cred.IdToken = secretText(legacy, "id_token");
  return cred;
}

}  // namespace

errors::Error ValidateName(std::string_view name) {
  if (name.empty()) return errors::New("the credential name cannot be empty");
  if (name == "." || name == "..")
    return fmt::Errorf("invalid credential name %q: \".\" and \"..\" cannot name a credential", name);
  if (name.find_first_of("/\\") != std::string_view::npos)
    return fmt::Errorf("invalid credential name %q: a name cannot contain \"/\" or \"\\\"", name);
  // The file stores names as JSON text: other bytes would come back as another name.
  for (std::size_t i = 0; i < name.size();) {
    char32_t r;
    const std::size_t len = utf8::decodeRune(name, i, r);
    // An invalid byte decodes as a one-byte replacement character, while a real U+FFFD takes three
    // bytes, so the length check tells them apart. Example: "a\xffb" fails at index 1.
    if (len == 1 && r == utf8::kReplacementChar)
      return fmt::Errorf("invalid credential name %q: a name must be valid UTF-8", name);
    i += len;
  }
  return {};
}

Store::Store(core::ConfigStore& file, std::string appDir, core::LegacyStore& legacy)
    : file_(file), appDir_(std::move(appDir)), legacy_(legacy) {}

errors::Error Store::Set(const Credential& cred) {
  // The name is checked first, so a bad name neither migrates nor locks the file.
  if (auto err = ValidateName(cred.Name)) return err;
  if (auto err = migrateIfNeeded()) return err;
  // Taken after migrating, which locks on its own, and before reading, so that no other change
  // falls between this read and the write.
  core::CredentialsLock change;
  if (auto err = change.LockForChange(file_.ConfigFile())) return err;
  std::map<std::string, Credential> records;
  if (auto err = read(records)) return err;
  records[cred.Name] = cred;
  return write(records);
}

errors::Error Store::Delete(std::string_view name) {
  if (auto err = migrateIfNeeded()) return err;
  core::CredentialsLock change;
  if (auto err = change.LockForChange(file_.ConfigFile())) return err;
  std::map<std::string, Credential> records;
  if (auto err = read(records)) return err;
  // Erasing an absent name is not an error; the file is still rewritten with the same records.
  records.erase(std::string(name));
  return write(records);
}

errors::Error Store::IsExist(std::string_view name, bool& exists) {
  std::map<std::string, Credential> records;
  if (auto err = getWithMigration(records)) return err;
  exists = records.count(std::string(name)) > 0;
  return {};
}

errors::Error Store::GetCredentialNames(std::vector<std::string>& names) {
  std::map<std::string, Credential> records;
  if (auto err = getWithMigration(records)) return err;
  // Cleared only once reading has succeeded, so on error `names` keeps what it held.
  names.clear();
  for (const auto& [name, cred] : records) names.push_back(name);  // std::map: byte order
  return {};
}

errors::Error Store::getWithMigration(std::map<std::string, Credential>& out) {
  if (auto err = migrateIfNeeded()) return err;
  core::CredentialsLock reading;
  reading.LockForRead();
  return read(out);
}

errors::Error Store::migrateIfNeeded() {
  bool legacy = false;
  // The master password file marks a legacy store that has not been migrated; once Migrate removes
  // it, each call only checks for it.
  if (auto err = examine(core::MasterPasswordPath(appDir_), legacy)) return err;
  return legacy ? Migrate() : errors::Error();
}

errors::Error Store::Migrate() {
  core::CredentialsLock change;
  if (auto err = change.LockForChange(file_.ConfigFile())) return err;
  std::string masterPath = core::MasterPasswordPath(appDir_);
  bool legacy = false;
  if (auto err = examine(masterPath, legacy)) return err;
  if (!legacy) return {};  // another run migrated meanwhile
  if (auto err = file_.ReadInConfig()) return err;
  auto creds = file_.Get("credentials");
  std::map<std::string, Credential> records;
  // The file may still hold legacy members beside the records, so only objects with a text name
  // are taken.
  if (auto err = decodeAll(creds, true, records)) return err;
  std::string module(definitions::ModuleName);
  // With no credentials for the module, only the records of the current layout are written back.
  if (auto ids = legacy_.GetCredentials(module)) {
    for (const auto& [id, record] : ids->asMap()) {
      if (!record.isMap()) continue;
      core::LegacyRecord plain;
      // The entry under `id` is used only to skip entries that are not objects; the fields come
      // from GetCredential.
      if (auto err = legacy_.GetCredential(module, id, plain)) return err;
      // emplace never replaces, so when legacy records share a name the first one wins.
      Credential cred = fromLegacy(id, plain);
      records.emplace(cred.Name, std::move(cred));  // records of the current layout win
    }
  }
  // write replaces the whole "credentials" object with the records, which drops the legacy
  // members. The master password file is removed only after that, so a failed write leaves it in
  // place and the next call migrates again.
  if (auto err = write(records)) return err;
  if (::unlink(masterPath.c_str()) != 0) return core::SysError("remove", masterPath, errno);
  return {};
}

errors::Error Store::read(std::map<std::string, Credential>& out) {
  if (auto err = file_.ReadInConfig()) return err;
  // namedOnly is off: after migration every object member is taken as a record.
  return decodeAll(file_.Get("credentials"), false, out);
}

errors::Error Store::write(const std::map<std::string, Credential>& records) {
  value::Members all;
  // Members are written in name order, each under its record's Name as key.
  for (const auto& [name, cred] : records) all.emplace_back(name, encode(cred));
  file_.Put("credentials", value::Value(std::move(all)));
  return file_.WriteConfig();
}

namespace {

// A new Store per call; its constructor takes non-const references, so these calls must return
// lvalues that outlive it.
Store processStore() { return Store(core::CredentialsStore(), core::AppDir(), core::DefaultLegacyStore()); }

}  // namespace

// Each free function forwards to a Store built on the process's own config file, application
// directory and legacy store.
errors::Error Set(const Credential& cred) { return processStore().Set(cred); }
errors::Error Delete(std::string_view name) { return processStore().Delete(name); }
errors::Error IsExist(std::string_view name, bool& exists) { return processStore().IsExist(name, exists); }
errors::Error GetCredentialNames(std::vector<std::string>& names) { return processStore().GetCredentialNames(names); }
errors::Error getWithMigration(std::map<std::string, Credential>& out) { return processStore().getWithMigration(out); }
errors::Error Migrate() { return processStore().Migrate(); }

}  // namespace skyherd::credential
