/*
 * Quote renders a byte string as a double-quoted literal, copying printable ASCII and complete
 * UTF-8 sequences as they are and escaping every other byte; TypeName demangles a type_info name
 * and shortens the library's spelled-out string type to std::string.
 */
#include "pkg/prompt/quote.hpp"

#include <cxxabi.h>

#include <cstdlib>

namespace skyherd::prompt {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0.
size_t utf8Length(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte sets the length: 0xc2 to 0xdf give 2, 0xe0 to 0xef give 3, 0xf0 to 0xf4 give 4,
  // and any other byte, including a lone continuation byte, gives 0.
  size_t n = b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xf0 && b <= 0xf4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string Quote(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\a': out += "\\a"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\v': out += "\\v"; continue;
      default: break;
    }
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else if (size_t n = c >= 0x80 ? utf8Length(s, i) : 0) {
      out.append(s.substr(i, n));
      // The loop's own increment adds the last 1, so i lands on the byte after the sequence.
      i += n - 1;
    } else {
      // Remaining bytes become two lowercase hex digits, e.g. 0x1b gives \x1b and an unmatched
      // 0xff gives \xff.
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out + "\"";
}

std::string TypeName(const std::type_info& t) {
  int status = 0;
  char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : t.name();
  std::free(name);
  const std::string longName = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
  for (size_t at; (at = out.find(longName)) != std::string::npos;) out.replace(at, longName.size(), "std::string");
  return out;
}

}  // namespace skyherd::prompt
