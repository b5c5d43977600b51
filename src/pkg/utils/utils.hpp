#pragma once
// Small value helpers used by the commands: conversions between values and optional values
// (wire models mark optional fields as absent-or-present), list membership and intersection,
// the volume-type filter, and the copy of one record into another through JSON.
#include <algorithm>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/errors/error.hpp"
#include "platform/json/writer.hpp"

namespace skyherd::utils {

// A present optional holding a copy of the value.
template <class T>
std::optional<T> ToPointer(const T& value) {
  return value;
}

// Whether the value is the zero value of its type: the empty text, zero, false, a null pointer.
// A list or map value in hand is present, so it is never zero, even when empty.
template <class T>
bool IsZero(const T& value) {
  if constexpr (std::ranges::range<T> && !std::is_same_v<T, std::string>)
    return false;
  else
    return value == T{};
}

// Absent for the zero value of the type, else like ToPointer.
template <class T>
std::optional<T> ToPointerOrNil(const T& value) {
  if (IsZero(value)) return std::nullopt;
  return value;
}

// The held value, or the zero value of the type when absent.
template <class T>
T ToValue(const std::optional<T>& optional) {
  return optional.value_or(T{});
}

// Whether `text` is an element of `list`, compared exactly.
bool Contains(const std::vector<std::string>& list, std::string_view text);

// The elements of `second` that also occur in `first`, in the order of `second` (repeats kept).
std::vector<std::string> Intersection(const std::vector<std::string>& first, const std::vector<std::string>& second);

// Keeps, in order, the volume types that support at least one of the instance families.
// A volume type with no supported family (an absent or empty list) is dropped.
template <class VolumeType>
std::vector<VolumeType> FilterVolumeTypes(const std::vector<VolumeType>& volumeTypes,
                                          const std::vector<std::string>& familyNames) {
  std::vector<VolumeType> kept;
  std::ranges::copy_if(volumeTypes, std::back_inserter(kept), [&](const VolumeType& v) {
    return !Intersection(ToValue(v.SupportedInstanceFamilyNames), familyNames).empty();
  });
  return kept;
}

// Copies `source` into `destination` through its JSON form: fields are matched by JSON name,
// names the destination lacks are dropped, and destination fields without a match keep their
// values. Returns the encoding error, else the decoding error (the destination may then be
// partly filled). The types need Encode/Decode overloads found by argument-dependent lookup.
template <class Source, class Destination>
errors::Error CopyObjectJson(const Source& source, Destination& destination) {
  std::string json;
  if (auto err = Encode(source, json::WriterOptions{}, json)) return err;
  return Decode(std::string_view(json), destination);
}

}  // namespace skyherd::utils
