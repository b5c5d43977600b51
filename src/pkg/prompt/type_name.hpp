#pragma once
#include <string>
#include <typeinfo>

namespace skyherd::prompt {

// The readable name of a type, as shown in errors about answers of the wrong type.
std::string TypeName(const std::type_info& t);

}  // namespace skyherd::prompt
