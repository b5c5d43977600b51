#pragma once
// The built-in flag kinds and a small text helper shared by the framework's sources.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/flags.hpp"

namespace skyherd::cli::detail {

// A value that writes into a caller's variable, or into storage of its own when given none.
template <class T>
class Bound : public Value {
 public:
  Bound(T* target, T def) : target_(target ? target : &own_) { *target_ = std::move(def); }
  const T& get() const { return *target_; }

 protected:
  T own_{};
  T* target_;
};

class StringValue : public Bound<std::string> {
 public:
  using Bound::Bound;
  errors::Error Set(const std::string& text) override;
  std::string Type() const override { return "string"; }
  std::string String() const override { return get(); }
};

class BoolValue : public Bound<bool> {
 public:
  using Bound::Bound;
  errors::Error Set(const std::string& text) override;
  std::string Type() const override { return "bool"; }
  std::string String() const override { return get() ? "true" : "false"; }
};

// A signed 64-bit integer, in decimal or with a 0x, 0o or 0b prefix.
class IntValue : public Bound<std::int64_t> {
 public:
  using Bound::Bound;
  errors::Error Set(const std::string& text) override;
  std::string Type() const override { return "int"; }
  std::string String() const override { return std::to_string(get()); }
};

// Comma-separated values; the first use on the command line replaces the default, later ones
// append. An empty value is an empty list.
class StringSliceValue : public Bound<std::vector<std::string>> {
 public:
  using Bound::Bound;
  errors::Error Set(const std::string& text) override;
  std::string Type() const override { return "stringSlice"; }
  std::string String() const override { return "[" + WriteCSV(get()) + "]"; }
  bool IsZero(const std::string& def) const override { return def == "[]"; }

 private:
  bool changed_ = false;
};

// key=value pairs, several separated by commas; later uses add to (or override) earlier ones.
class StringToStringValue : public Bound<std::map<std::string, std::string>> {
 public:
  using Bound::Bound;
  errors::Error Set(const std::string& text) override;
  std::string Type() const override { return "stringToString"; }
  std::string String() const override;
  bool IsZero(const std::string& def) const override { return def == "[]"; }

 private:
  bool changed_ = false;
};

// Lower-case ASCII letters.
std::string Lower(std::string_view s);

}  // namespace skyherd::cli::detail
