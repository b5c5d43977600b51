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
  Nullable(std::nullptr_t) : set_(true) {}
  Nullable(T v) : set_(true), v_(std::move(v)) {}

  bool isSet() const { return set_; }
  bool has_value() const { return v_.has_value(); }
  explicit operator bool() const { return v_.has_value(); }

  T& operator*() { return *v_; }
  const T& operator*() const { return *v_; }
  T* operator->() { return &*v_; }
  const T* operator->() const { return &*v_; }

  T& emplace() {
    set_ = true;
    return v_.emplace();
  }
  void setNull() {
    set_ = true;
    v_.reset();
  }
  void reset() {
    set_ = false;
    v_.reset();
  }

 private:
  bool set_ = false;
  std::optional<T> v_;
};

// The visit list of a model record: its name and its fields in wire order (runtime_codec.hpp).
struct RecordInfo;

// Any-typed holders are generic values. Decoding one yields objects as maps, arrays as lists and
// numbers as doubles; encoding writes whatever it holds, an empty holder as null.
errors::Error Encode(const value::Value& v, const json::WriterOptions& opts, std::string& out);
errors::Error Decode(std::string_view json, value::Value& v);
value::Value ToValue(const value::Value& v);

}  // namespace skyherd::apiv3
