#include "platform/fmt/shell.hpp"

#include <cstdio>

#include "platform/fmt/printable.hpp"

namespace skyherd::fmt {

bool ShellControlAt(std::string_view text, std::size_t i, std::size_t& len) {
  return EscapedAt(text, i, len) || text[i] == '\t';
}

bool HoldsShellControls(std::string_view text) {
  for (std::size_t i = 0, len = 0; i < text.size(); i += len)
    if (ShellControlAt(text, i, len)) return true;
  return false;
}

void AppendDollarEscape(std::string& out, std::string_view c) {
  for (const char ch : c) {
    if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(ch));
      out += buf;
    }
  }
}

std::string DollarQuoted(std::string_view text) {
  std::string out = "$'";
  for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
    if (ShellControlAt(text, i, len)) {
      AppendDollarEscape(out, text.substr(i, len));
      continue;
    }
    if (text[i] == '\\' || text[i] == '\'') out += '\\';
    out.append(text.substr(i, len));
  }
  out += '\'';
  return out;
}

}  // namespace skyherd::fmt
