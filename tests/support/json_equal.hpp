#pragma once
// Compares two JSON texts as JSON values (member order and layout do not matter).
#include <string_view>

namespace skyherd::testing {

// True when both texts parse and hold equal values.
bool SameJSON(std::string_view a, std::string_view b);

}  // namespace skyherd::testing
