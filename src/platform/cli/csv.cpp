// One record of comma-separated values, as flag values of list and map kinds use them.
#include <string>

#include "platform/cli/flags.hpp"

namespace skyherd::cli {
namespace {

// Line and column are both 1-based. The column counts bytes from the start of the current line.
errors::Error parseError(std::size_t line, std::size_t column, std::string_view what) {
  return errors::New("parse error on line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                     std::string(what));
}

constexpr std::string_view kBareQuote = "bare \" in non-quoted field";
constexpr std::string_view kStrayQuote = "extraneous or missing \" in quoted-field";

}  // namespace

// Reads only the first record and replaces fields. A record ends at '\n', "\r\n" or the end of
// text; a lone '\r' stays inside the field. Input holding only blank lines gives an "EOF" error.
errors::Error ReadCSV(std::string_view text, std::vector<std::string>& fields) {
  fields.clear();
  // Blank lines before the record are skipped; nothing left means end of input.
  std::size_t pos = 0, line = 1;
  while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) {
    if (text[pos] == '\n') ++line;
    ++pos;
  }
  if (pos == text.size()) return errors::New("EOF");
  std::size_t lineStart = pos;
  auto atRecordEnd = [&](std::size_t p) { return p == text.size() || text[p] == '\n' || text.substr(p, 2) == "\r\n"; };
  while (true) {
    std::string field;
    if (atRecordEnd(pos) || text[pos] != '"') {
      while (!atRecordEnd(pos) && text[pos] != ',') {
        // A quote inside an unquoted field is an error: for a"b the column reported is 2.
        if (text[pos] == '"') return parseError(line, pos - lineStart + 1, kBareQuote);
        field += text[pos++];
      }
    } else {
      ++pos;
      while (true) {
        if (pos == text.size()) return parseError(line, pos - lineStart + 1, kStrayQuote);
        char c = text[pos++];
        if (c != '"') {
          // A newline inside quotes continues the field, so the line count advances and columns
          // restart.
          if (c == '\n') ++line, lineStart = pos;
          field += c;
        } else if (pos < text.size() && text[pos] == '"') {
          field += '"';
          ++pos;
        } else if (!atRecordEnd(pos) && text[pos] != ',') {
          return parseError(line, pos - lineStart + 1, kStrayQuote);
        } else {
          break;
        }
      }
    }
    fields.push_back(std::move(field));
    if (atRecordEnd(pos)) return {};
    ++pos;  // the comma
  }
}

std::string WriteCSV(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    const auto& f = fields[i];
    // Empty fields are never quoted. A field is quoted when it holds a comma, quote, CR or LF,
    // starts with a space or tab, or is exactly \. so that ReadCSV reads it back unchanged.
    bool quote =
        !f.empty() && (f.find_first_of(",\"\r\n") != std::string::npos || f[0] == ' ' || f[0] == '\t' || f == "\\.");
    if (!quote) {
      out += f;
      continue;
    }
    out += '"';
    for (char c : f) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

}  // namespace skyherd::cli
