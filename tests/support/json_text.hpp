#pragma once
// JSON texts compared as JSON: member order and layout do not count.
#include <string>
#include <string_view>

namespace skyherd::testing {

// The JSON text with object members in name order and no blanks; a text that is not JSON comes
// back as "not JSON: " with the parse error and the text, so that it never equals a canonical one.
std::string CanonicalJson(std::string_view json);

// The canonical form of the object `base` with the members of the object `changes` set in it (a
// null member removes that member).
std::string PatchedJson(std::string_view base, std::string_view changes);

}  // namespace skyherd::testing
