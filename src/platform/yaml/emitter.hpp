#pragma once
// A block-style YAML writer for generic values (what JSON text decodes into): "key: value"
// lines, nested maps indented by two blanks, sequence items "- " at their parent's indentation,
// empty collections as "{}" and "[]", map keys in natural order, and strings quoted only where
// a plain scalar would read back as something else.
#include <string>

#include "platform/value/value.hpp"

namespace skyherd::yaml {

// The YAML document of v, ending with a line end ("null\n" for a null value). Whole numbers are
// written as integers, other numbers in the shortest general form ("2.5", "1e+21", "1e-07").
std::string Emit(const value::Value& v);

// The order of map keys: letters after other characters, runs of digits by their number.
bool keyLess(const std::string& a, const std::string& b);

}  // namespace skyherd::yaml
