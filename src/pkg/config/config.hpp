#pragma once
// The client's own configuration keys, stored as texts under "properties" in the settings file.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/config_store.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::config {

inline constexpr std::string_view KeyContextCredential = "context_credential";
inline constexpr std::string_view KeyContextProject = "context_project";
inline constexpr std::string_view KeyOutputMode = "output_mode";
inline constexpr std::string_view KeyConfirmMode = "confirm_mode";
inline constexpr std::string_view KeyInteractiveMode = "interactive_mode";
inline constexpr std::string_view KeyCheckUpdateMode = "check_update_mode";
inline constexpr std::string_view KeyWarningMode = "warning_mode";

// The settings object holding the keys, and the self-upgrade state keys.
inline constexpr std::string_view propertiesKey = "properties";
inline constexpr std::string_view UpgradeLastPromptTimeKey = "upgrade.last_prompt_time";
inline constexpr std::string_view UpgradeReleaseCacheKey = "upgrade.release_cache";

using AllowedValuesSource = std::function<errors::Error(std::vector<std::string>&)>;

// One configuration key.
struct ConfigOption {
  std::string Key;
  std::string DefaultValue;
  std::string Description;
  std::vector<std::string> AllowedValues;  // empty: any value
  AllowedValuesSource GetAllowedValues;    // live source of allowed values, or empty

  // Loads AllowedValues from the live source when the list is empty and a source is set;
  // returns the source's error.
  errors::Error SetAllowedValues();
};

// A value outside a key's allowed values.
class NotAllowedValueErr : public errors::ErrorBase {
 public:
  NotAllowedValueErr(std::string val, std::vector<std::string> allowed)
      : Val(std::move(val)), AllowedValList(std::move(allowed)) {}
  std::string message() const override;
  std::string Val;
  std::vector<std::string> AllowedValList;
};

// A key that is not in the table; its text lists every valid key.
class InvalidKeyError : public errors::ErrorBase {
 public:
  explicit InvalidKeyError(std::string text) : text_(std::move(text)) {}
  std::string message() const override { return text_; }

 private:
  std::string text_;
};

// The one invalid-key error value, built from the table once.
const errors::Error& InvalidKeyErr();

// The settings store access of the table operations.
struct StoreAccess {
  // Puts the text at the key under "properties" and writes the settings file.
  std::function<errors::Error(std::string_view key, std::string_view value)> set;
  // Reads the settings file again; the text at the key under "properties" (empty when absent).
  std::function<errors::Error(std::string_view key, std::string& out)> get;
  // Reads the settings file again; the "properties" object as key to text.
  std::function<errors::Error(std::map<std::string, std::string>& out)> list;
};
// Access through a configuration store (the process-wide settings store in production).
StoreAccess StoreAccessFor(core::ConfigStore& store);

// The shared --interactive/-I flag: the command context gives it its name, letter and usage
// and binds it to the command-line parser, which marks it changed when given.
struct InteractiveFlag {
  std::string Name = "interactive";
  std::string Shorthand = "I";
  std::string Usage;
  bool Value = false;
  bool Changed = false;
};

// The keys, in table order.
std::vector<ConfigOption> DefaultOptions();
std::vector<std::string> Keys();

// The settings of a run: the table of keys (with the live sources of their allowed values), the
// store they are kept in, and the --interactive flag. The command context holds the one of a
// run.
class Config {
 public:
  explicit Config(StoreAccess store, std::vector<ConfigOption> options = DefaultOptions())
      : store(std::move(store)), options_(std::move(options)) {}

  std::vector<std::string> Keys() const;
  std::vector<ConfigOption>& AllOptions() { return options_; }
  const std::vector<ConfigOption>& AllOptions() const { return options_; }
  bool IsValidKey(std::string_view key) const;
  ConfigOption* GetOption(std::string_view key);
  const ConfigOption* GetOption(std::string_view key) const;
  bool IsAllowedValue(std::string_view key, std::string_view value) const;

  // The stored value when it is allowed, else the key's default; InvalidKeyErr for a key
  // not in the table.
  errors::Error Get(std::string_view key, std::string& out) const;
  // Checks the key and the value against AllowedValues, then stores the value.
  errors::Error Set(std::string_view key, std::string_view value) const;
  errors::Error List(std::map<std::string, std::string>& out) const;

  // Readers with defaults for the rest of the client.
  std::string GetOutputMode() const;
  bool ConfirmModeEnabled() const;
  std::string GetContextCredential() const;
  std::string GetContextProject() const;
  // On when --interactive was given or the setting is on.
  bool InteractiveModeEnabled() const;
  bool CheckUpdateModeEnabled() const;

  StoreAccess store;
  InteractiveFlag FlagInteractive;

 private:
  // The stored text, or the key's default when it is empty or cannot be read.
  std::string getOrDefault(std::string_view key) const;
  std::vector<ConfigOption> options_;
};

}  // namespace skyherd::config
