#pragma once
// A configuration store over one JSON file. Keys are dotted paths ("credentials.contexts")
// matched without regard to case; the file is read in whole on demand; values set in this
// run take precedence over the file's value at that key until the end of the run; a write
// puts the whole store back as JSON indented by two blanks, members sorted by name.
// All operations of one store are serialised by the store's own lock.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::core {

class ConfigStore {
 public:
  ConfigStore();
  ~ConfigStore();
  ConfigStore(const ConfigStore&) = delete;
  ConfigStore& operator=(const ConfigStore&) = delete;

  // Binds the store to a file; nothing is read until ReadInConfig.
  void SetConfigFile(std::string path);
  std::string ConfigFile() const;

  // Reads the whole file again; fails on a missing file, on one that is not a regular file of at
  // most kMaxFileBytes and on text that is not a JSON object, leaving the previous content in
  // place.
  errors::Error ReadInConfig();
  // Reads the file once per run: the result of the last read when there has been one.
  errors::Error ReadOnce();

  // A read-modify-write of the file that no other run can interleave with: under an exclusive
  // lock on "<path>.flock", reads the file again, applies `change` and writes the store. A
  // missing file, or one whose text is not a JSON object, fails the update, or is written over
  // when `replaceUnreadable`; one whose text cannot be had (no regular file, larger than the
  // limit) always fails it and is left as it is. When the write fails, the store in memory is
  // as it was before the change.
  errors::Error Update(const std::function<void(ConfigStore&)>& change, bool replaceUnreadable = false);

  // The value at a dotted key (a nested object as a map), or nothing when absent.
  // Member names found in the file keep their letter case in the result.
  std::optional<value::Value> Get(std::string_view key) const;
  // The text form of the value at the key: a text as it is, true/false, a number in plain
  // decimal; empty when absent or when the value is a list, an object or null.
  std::string GetString(std::string_view key) const;
  bool IsSet(std::string_view key) const;

  // Sets the value at the key in memory, creating the objects on the way.
  void Set(std::string_view key, value::Value v);
  // Sets the value at the key in the file's content held in memory: unlike Set, it does not
  // outlast the next ReadInConfig, so changes made to the file meanwhile by others are seen.
  void Put(std::string_view key, value::Value v);

  // Writes the whole store (the file's content with this run's values over it) to the file,
  // atomically, with mode 0600.
  errors::Error WriteConfig();

 private:
  errors::Error readLocked();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace skyherd::core
