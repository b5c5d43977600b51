#include "pkg/config/config.hpp"

#include <algorithm>

#include "core/appdir.hpp"
#include "core/text.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::config {
namespace {

std::string propertyKey(std::string_view key) { return std::string(propertiesKey) + "." + std::string(key); }

std::vector<ConfigOption> defaultTable() {
  const std::vector<std::string> onOff = {"on", "off"};
  return {
      {std::string(KeyContextCredential), "", "Set the default credential used to run following commands", {}, {}},
      {std::string(KeyContextProject), "", "Set the default project used to run following commands", {}, {}},
      {std::string(KeyOutputMode), "table", "The command line output format", {"json", "xml", "yaml", "table"}, {}},
      {std::string(KeyConfirmMode), "on", "Require user's confirmation for create/update/delete commands", onOff, {}},
      {std::string(KeyInteractiveMode),
       "on",
       "Allows the CLI to automatically prompt users for missing arguments",
       onOff,
       {}},
      {std::string(KeyCheckUpdateMode), "on", "Automatically check for new CLI updates periodically", onOff, {}},
      {std::string(KeyWarningMode), "on", "Display warning messages to user if enabled", onOff, {}},
  };
}

bool contains(const std::vector<std::string>& list, std::string_view v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// The stored text, or the key's default when it is empty or cannot be read.
std::string getOrDefault(std::string_view key) {
  std::string v;
  if (!Store().get(key, v) && !v.empty()) return v;
  const auto* opt = Cfg().GetOption(key);
  return opt ? opt->DefaultValue : std::string();
}

}  // namespace

errors::Error ConfigOption::SetAllowedValues() {
  if (!AllowedValues.empty() || !GetAllowedValues) return {};
  std::vector<std::string> values;
  if (auto err = GetAllowedValues(values)) return err;
  AllowedValues = std::move(values);
  return {};
}

std::string NotAllowedValueErr::message() const {
  return fmt::Sprintf("%q is not in allowed values %v", Val, AllowedValList);
}

const errors::Error& InvalidKeyErr() {
  static const errors::Error err = [] {
    std::string keys;
    for (const auto& k : Cfg().Keys()) keys += (keys.empty() ? "" : "\", \"") + k;
    return errors::Make<InvalidKeyError>("invalid key, valid keys: [\"" + keys + "\"]");
  }();
  return err;
}

StoreAccess StoreAccessFor(core::ConfigStore& store) {
  StoreAccess access;
  access.set = [&store](std::string_view key, std::string_view value) {
    store.ReadInConfig();  // write over the file's latest content; a broken file is replaced
    store.Set(propertyKey(key), value::Value(value));
    return store.WriteConfig();
  };
  access.get = [&store](std::string_view key, std::string& out) {
    if (auto err = store.ReadInConfig()) return err;
    out = store.GetString(propertyKey(key));
    return errors::Error();
  };
  access.list = [&store](std::map<std::string, std::string>& out) {
    if (auto err = store.ReadInConfig()) return err;
    out.clear();
    auto props = store.Get(propertiesKey);
    if (props && props->isMap())
      for (const auto& [k, v] : props->asMap()) out[core::ToLower(k)] = store.GetString(propertyKey(k));
    return errors::Error();
  };
  return access;
}

StoreAccess& Store() {
  static StoreAccess access = StoreAccessFor(core::SettingsStore());
  return access;
}

std::vector<std::string> Config::Keys() const {
  std::vector<std::string> keys;
  for (const auto& o : options_) keys.push_back(o.Key);
  return keys;
}

bool Config::IsValidKey(std::string_view key) const { return GetOption(key) != nullptr; }

ConfigOption* Config::GetOption(std::string_view key) {
  for (auto& o : options_)
    if (o.Key == key) return &o;
  return nullptr;
}

const ConfigOption* Config::GetOption(std::string_view key) const { return const_cast<Config*>(this)->GetOption(key); }

bool Config::IsAllowedValue(std::string_view key, std::string_view value) const {
  const auto* opt = GetOption(key);
  return opt && (opt->AllowedValues.empty() || contains(opt->AllowedValues, value));
}

errors::Error Config::Get(std::string_view key, std::string& out) const {
  const auto* opt = GetOption(key);
  if (!opt) return InvalidKeyErr();
  std::string v;
  bool read = !Store().get(key, v);
  out = read && IsAllowedValue(key, v) ? v : opt->DefaultValue;
  return {};
}

errors::Error Config::Set(std::string_view key, std::string_view value) const {
  const auto* opt = GetOption(key);
  if (!opt) return InvalidKeyErr();
  if (!opt->AllowedValues.empty() && !contains(opt->AllowedValues, value))
    return errors::Make<NotAllowedValueErr>(std::string(value), opt->AllowedValues);
  return Store().set(key, value);
}

errors::Error Config::List(std::map<std::string, std::string>& out) const { return Store().list(out); }

Config& Cfg() {
  static Config cfg(defaultTable());
  return cfg;
}

std::vector<std::string> Keys() { return Cfg().Keys(); }
std::vector<ConfigOption>& AllOptions() { return Cfg().AllOptions(); }
bool IsValidKey(std::string_view key) { return Cfg().IsValidKey(key); }
ConfigOption* GetOption(std::string_view key) { return Cfg().GetOption(key); }
bool IsAllowedValue(std::string_view key, std::string_view value) { return Cfg().IsAllowedValue(key, value); }
errors::Error Get(std::string_view key, std::string& out) { return Cfg().Get(key, out); }
errors::Error Set(std::string_view key, std::string_view value) { return Cfg().Set(key, value); }
errors::Error List(std::map<std::string, std::string>& out) { return Cfg().List(out); }

InteractiveFlag& FlagInteractive() {
  static InteractiveFlag flag;
  return flag;
}

std::string GetOutputMode() { return getOrDefault(KeyOutputMode); }
bool ConfirmModeEnabled() { return getOrDefault(KeyConfirmMode) == "on"; }
std::string GetContextCredential() { return getOrDefault(KeyContextCredential); }
std::string GetContextProject() { return getOrDefault(KeyContextProject); }
bool InteractiveModeEnabled() { return FlagInteractive().Changed || getOrDefault(KeyInteractiveMode) == "on"; }
bool CheckUpdateModeEnabled() { return getOrDefault(KeyCheckUpdateMode) == "on"; }

}  // namespace skyherd::config
