#include "platform/fmt/printable.hpp"

#include <cstdio>

#include "platform/utf8/utf8.hpp"

namespace skyherd::fmt {
namespace {

bool bidiControl(char32_t r) {
  return r == 0x061C || r == 0x200E || r == 0x200F || (r >= 0x202A && r <= 0x202E) || (r >= 0x2066 && r <= 0x2069);
}

bool lineSeparator(char32_t r) { return r == 0x2028 || r == 0x2029; }

void appendEscape(std::string& out, const char* format, unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, value);
  out += buf;
}

}  // namespace

bool EscapedAt(std::string_view text, std::size_t i, std::size_t& len, LineFeeds lineFeeds) {
  char32_t r;
  len = utf8::decodeRune(text, i, r);
  const auto byte = static_cast<unsigned char>(text[i]);
  if (len == 1)
    return (r == utf8::kReplacementChar || byte < 0x20 || byte == 0x7f) && byte != '\t' &&
           !(byte == '\n' && lineFeeds == LineFeeds::Keep);
  return (r >= 0x80 && r <= 0x9f) || bidiControl(r) || lineSeparator(r);
}

std::string Printable(std::string_view text, LineFeeds lineFeeds) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
    if (!EscapedAt(text, i, len, lineFeeds)) {
      out.append(text.substr(i, len));
    } else if (len == 1) {
      appendEscape(out, "\\x%02x", static_cast<unsigned char>(text[i]));
    } else {
      char32_t r;
      utf8::decodeRune(text, i, r);
      appendEscape(out, "\\u%04x", static_cast<unsigned>(r));
    }
  }
  return out;
}

void AppendOnOneLine(std::string& out, std::string_view text) {
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find('\n', at);
    out.append(text.substr(at, end - at));  // to the end when there is no line feed left
    if (end == std::string_view::npos) return;
    appendEscape(out, "\\x%02x", '\n');
    at = end + 1;
  }
}

std::string PrintableCut(std::string_view text, std::size_t limit, LineFeeds lineFeeds) {
  if (text.size() <= limit) return Printable(text, lineFeeds);
  return Printable(text.substr(0, utf8::prefixWithin(text, limit)), lineFeeds) + "... (" + std::to_string(text.size()) +
         " bytes in all)";
}

std::string PrintableBody(std::string_view body) { return PrintableCut(body, kShownBodyLimit, LineFeeds::Keep); }

}  // namespace skyherd::fmt
