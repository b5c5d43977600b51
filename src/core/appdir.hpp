#pragma once
// The application directory, the two process-wide configuration stores over the files in it
// (settings nrvl.json, credentials credentials.json) and the properties the library reads.
// Nothing is read or written before CreateConfigStore (or SetupCliConfigDir) runs.
#include <functional>
#include <string>
#include <string_view>

#include "core/config_store.hpp"
#include "core/exit.hpp"
#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::core {

inline constexpr std::string_view VendorDirName = "Norvale";
inline constexpr std::string_view SettingsFileName = "nrvl.json";
inline constexpr std::string_view CredentialsFileName = "credentials.json";

// Looks up an environment variable; empty text when it is unset.
using EnvLookup = std::function<std::string(const char* name)>;
// The process environment.
std::string ProcessEnv(const char* name);

// The user's application-data folder: APPDATA, else XDG_CONFIG_HOME, else HOME/.config, else
// the account's home folder/.config (the first that is set and not empty). Empty only when
// none of them is known.
std::string AppDataFolder(const EnvLookup& env);
// The application directory for a directory name: <app-data folder>/Norvale/<name>.
std::string AppDirFor(std::string_view name, const EnvLookup& env);

// AppDir when already set; otherwise computes it from the process environment, keeps it for
// the rest of the run and returns it.
std::string GetAppDirPath(std::string_view name);
// The application directory, empty until first computed.
std::string AppDir();
// Full path of credentials.json; empty until a set-up has succeeded.
std::string CredsConfigFile();

struct ConfigPaths {
  std::string settings;
  std::string credentials;
};
ConfigPaths ComputeConfigPaths(const std::string& dir);

// The default content of the two files.
std::string_view DefaultSettingsText();
std::string_view DefaultCredentialsText();

// Starts the Ctrl-C watcher, computes the application directory and sets it up. Every failure
// goes through ExitFailureFunc, which ends the process through `end`.
void CreateConfigStore(std::string_view name, const EndFunc& end = {});
// Creates the directory (mode 0700) and the missing default files (mode 0600), binds and reads
// both stores, selects the encryption provider named by the settings and records
// CredsConfigFile. Stops at the first failure, which goes through ExitFailureFunc and `end`.
void SetupCliConfigDir(const std::string& dir, const EndFunc& end = {});

// The process-wide stores.
ConfigStore& SettingsStore();
ConfigStore& CredentialsStore();

// Reads the settings file again and gives the member of "properties" named by the key (any
// letter case); fails when the file cannot be read or the member is missing.
errors::Error GetProp(std::string_view key, value::Value& out);
// A property of that type, or the fallback when it is absent, unreadable or of another type.
bool BoolProp(std::string_view key, bool fallback);
std::string TextProp(std::string_view key, std::string_view fallback);

}  // namespace skyherd::core
