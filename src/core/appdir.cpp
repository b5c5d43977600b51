/*
 * Works out the application directory from environment variables or the account's home folder, and
 * keeps it with the credentials file path in one mutex-guarded state for the whole process. Set-up
 * runs as one chain: create the directory, write any missing default files, bind and read each
 * store, then pick the encryption provider named in the settings. The first error goes to
 * ExitFailureFunc and stops the chain. The property getters read the settings store through
 * ReadOnce, which reuses the last read's outcome, and search its "properties" object by the exact
 * name first and then in any letter case.
 */
#include "core/appdir.hpp"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "core/console.hpp"
#include "core/encryption.hpp"
#include "core/exit.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::core {
namespace {

// The one mutex guards both strings: appDir is filled once by GetAppDirPath, and credsConfigFile
// only at the end of a successful set-up.
struct State {
  std::mutex mu;
  std::string appDir;
  std::string credsConfigFile;
};

State& state() {
  // A function-local static is built on first use, and C++ makes that first construction
  // thread-safe.
  static State s;
  return s;
}

// Skips empty parts and adds '/' only when the text so far does not already end in one, e.g.
// {"/ad/", "x", "y"} gives "/ad/x/y", not "/ad//x/y".
std::string joinPath(const std::vector<std::string_view>& parts) {
  std::string out;
  for (auto p : parts) {
    if (p.empty()) continue;
    if (!out.empty() && out.back() != '/') out += '/';
    out += p;
  }
  return out;
}

std::string accountHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system gives no limit; a 16384-byte buffer is used then.
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd pw;
  struct passwd* result = nullptr;
  // Any lookup error, a missing entry or a null pw_dir gives empty text, which AppDataFolder
  // treats as an unknown home.
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) != 0 || !result || !result->pw_dir) return {};
  return result->pw_dir;
}

// Returns true after handing the error to the exit path, so the caller returns at once even when
// `end` does not end the process.
bool fail(const errors::Error& err, const EndFunc& end) {
  if (!err) return false;
  ExitFailureFunc(ExitGeneralError, err, end);
  return true;
}

errors::Error writeDefault(const std::string& path, std::string_view text) {
  // An existing file is kept whatever it holds, so later runs never overwrite edits.
  if (FileExists(path)) return {};
  if (auto err = CreateFileAtomic(path, text, 0600)) return fmt::Errorf("Fail to initialize %v, %w\n", path, err);
  return {};
}

errors::Error bindAndRead(ConfigStore& store, const std::string& path) {
  store.SetConfigFile(path);
  if (auto err = store.ReadInConfig()) return fmt::Errorf("Fail to read %v. %w\n", path, err);
  return {};
}

}  // namespace

std::string ProcessEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string AppDataFolder(const EnvLookup& env) {
  // Empty values count as unset: APPDATA="" with XDG_CONFIG_HOME="/x" gives "/x".
  if (auto v = env("APPDATA"); !v.empty()) return v;
  if (auto v = env("XDG_CONFIG_HOME"); !v.empty()) return v;
  auto home = env("HOME");
  if (home.empty()) home = accountHome();
  return home.empty() ? std::string() : joinPath({home, ".config"});
}

std::string AppDirFor(std::string_view name, const EnvLookup& env) {
  auto base = AppDataFolder(env);
  if (base.empty()) return {};
  return joinPath({base, VendorDirName, name});
}

std::string GetAppDirPath(std::string_view name) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  // Computed only while empty, so a different name on a later call has no effect once the
  // directory is set.
  if (s.appDir.empty()) s.appDir = AppDirFor(name, ProcessEnv);
  return s.appDir;
}

std::string AppDir() {
  std::lock_guard lock(state().mu);
  return state().appDir;
}

std::string CredsConfigFile() {
  std::lock_guard lock(state().mu);
  return state().credsConfigFile;
}

ConfigPaths ComputeConfigPaths(const std::string& dir) {
  return {joinPath({dir, SettingsFileName}), joinPath({dir, CredentialsFileName})};
}

std::string_view DefaultSettingsText() {
  return R"(
{
  "modules": [],
  "properties": {
    "output_mode": "table",
    "registry_url": "https://registry.skyherd.example/cli",
    "prompt_enabled": true,
    "confirm_enabled": true,
    "global_timeout": 30,
    "encryption_provider": "aes256",
    "debug": false
  }
}
)";
}

std::string_view DefaultCredentialsText() {
  return R"(
{
  "credentials": {}
}
)";
}

void CreateConfigStore(std::string_view name, const EndFunc& end) {
  StartInterruptWatcher();
  SetupCliConfigDir(GetAppDirPath(name), end);
}

void SetupCliConfigDir(const std::string& dir, const EndFunc& end) {
  // Empty when AppDataFolder found no folder at all.
  if (dir.empty()) {
    fail(errors::New("application directory not set"), end);
    return;
  }
  if (fail(EnsureDir(dir, 0700), end)) return;
  auto paths = ComputeConfigPaths(dir);
  if (fail(writeDefault(paths.settings, DefaultSettingsText()), end)) return;
  if (fail(writeDefault(paths.credentials, DefaultCredentialsText()), end)) return;
  // Settings must be read before the provider step, because TextProp looks the provider name up in
  // that store; it falls back to "aes256" when the property is missing or not text.
  if (fail(bindAndRead(SettingsStore(), paths.settings), end)) return;
  if (fail(bindAndRead(CredentialsStore(), paths.credentials), end)) return;
  if (fail(SelectEncryptionProvider(TextProp("encryption_provider", "aes256")), end)) return;
  // Recorded only after every step has succeeded, so a failed set-up leaves the earlier value.
  std::lock_guard lock(state().mu);
  state().credsConfigFile = paths.credentials;
}

ConfigStore& SettingsStore() {
  static ConfigStore store;
  return store;
}

ConfigStore& CredentialsStore() {
  static ConfigStore store;
  return store;
}

errors::Error GetProp(std::string_view key, value::Value& out) {
  auto& store = SettingsStore();
  if (auto err = store.ReadOnce()) return err;
  auto props = store.Get("properties");
  if (props && props->isMap()) {
    // Exact name first; otherwise the first member in map order that matches in another letter
    // case, e.g. "Output_Mode" for "output_mode".
    const value::Value* match = props->find(key);
    for (const auto& [name, v] : props->asMap())
      if (!match && EqualFold(name, key)) match = &v;
    if (match) {
      out = *match;
      return {};
    }
  }
  return errors::New("property " + std::string(key) + " not found");
}

bool BoolProp(std::string_view key, bool fallback) {
  value::Value v;
  // A set error counts as true, so both a lookup failure and a value of another type give the
  // fallback.
  if (GetProp(key, v) || !v.isBool()) return fallback;
  return v.asBool();
}

std::string TextProp(std::string_view key, std::string_view fallback) {
  value::Value v;
  if (GetProp(key, v) || !v.isString()) return std::string(fallback);
  return v.asString();
}

}  // namespace skyherd::core
