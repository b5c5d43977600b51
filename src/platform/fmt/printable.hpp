#pragma once
// Text from outside (the service, stored files) made safe to show on a terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace skyherd::fmt {

// The text with every character that could steer a terminal shown as a visible escape: C0
// controls other than tab and line feed, DEL and bytes that are not UTF-8 as "\x1b", C1
// controls and bidirectional formatting characters as "\u202e". Everything else is kept.
std::string Printable(std::string_view text);

// Printable() of at most `limit` bytes of the text (cut at a character boundary); a longer text
// ends in "... (<size> bytes in all)".
std::string PrintableCut(std::string_view text, std::size_t limit);

}  // namespace skyherd::fmt
