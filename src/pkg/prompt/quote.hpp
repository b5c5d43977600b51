#pragma once
#include <string>
#include <typeinfo>
#include <string_view>

namespace skyherd::prompt {

// A text in double quotes with quotes, backslashes, control characters and invalid UTF-8 bytes
// escaped.
std::string Quote(std::string_view s);

// The readable name of a type.
std::string TypeName(const std::type_info& t);

}  // namespace skyherd::prompt
