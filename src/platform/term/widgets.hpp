#pragma once
// The interactive widgets: text input (optionally masked), single choice and multiple choice.
// On a terminal they read keys in raw mode and draw themselves; otherwise they read plain lines:
// a text input takes the line, a single choice the option's text or its 1-based number, a
// multiple choice a comma-separated list of those.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.hpp"
#include "platform/term/console.hpp"

namespace skyherd::term {

struct TextInput {
  std::string label;
  std::string defaultValue;  // answer of an empty entry
  bool masked = false;       // echo "*" per character
  // Checks an entry; a rejected entry is reported ("Invalid input: " and the error text) and
  // the question is asked again.
  std::function<errors::Error(const std::string&)> validate;
};

struct Choice {
  std::string label;
  std::vector<std::string> options;
  std::size_t pageSize = 7;  // options visible at a time
};

// Reads one text; errors: InterruptError, EndOfInputError, or raw-mode failures.
errors::Error ReadText(const Console& c, const TextInput& input, std::string& answer);
// Reads the position of one option; `input.options` must not be empty.
errors::Error SelectOne(const Console& c, const Choice& input, std::size_t& chosen);
// Reads the positions of any number of options, in option order.
errors::Error SelectMany(const Console& c, const Choice& input, std::vector<std::size_t>& chosen);

// Positions of the options whose text contains `filter`, ignoring ASCII case.
std::vector<std::size_t> Filter(const std::vector<std::string>& options, std::string_view filter);

}  // namespace skyherd::term
