#pragma once
// Text written for bash to read back as it is, with no control character raw on the line.
#include <cstddef>
#include <string>
#include <string_view>

namespace skyherd::fmt {

// Whether the character at text[i] must not stand raw on a shell line: what Printable() escapes
// (controls, line feed among them, bidirectional formatting characters, bytes that are not
// UTF-8) and a tab, which asks for completion when typed or pasted. `len` is its length.
bool ShellControlAt(std::string_view text, std::size_t i, std::size_t& len);
bool HoldsShellControls(std::string_view text);

// Appends the character `c` (one that ShellControlAt finds) as it is written inside bash's
// $'...' quoting: \t, \n, \r, or \xHH for each of its bytes.
void AppendDollarEscape(std::string& out, std::string_view c);

// The text in bash's $'...' quoting: controls as AppendDollarEscape writes them, a backslash and
// a single quote escaped, everything else as it is.
std::string DollarQuoted(std::string_view text);

}  // namespace skyherd::fmt
