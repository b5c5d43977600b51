#pragma once
// Configuration files: a YAML file read into a record through the record's JSON field names.
#include <string>
#include <string_view>

#include "apiv3/runtime_codec.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::file {

// Turns YAML text into JSON text, guided by what `target` expects (null: nothing known). Where
// text is expected, a scalar is written as the text it is written as in the file ("007" stays
// "007", "16.10" stays "16.10"); elsewhere plain scalars are read as null, booleans, integers,
// numbers or text. Map keys are always the key's text as written.
// With a target, what the record takes must be what the file says: a text or a key that is not
// valid UTF-8, a key given twice (also in another letter case, for a record's field) and a number
// that the double it is held in would not send as written (9223372036854775808, 1e400) are
// refused, naming the key and its line. Keys the record does not have are ignored, with all they
// hold.
// A text holding more than kMaxValues values, or whose aliases expand it too far, is refused as
// soon as that is known.
// Fails with "error converting YAML to JSON: %v".
errors::Error YAMLToJSON(std::string_view yaml, const apiv3::Codec* target, std::string& json);

// Reads YAML text into `record`, whose type `target` describes: YAMLToJSON, then the model
// decoder, whose errors read "error unmarshaling JSON: %v". Text that fails to decode may leave the
// record partly filled.
errors::Error ReadYAML(std::string_view yaml, const apiv3::Codec& target, void* record);

// The most values (scalars, nulls, lists, maps and alias references) a text may hold. The parser
// takes about a microsecond for each; a configuration file holds a few hundred.
inline constexpr std::size_t kMaxValues = 100000;

// Reads the YAML file at `path` into `record` (ReadYAML): only a regular file of at most
// core::kMaxFileBytes is read (core::ReadRegularFile).
errors::Error ReadYAMLFile(const std::string& path, const apiv3::Codec& target, void* record);

// Reads a YAML configuration file into a record of any type with a visit list (RecordOf).
template <class T>
errors::Error UnmarshalYAMLFromFile(const std::string& path, T& record) {
  return ReadYAMLFile(path, apiv3::CodecFor<T>::get(), &record);
}

// Reads YAML text into a record of any type with a visit list, as a configuration file is read.
template <class T>
errors::Error UnmarshalYAML(std::string_view yaml, T& record) {
  return ReadYAML(yaml, apiv3::CodecFor<T>::get(), &record);
}

}  // namespace skyherd::file
