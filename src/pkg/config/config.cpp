/*
 * Holds the table of the client's configuration keys and reads and writes their values through
 * StoreAccess, callables over a ConfigStore's "properties" object. Config::Set checks the key and
 * its allowed values before storing. Config::Get falls back to the default when the stored text
 * cannot be read or is not allowed. The typed readers go through getOrDefault, which falls back
 * only on an empty or unreadable text. An option's allowed values may come from a live source
 * loaded by SetAllowedValues; until then its empty list admits any value.
 */
#include "pkg/config/config.hpp"

#include <algorithm>

#include "core/appdir.hpp"
#include "core/text.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::config {
namespace {

// A key is nested under the properties object, e.g. output_mode is stored at
// "properties.output_mode".
std::string propertyKey(std::string_view key) { return std::string(propertiesKey) + "." + std::string(key); }

}  // namespace

// This order is the order of Keys() and of the list in the invalid-key message. The two context
// keys have no allowed values, so they take any text.
std::vector<ConfigOption> DefaultOptions() {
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

namespace {

bool contains(const std::vector<std::string>& list, std::string_view v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

errors::Error ConfigOption::SetAllowedValues() {
  // An already filled list is kept, so after one success the source is not called again. On the
  // source's error AllowedValues stays empty and so still admits any value.
  if (!AllowedValues.empty() || !GetAllowedValues) return {};
  std::vector<std::string> values;
  if (auto err = GetAllowedValues(values)) return err;
  AllowedValues = std::move(values);
  return {};
}

std::string NotAllowedValueErr::message() const {
  // %q quotes the value and %v prints the list in brackets, separated by spaces, e.g. "csv" is not
  // in allowed values [json xml yaml table].
  return fmt::Sprintf("%q is not in allowed values %v", Val, AllowedValList);
}

const errors::Error& InvalidKeyErr() {
  // Built once on first use from the default table, not from any Config's own options. Keys after
  // the first are joined with "\", \"", giving ["a", "b"].
  static const errors::Error err = [] {
    std::string keys;
    for (const auto& k : Keys()) keys += (keys.empty() ? "" : "\", \"") + k;
    return errors::Make<InvalidKeyError>("invalid key, valid keys: [\"" + keys + "\"]");
  }();
  return err;
}

StoreAccess StoreAccessFor(core::ConfigStore& store) {
  StoreAccess access;
  access.set = [&store](std::string_view key, std::string_view value) {
    // Over the file's latest content, which no other run changes meanwhile; a broken file is
    // replaced.
    return store.Update([&](core::ConfigStore& s) { s.Set(propertyKey(key), value::Value(value)); }, true);
  };
  access.get = [&store](std::string_view key, std::string& out) {
    // A read error is returned and out is left as it was.
    if (auto err = store.ReadOnce()) return err;
    out = store.GetString(propertyKey(key));
    return errors::Error();
  };
  access.list = [&store](std::map<std::string, std::string>& out) {
    if (auto err = store.ReadOnce()) return err;
    out.clear();
    // A properties value that is absent or not an object gives an empty map without error. Map
    // keys are lowered, but each value is looked up under the key as stored.
    auto props = store.Get(propertiesKey);
    if (props && props->isMap())
      for (const auto& [k, v] : props->asMap()) out[core::ToLower(k)] = store.GetString(propertyKey(k));
    return errors::Error();
  };
  return access;
}

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  // Taken from the default table, whatever options a Config was built with; Config::Keys gives a
  // Config's own keys.
  for (const auto& o : DefaultOptions()) keys.push_back(o.Key);
  return keys;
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

// The const form reuses the non-const search, which does not change the object.
const ConfigOption* Config::GetOption(std::string_view key) const { return const_cast<Config*>(this)->GetOption(key); }

bool Config::IsAllowedValue(std::string_view key, std::string_view value) const {
  const auto* opt = GetOption(key);
  // An unknown key is never allowed; a known key with an empty list allows every value.
  return opt && (opt->AllowedValues.empty() || contains(opt->AllowedValues, value));
}

errors::Error Config::Get(std::string_view key, std::string& out) const {
  const auto* opt = GetOption(key);
  if (!opt) return InvalidKeyErr();
  std::string v;
  // A store read error is not passed on; like a stored text outside the allowed values, it only
  // selects the default, e.g. a stored "csv" for output_mode gives "table".
  bool read = !store.get(key, v);
  out = read && IsAllowedValue(key, v) ? v : opt->DefaultValue;
  return {};
}

errors::Error Config::Set(std::string_view key, std::string_view value) const {
  const auto* opt = GetOption(key);
  if (!opt) return InvalidKeyErr();
  // While a live list is not yet loaded AllowedValues is empty, so any value passes this check.
  if (!opt->AllowedValues.empty() && !contains(opt->AllowedValues, value))
    return errors::Make<NotAllowedValueErr>(std::string(value), opt->AllowedValues);
  return store.set(key, value);
}

errors::Error Config::List(std::map<std::string, std::string>& out) const { return store.list(out); }

// Unlike Get, a stored value is returned without checking the allowed values, so "csv" for
// output_mode comes back as "csv". Only an empty text or a read error gives the default, and an
// unknown key gives an empty text.
std::string Config::getOrDefault(std::string_view key) const {
  std::string v;
  if (!store.get(key, v) && !v.empty()) return v;
  const auto* opt = GetOption(key);
  return opt ? opt->DefaultValue : std::string();
}

std::string Config::GetOutputMode() const { return getOrDefault(KeyOutputMode); }
// The comparison is exact: a stored "ON" reads as off here, though Get would give the default "on"
// for it.
bool Config::ConfirmModeEnabled() const { return getOrDefault(KeyConfirmMode) == "on"; }
std::string Config::GetContextCredential() const { return getOrDefault(KeyContextCredential); }
std::string Config::GetContextProject() const { return getOrDefault(KeyContextProject); }
bool Config::InteractiveModeEnabled() const {
  // A given --interactive turns the mode on whatever the flag's value; the flag can never turn it
  // off.
  return FlagInteractive.Changed || getOrDefault(KeyInteractiveMode) == "on";
}
bool Config::CheckUpdateModeEnabled() const { return getOrDefault(KeyCheckUpdateMode) == "on"; }

}  // namespace skyherd::config
