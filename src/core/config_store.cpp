#include "core/config_store.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/files.hpp"
#include "core/lock.hpp"
#include "core/text.hpp"
#include "platform/json/parse.hpp"

namespace skyherd::core {
namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> splitKey(std::string_view key) {
  std::vector<std::string> parts;
  std::string lower = ToLower(key);
  size_t start = 0;
  for (;;) {
    auto dot = lower.find('.', start);
    parts.push_back(lower.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

// The member of an object whose name matches: the exact name first, else any letter case.
template <class J>
J* member(J& obj, const std::string& name) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(name);
  if (it != obj.end()) return &*it;
  for (auto& [k, v] : obj.items())
    if (EqualFold(k, name)) return &v;
  return nullptr;
}

// Name under which a member matching `name` is held, or `name` itself when there is none.
std::string memberName(const Json& obj, const std::string& name) {
  if (obj.contains(name)) return name;
  for (const auto& [k, v] : obj.items())
    if (EqualFold(k, name)) return k;
  return name;
}

// The value at the path, or null when a member is missing or something else than an object
// sits on the way.
const Json* lookup(const Json& tree, const std::vector<std::string>& keyPath) {
  const Json* node = &tree;
  for (const auto& seg : keyPath) {
    node = member(*node, seg);
    if (!node) return nullptr;
  }
  return node;
}

// Puts the value at the path, matching existing members in any letter case and replacing
// whatever is not an object on the way.
void put(Json& tree, const std::vector<std::string>& keyPath, const Json& v) {
  Json* node = &tree;
  for (size_t i = 0; i + 1 < keyPath.size(); ++i) {
    Json& next = (*node)[memberName(*node, keyPath[i])];
    if (!next.is_object()) next = Json::object();
    node = &next;
  }
  (*node)[memberName(*node, keyPath.back())] = v;
}

Json sorted(const Json& j) {
  if (j.is_array()) {
    Json out = Json::array();
    for (const auto& e : j) out.push_back(sorted(e));
    return out;
  }
  if (!j.is_object()) return j;
  std::vector<std::string> names;
  for (const auto& [k, v] : j.items()) names.push_back(k);
  std::sort(names.begin(), names.end());
  Json out = Json::object();
  for (const auto& n : names) out[n] = sorted(j.at(n));
  return out;
}

value::Value toValue(const Json& j) {
  switch (j.type()) {
    case Json::value_t::boolean:
      return value::Value(j.get<bool>());
    case Json::value_t::number_integer:
      return value::Value(j.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
      auto u = j.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(INT64_MAX)) return value::Value(static_cast<std::int64_t>(u));
      return value::Value(static_cast<double>(u));
    }
    case Json::value_t::number_float:
      return value::Value(j.get<double>());
    case Json::value_t::string:
      return value::Value(j.get<std::string>());
    case Json::value_t::array: {
      value::List list;
      for (const auto& e : j) list.push_back(toValue(e));
      return value::Value(std::move(list));
    }
    case Json::value_t::object: {
      value::Members members;
      for (const auto& [k, v] : j.items()) members.emplace_back(k, toValue(v));
      return value::Value(std::move(members));
    }
    default:
      return value::Value();
  }
}

Json toJson(const value::Value& v) {
  using K = value::Value::Kind;
  switch (v.kind()) {
    case K::Null:
      return nullptr;
    case K::Bool:
      return v.asBool();
    case K::Int:
      return v.asInt();
    case K::Number:
      return v.asNumber();
    case K::String:
      return v.asString();
    case K::List: {
      Json out = Json::array();
      for (const auto& e : v.asList()) out.push_back(toJson(e));
      return out;
    }
    case K::Map: {
      Json out = Json::object();
      for (const auto& [k, m] : v.asMap()) out[k] = toJson(m);
      return out;
    }
    case K::Record: {
      Json out = Json::object();
      for (const auto& f : v.asRecord().fields)
        if (!f.key.empty() && !f.omitted) out[f.key] = toJson(f.value);
      return out;
    }
  }
  return nullptr;
}

std::string textForm(const Json& j) {
  switch (j.type()) {
    case Json::value_t::string:
      return j.get<std::string>();
    case Json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
      return std::to_string(j.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(j.get<std::uint64_t>());
    case Json::value_t::number_float: {
      char buf[400];
      auto res = std::to_chars(buf, buf + sizeof buf, j.get<double>(), std::chars_format::fixed);
      return std::string(buf, res.ptr);
    }
    default:
      return {};
  }
}

}  // namespace

struct ConfigStore::Impl {
  mutable std::mutex mu;
  std::string path;
  Json file = Json::object();
  // Values set in this run, in the order they were set.
  std::vector<std::pair<std::vector<std::string>, Json>> overrides;
  // The outcome of the last read, once there has been one.
  std::optional<errors::Error> lastRead;
  // Whether the last read found a file whose text could not be had (no regular file, or larger
  // than the limit): such a file is never written over by Update.
  bool unreadable = false;

  // The file's content with this run's values put over it.
  Json effective() const {
    Json all = file;
    for (const auto& [keyPath, v] : overrides) put(all, keyPath, v);
    return all;
  }

  std::optional<Json> find(const std::vector<std::string>& keyPath) const {
    Json all = effective();
    const Json* found = lookup(all, keyPath);
    return found ? std::optional<Json>(*found) : std::nullopt;
  }
};

ConfigStore::ConfigStore() : impl_(std::make_unique<Impl>()) {}
ConfigStore::~ConfigStore() = default;

void ConfigStore::SetConfigFile(std::string path) {
  std::lock_guard lock(impl_->mu);
  impl_->path = std::move(path);
  impl_->lastRead.reset();  // another file: not read yet
}

std::string ConfigStore::ConfigFile() const {
  std::lock_guard lock(impl_->mu);
  return impl_->path;
}

errors::Error ConfigStore::ReadInConfig() {
  std::lock_guard lock(impl_->mu);
  impl_->lastRead = readLocked();
  return *impl_->lastRead;
}

errors::Error ConfigStore::ReadOnce() {
  {
    std::lock_guard lock(impl_->mu);
    if (impl_->lastRead) return *impl_->lastRead;
  }
  return ReadInConfig();
}

errors::Error ConfigStore::Update(const std::function<void(ConfigStore&)>& change, bool replaceUnreadable) {
  const std::string path = ConfigFile();
  if (path.empty()) return errors::New("configuration file not set");
  FileLock runs;
  if (auto err = runs.Open(path + ".flock")) return err;
  if (auto err = runs.Lock()) return err;
  if (auto err = ReadInConfig(); err && (!replaceUnreadable || impl_->unreadable)) return err;
  Json file;
  std::size_t overrides = 0;
  {
    std::lock_guard lock(impl_->mu);
    file = impl_->file;
    overrides = impl_->overrides.size();
  }
  change(*this);
  auto err = WriteConfig();
  if (err) {  // what was not written is not kept either: later writes of this run would repeat it
    std::lock_guard lock(impl_->mu);
    impl_->file = std::move(file);
    impl_->overrides.resize(overrides);
  }
  return err;
}

errors::Error ConfigStore::readLocked() {
  impl_->unreadable = false;
  if (impl_->path.empty()) return errors::New("configuration file not set");
  // A folder or a FIFO in the file's place: said so, rather than "does not exist" or a hang.
  struct stat st;
  if (::stat(impl_->path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    impl_->unreadable = true;
    return errors::New("read " + impl_->path + ": not a regular file");
  }
  std::string text;
  if (auto err = GetFileContents(impl_->path, text)) {
    impl_->unreadable = FileExists(impl_->path);
    return err;
  }
  Json parsed;
  struct TooDeep {};
  auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
    if (depth > json::kMaxDepth) throw TooDeep{};
    return true;
  };
  try {
    parsed = Json::parse(text, limitDepth);
  } catch (const TooDeep&) {
    return errors::Make<json::DepthError>();
  } catch (const Json::exception& e) {
    return errors::New(json::LibraryMessage(e));
  }
  if (!parsed.is_object()) return errors::New("the file does not hold a JSON object");
  impl_->file = std::move(parsed);
  return {};
}

std::optional<value::Value> ConfigStore::Get(std::string_view key) const {
  std::lock_guard lock(impl_->mu);
  auto found = impl_->find(splitKey(key));
  if (!found) return std::nullopt;
  return toValue(*found);
}

std::string ConfigStore::GetString(std::string_view key) const {
  std::lock_guard lock(impl_->mu);
  auto found = impl_->find(splitKey(key));
  return found ? textForm(*found) : std::string();
}

bool ConfigStore::IsSet(std::string_view key) const {
  std::lock_guard lock(impl_->mu);
  return impl_->find(splitKey(key)).has_value();
}

void ConfigStore::Set(std::string_view key, value::Value v) {
  std::lock_guard lock(impl_->mu);
  impl_->overrides.emplace_back(splitKey(key), toJson(v));
}

void ConfigStore::Put(std::string_view key, value::Value v) {
  std::lock_guard lock(impl_->mu);
  put(impl_->file, splitKey(key), toJson(v));
}

errors::Error ConfigStore::WriteConfig() {
  std::lock_guard lock(impl_->mu);
  if (impl_->path.empty()) return errors::New("configuration file not set");
  std::string text = sorted(impl_->effective()).dump(2, ' ', false, Json::error_handler_t::replace);
  text += '\n';
  return WriteFileAtomic(impl_->path, text, 0600);
}

}  // namespace skyherd::core
