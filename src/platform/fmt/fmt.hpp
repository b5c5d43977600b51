#pragma once
// Printf-style formatting with the verbs of the message catalogue:
//   %v default form, %s text, %d decimal, %q quoted text, %w wrapped error (Errorf keeps it
//   retrievable), %T type name, %% a percent sign, and %[n]v / %[n]s for the n-th argument.
// Flags '-', '+', '0' and a width pad the result ("%-25s"); "%.3s" cuts a text to three runes.
// A missing argument prints "%!v(MISSING)", a verb that does not suit its argument
// "%!d(string=abc)", unused arguments "%!(EXTRA string=x, int=1)".
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::fmt {

// One formatting argument. It refers to the caller's object, which must outlive the call.
class Arg {
 public:
  enum class Kind { Text, Bool, Int, Float, Error, Value, Strings };

  Arg(std::string_view s) : kind_(Kind::Text), text_(s) {}
  Arg(const std::string& s) : kind_(Kind::Text), text_(s) {}
  Arg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
  Arg(bool b) : kind_(Kind::Bool), int_(b) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) Arg(T i)
      : kind_(Kind::Int), int_(static_cast<std::int64_t>(i)) {}
  Arg(double d) : kind_(Kind::Float), float_(d) {}
  Arg(const errors::Error& e) : kind_(Kind::Error), error_(&e) {}
  Arg(const value::Value& v) : kind_(Kind::Value), value_(&v) {}
  Arg(const std::vector<std::string>& l) : kind_(Kind::Strings), strings_(&l) {}

  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  std::int64_t integer() const { return int_; }
  double number() const { return float_; }
  const errors::Error& error() const { return *error_; }
  const value::Value& value() const { return *value_; }
  const std::vector<std::string>& strings() const { return *strings_; }

 private:
  Kind kind_;
  std::string_view text_;
  std::int64_t int_ = 0;
  double float_ = 0;
  const errors::Error* error_ = nullptr;
  const value::Value* value_ = nullptr;
  const std::vector<std::string>* strings_ = nullptr;
};

std::string vsprintf(std::string_view format, std::initializer_list<Arg> args);
errors::Error verrorf(std::string_view format, std::initializer_list<Arg> args);

template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  return vsprintf(format, {Arg(args)...});
}

// An error with the formatted text; the first %w argument that is an error stays retrievable.
template <class... A>
errors::Error Errorf(std::string_view format, const A&... args) {
  return verrorf(format, {Arg(args)...});
}

// The default text form (%v) of a value: "[a b]" lists, "{v1 v2}" records, "map[k:v]" maps
// sorted by key, "<nil>" for null, numbers as FormatFloat.
std::string FormatValue(const value::Value& v);

// The text in double quotes with backslash escapes (%q).
std::string Quote(std::string_view s);

}  // namespace skyherd::fmt
