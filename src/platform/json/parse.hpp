#pragma once
// Reading JSON text into a dynamic value.
#include <exception>
#include <string>
#include <string_view>

#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::json {

// How deep every reader of JSON text (answers, stored files) lets objects and arrays nest:
// values deeper than that could not be freed or written without exhausting the stack.
inline constexpr int kMaxDepth = 1000;

// A document nested deeper than a reader allows: refused as a whole, never half read.
class DepthError : public errors::ErrorBase {
 public:
  std::string message() const override { return "exceeded max depth"; }
};

// The message of an exception of the JSON library, without the "[json.exception.<kind>.<id>] "
// tag it starts with: "number overflow parsing '1e999'".
std::string LibraryMessage(const std::exception& e);

// Parses JSON text into a dynamic value: objects become maps keeping member order, arrays
// lists, every number a double. Text that is not well-formed JSON gives an error and leaves
// out unchanged.
errors::Error parse(std::string_view text, value::Value& out);

}  // namespace skyherd::json
