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
// Fails with "error converting YAML to JSON: %v".
errors::Error YAMLToJSON(std::string_view yaml, const apiv3::Codec* target, std::string& json);

// Reads the YAML file at `path` into `record`, whose type `target` describes: the file's text
// (GetFileContents), then YAMLToJSON, then the model decoder, whose errors read
// "error unmarshaling JSON: %v". A file that fails to decode may leave the record partly filled.
errors::Error ReadYAMLFile(const std::string& path, const apiv3::Codec& target, void* record);

// Reads a YAML configuration file into a record of any type with a visit list (RecordOf).
template <class T>
errors::Error UnmarshalYAMLFromFile(const std::string& path, T& record) {
  return ReadYAMLFile(path, apiv3::CodecFor<T>::value, &record);
}

}  // namespace skyherd::file
