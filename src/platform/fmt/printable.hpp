#pragma once
// Text from outside (the service, stored files) made safe to show on a terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace skyherd::fmt {

// What Printable() does with a line feed: a text quoted inside a line (an id, a name, a value
// read from a file) has it escaped like any other control, so that it cannot start a line of
// its own; a whole text whose line breaks are its own layout (an error message, an answer body)
// keeps it.
enum class LineFeeds { Escape, Keep };

// The one sanitiser of text from outside (the service, stored files) on its way to a terminal,
// used by table cells, messages and prompts alike: every character that could steer a terminal
// or reorder what it shows becomes a visible escape. C0 controls other than tab (and line feed
// when kept), DEL and bytes that are not UTF-8 as "\x1b"; C1 controls, bidirectional formatting
// characters and the line and paragraph separators U+2028 and U+2029 as "\u202e". Everything
// else is kept.
std::string Printable(std::string_view text, LineFeeds lineFeeds = LineFeeds::Escape);

// Appends the text to `out` with each line feed written as Printable() escapes it ("\x0a") and
// nothing else changed: a value kept on one line inside a text whose line feeds are its layout
// (the lines of a table cell). Printable() of the result, line feeds kept or not, is
// Printable() of the value.
void AppendOnOneLine(std::string& out, std::string_view text);

// Whether Printable() escapes the character that begins at text[i]; its length in bytes (1 for a
// byte that is not UTF-8) is returned in `len`.
bool EscapedAt(std::string_view text, std::size_t i, std::size_t& len, LineFeeds lineFeeds = LineFeeds::Escape);

// Printable() of at most `limit` bytes of the text (cut at a character boundary); a longer text
// ends in "... (<size> bytes in all)".
std::string PrintableCut(std::string_view text, std::size_t limit, LineFeeds lineFeeds = LineFeeds::Escape);

// An answer body as an error shows it (the service's, the script repository's): PrintableCut() of
// its first kShownBodyLimit bytes, line feeds kept.
inline constexpr std::size_t kShownBodyLimit = 2048;
std::string PrintableBody(std::string_view body);

}  // namespace skyherd::fmt
