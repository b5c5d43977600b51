#pragma once
// Small text helpers of the core library.
#include <string>
#include <string_view>

namespace skyherd::core {

// ASCII lower case.
std::string ToLower(std::string_view s);
// Case-insensitive (ASCII) equality.
bool EqualFold(std::string_view a, std::string_view b);
// The text without leading and trailing white space.
std::string TrimSpace(std::string_view s);

}  // namespace skyherd::core
