#pragma once
// What the generated wire models are made of, besides standard types: the three-state holder of
// optional lists and maps, the visit list type, and the JSON functions of generic values (the
// any-typed holders). Light on purpose: every model header includes it.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors/error.hpp"
#include "platform/json/writer.hpp"
#include "platform/value/value.hpp"

namespace skyherd::apiv3 {

// An optional list or map: unset (left out of the JSON form), set to no value at all (written as
// null), or set to a value (written even when empty).
//   m.Tags = std::vector<TagRequest>{};  // "tags": []
//   m.Tags = nullptr;                    // "tags": null
//   m.Tags.reset();                      // no "tags" member
template <class T>
class Nullable {
 public:
  Nullable() = default;
  Nullable(std::nullptr_t) : state_(State::Null) {}
  Nullable(T v) : v_(std::move(v)), state_(State::Value) {}

  bool isSet() const { return state_ != State::Unset; }
  bool has_value() const { return state_ == State::Value; }
  explicit operator bool() const { return has_value(); }

  T& operator*() { return v_; }
  const T& operator*() const { return v_; }
  T* operator->() { return &v_; }
  const T* operator->() const { return &v_; }

  T& emplace() {
    v_ = T();
    state_ = State::Value;
    return v_;
  }
  void setNull() {
    v_ = T();
    state_ = State::Null;
  }
  void reset() {
    v_ = T();
    state_ = State::Unset;
  }

 private:
  enum class State : unsigned char { Unset, Null, Value };
  T v_{};  // empty unless state_ is Value
  State state_ = State::Unset;
};

// The visit list of a model record: its name and its fields in wire order (runtime_codec.hpp).
struct RecordInfo;

// Any-typed holders are generic values. Decoding one yields objects as maps, arrays as lists and
// numbers as doubles; encoding writes whatever it holds, an empty holder as null.
errors::Error Encode(const value::Value& v, const json::WriterOptions& opts, std::string& out);
errors::Error Decode(std::string_view json, value::Value& v);
value::Value ToValue(const value::Value& v);

}  // namespace skyherd::apiv3
