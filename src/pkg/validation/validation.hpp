#pragma once
// Record validation by rules declared on the fields, and the value checks of the command
// helpers.
//
// The rules of a record type are a table, one row per field that has rules, naming the field by
// its JSON key; the rules are written as a field tag: rule names with an optional parameter
// after "=", separated by commas. Rules known here: `required` and `gte=N`.
//
//   constexpr validation::FieldRules kCreateFileRules[] = {
//       {"clusterName", "required"},
//       {"password", "gte=12"},
//       {"storage", "", kStorageRules},  // rules of the record held in the field
//   };
//   std::span<const validation::FieldRules> RulesOf(const CreateFile*) { return kCreateFileRules; }
//
// RulesOf, like RecordOf, is found by argument-dependent lookup.
#include <span>
#include <string>
#include <string_view>

#include "apiv3/runtime_codec.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::validation {

struct FieldRules {
  std::string_view key;                     // the field's JSON key
  std::string_view rules;                   // e.g. "required", "gte=12", "gte=12,required"
  std::span<const FieldRules> nested = {};  // rules of the fields of a record held in this field
};

// Checks the fields of `record` (described by `info`) in declaration order against `rules`:
// the rules of one field in their declared order, reporting only the first that fails; the
// fields of a record held in a field are checked in turn (by the rules of `nested`), entries of
// lists and maps are not. No error when every rule holds; otherwise "validation error: " and one
// line "field validation for '<field>' is failed, <message>\n" per failing field.
errors::Error ValidateRecord(const apiv3::RecordInfo& info, std::span<const FieldRules> rules, const void* record);

template <class T>
errors::Error Validate(const T& record) {
  return ValidateRecord(RecordOf(&record), RulesOf(&record), &record);
}

// Whether the file name's extension (from the last "." of its last path element, either
// separator) is ".yaml" in any letter case.
bool ValidateYAMLExt(std::string_view path);

// A networking value: "private" or "public" in any letter case.
errors::Error Network(std::string_view value);
// A cluster architecture value: "ha", "single" or "vxdm" in any letter case.
errors::Error Architecture(std::string_view value);

}  // namespace skyherd::validation
