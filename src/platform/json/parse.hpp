#pragma once
// Reading JSON text into a dynamic value.
#include <string_view>

#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::json {

// Parses JSON text into a dynamic value: objects become maps keeping member order, arrays
// lists, every number a double. Text that is not well-formed JSON gives an error and leaves
// out unchanged.
errors::Error parse(std::string_view text, value::Value& out);

}  // namespace skyherd::json
