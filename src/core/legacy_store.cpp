/*
 * Reads the legacy credentials layout through a ConfigStore and deciphers its secure members under
 * a master password. GetCredential finds a module's record and splits it into plain members and
 * ciphered strings. It then calls Authenticate, which reads the password from a file or a prompt
 * and checks it by sealing a known text and comparing the result with the stored artifact. A
 * password that passes is kept in password_ for later calls. DeleteContextCredential is the only
 * writer: it rereads the file under CredentialsLock, drops the module's context entry and writes
 * the file back while holding the lock file from LockFile.
 */
#include "core/legacy_store.hpp"

#include <string.h>

#include "core/ciphers.hpp"
#include "core/console.hpp"
#include "core/credentials_lock.hpp"
#include "core/files.hpp"
#include "core/lock.hpp"
#include "core/text.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::core {
namespace {

// The member of a map by exact name, else by name in any letter case (as the store matches
// keys).
const value::Value* memberOf(const value::Value& map, std::string_view name) {
  // A value that is no map, such as a string where an object was expected, has no members.
  if (!map.isMap()) return nullptr;
  if (auto* v = map.find(name)) return v;
  for (const auto& [k, v] : map.asMap())
    if (EqualFold(k, name)) return &v;
  return nullptr;
}

// A null, a non-map and an empty map all count as absent, so callers report them alike.
bool nonEmptyMap(const value::Value* v) { return v && v->isMap() && !v->asMap().empty(); }

// The name of a value's kind in the texts of this store.
std::string_view kindName(const value::Value& v) {
  using K = value::Value::Kind;
  switch (v.kind()) {
    case K::Bool:
      return "bool";
    case K::Int:
    // Whole and fractional numbers share one name, so 2 and 1.5 in "secure" give the same error
    // text.
    case K::Number:
      return "float64";
    case K::String:
      return "string";
    case K::List:
      return "slice";
    case K::Map:
    case K::Record:
      return "map";
    case K::Null:
      break;
  }
  return "invalid";
}

void wipe(std::string& secret) {
  // The bytes are overwritten before clear, which by itself would leave them in the buffer.
  if (!secret.empty()) explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

}  // namespace

std::string MasterPasswordPath(const std::string& appDir) {
  std::string name(MasterPasswordFileName);
  // An empty directory gives the bare name, which then resolves against the working directory.
  return appDir.empty() ? name : appDir + "/" + name;
}

LegacyStore::LegacyStore(LegacySources sources) : src_(std::move(sources)) {}

std::optional<value::Value> LegacyStore::GetCredentials(std::string_view module) const {
  auto creds = src_.credentials->Get("credentials");
  if (!creds) return std::nullopt;
  const value::Value* records = memberOf(*creds, module);
  if (!nonEmptyMap(records)) return std::nullopt;
  return *records;
}

errors::Error LegacyStore::GetCredential(std::string_view module, std::string_view id, LegacyRecord& out) {
  auto records = GetCredentials(module);
  const value::Value* record = records ? memberOf(*records, id) : nullptr;
  // An unknown module and an unknown id give the same message.
  if (!nonEmptyMap(record)) return fmt::Errorf("no credential id %q found for module %q", id, module);
  LegacyRecord result;
  std::map<std::string, std::string> ciphered;
  for (const auto& [name, v] : record->asMap()) {
    if (name != "secure") {
      result.plain[name] = v;
      continue;
    }
    // A "secure" member that is no object is dropped: it lands in neither plain nor secrets.
    if (!v.isMap()) continue;
    for (const auto& [key, c] : v.asMap()) {
      if (key == "cipher") continue;
      // Type errors come out before Authenticate runs, so a malformed record never asks for the
      // password.
      if (!c.isString()) return fmt::Errorf("unexpected type %v found in source map", kindName(c));
      ciphered[key] = c.asString();
    }
  }
  std::string password;
  if (auto err = Authenticate(password)) return err;
  auto provider = src_.provider();
  for (const auto& [key, c] : ciphered) {
    // The entry in result.secrets exists before deciphering, so on a failure the wipe below also
    // clears whatever was partly written to it.
    if (auto err = provider->DecryptString(password, c, result.secrets[key])) {
      for (auto& [k, s] : result.secrets) wipe(s);
      wipe(password);
      return err;
    }
  }
  wipe(password);
  // out is assigned only on success, so every failure leaves the caller's record as it was.
  out = std::move(result);
  return {};
}

std::string LegacyStore::GetContextCredential(std::string_view module) const {
  auto contexts = src_.credentials->Get("credentials.contexts");
  const value::Value* id = contexts ? memberOf(*contexts, module) : nullptr;
  // A context id that is no string reads as empty text, like a missing one.
  return id && id->isString() ? id->asString() : std::string();
}

errors::Error LegacyStore::DeleteContextCredential(std::string_view module) {
  if (module.empty()) return errors::New("moduleName must be set");
  ConfigStore& store = *src_.credentials;
  std::string path = store.ConfigFile();
  // Changes of other runs made since the file was read are kept.
  CredentialsLock change;
  if (auto err = change.LockForChange(path)) return err;
  // Rereading after taking the change lock makes the filter work on the file as it stands now.
  if (auto err = store.ReadInConfig()) return err;
  auto contexts = store.Get("credentials.contexts");
  // Missing or empty contexts return without writing; otherwise the file is rewritten even when no
  // entry matches.
  if (!nonEmptyMap(contexts ? &*contexts : nullptr)) return {};
  value::Members remaining;
  for (const auto& [name, id] : contexts->asMap())
    if (!EqualFold(name, module)) remaining.emplace_back(name, id);
  if (auto err = LockFile(path, src_.lockSeconds)) return err;
  store.Put("credentials.contexts", value::Value(std::move(remaining)));
  auto written = store.WriteConfig();
  // UnlockFile runs even after a failed write, so the lock file does not outlive the call; a write
  // error wins over a release error.
  auto released = UnlockFile(path);
  return written ? written : released;
}

errors::Error LegacyStore::Authenticate(std::string& password) {
  // The mutex stays held across reading and prompting, so concurrent callers wait for one prompt.
  std::lock_guard lock(mu_);
  if (password_) {
    password = *password_;
    return {};
  }
  std::string candidate;
  auto reason = readPassword(candidate);
  if (!reason) reason = checkPassword(candidate);
  if (reason) {
    wipe(candidate);
    return errors::Wrap("authentication failure: " + reason.message(), reason);
  }
  // Only a password that passed is kept; after a failure password_ stays empty, and the next call
  // reads or prompts again.
  password_ = candidate;
  password = std::move(candidate);
  return {};
}

errors::Error LegacyStore::readPassword(std::string& candidate) const {
  std::string path = src_.env(MasterPasswordFileEnv);
  if (path.empty()) path = MasterPasswordPath(src_.appDir());
  // A missing file leads to the prompt, even when the variable named it; the default file is then
  // not tried.
  if (!FileExists(path)) return src_.prompt("Enter master password", candidate);
  if (!CheckPerms(path, 0600)) return errors::New("master_password file perms not 0600");
  std::string content;
  if (auto err = GetFileContents(path, content)) return err;
  // Surrounding whitespace is trimmed, so "  pw\n" gives "pw".
  candidate = TrimSpace(content);
  wipe(content);
  return {};
}

errors::Error LegacyStore::checkPassword(std::string_view candidate) const {
  std::string sealed;
  // Always AES256Provider, whatever provider deciphers records; the exact text comparison below
  // needs sealing to give the same hex for the same password.
  if (auto err = AES256Provider().EncryptString(candidate, MasterPasswordKnownText, sealed)) return err;
  auto artifact = src_.credentials->Get("credentials.master.artifact");
  if (!artifact || !artifact->isString()) return errors::New("master password artifact missing");
  if (sealed != artifact->asString()) return errors::New("incorrect password provided");
  return {};
}

LegacyStore& DefaultLegacyStore() {
  // Built on first call; lockSeconds keeps its default of 2.
  static LegacyStore store(LegacySources{&CredentialsStore(), AppDir, ProcessEnv, GetPwd, CurrentEncryptionProvider});
  return store;
}

}  // namespace skyherd::core
