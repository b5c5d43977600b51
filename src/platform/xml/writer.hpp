#pragma once
// XML text of dynamic values, indented by two blanks per level, without a declaration.
#include <string>
#include <string_view>

#include "platform/value/value.hpp"

namespace skyherd::xml {

// Generic values under a root element: a map gives one child per key in sorted order (a key
// "-name" an attribute, "#text" the element's text, a list repeated under its key); a list one
// child per item named "element" (an item that is a map of one key is named by that key); a
// text, number or bool the root's text. Empty values give self-closing elements "<name/>".
std::string EncodeTree(const value::Value& v, std::string_view root);

// Records, or a list of records, each as an element named after its record type holding one
// child per field named after the field (null fields left out, list fields repeated). Fails
// (returns false) for a value these elements cannot express, such as a map inside a record.
bool EncodeRecords(const value::Value& v, std::string& out);

// Escapes the five XML special characters as named entities.
std::string EscapeText(std::string_view s);

}  // namespace skyherd::xml
