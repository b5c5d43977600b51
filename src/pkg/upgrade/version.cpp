/*
 * Turns version texts into three 64-bit numbers and compares them. ParseNumbers tries each digit
 * position until three dot-separated digit runs follow. It converts those runs with from_chars and
 * rejects the text when no position matches or a run overflows. Equal and Newer parse both sides,
 * then compare the arrays element by element.
 */
#include "pkg/upgrade/version.hpp"

#include <charconv>
#include <string_view>

#include "platform/fmt/fmt.hpp"

namespace skyherd::upgrade {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at s[pos], or empty.
std::string_view digitsAt(std::string_view s, size_t pos) {
  size_t end = pos;
  while (end < s.size() && isDigit(s[end])) ++end;
  return s.substr(pos, end - pos);
}

// The three digit runs of a match starting at `pos`, greedy as the pattern is.
bool matchAt(std::string_view s, size_t pos, std::array<std::string_view, 3>& parts) {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      if (pos >= s.size() || s[pos] != '.') return false;
      ++pos;
    }
    parts[i] = digitsAt(s, pos);
    if (parts[i].empty()) return false;
    pos += parts[i].size();
  }
  return true;
}

errors::Error invalid(const std::string& text) { return fmt::Errorf("version %v is invalid", text); }

errors::Error parsePair(const Version& a, const Version& b, std::array<std::int64_t, 3>& x,
                        std::array<std::int64_t, 3>& y) {
  // An error in the first text is returned before the second is parsed, so the message names the
  // first invalid one.
  if (auto err = ParseNumbers(a.text, x)) return err;
  return ParseNumbers(b.text, y);
}

}  // namespace

errors::Error ParseNumbers(const std::string& text, std::array<std::int64_t, 3>& out) {
  std::string_view s = text;
  // Trying every position skips failed starts. In "a1.2b3.4.5", "1.2" fails at 'b' and the match
  // at "3.4.5" is used.
  for (size_t pos = 0; pos < s.size(); ++pos) {
    std::array<std::string_view, 3> parts;
    if (!isDigit(s[pos]) || !matchAt(s, pos, parts)) continue;
    for (size_t i = 0; i < parts.size(); ++i) {
      // A run beyond int64 makes from_chars report out of range, and the text is invalid rather
      // than searched further.
      auto [end, ec] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), out[i]);
      if (ec != std::errc() || end != parts[i].data() + parts[i].size()) return invalid(text);
    }
    return {};
  }
  return invalid(text);
}

errors::Error Version::Equal(const Version& target, bool& out) const {
  std::array<std::int64_t, 3> x{}, y{};
  if (auto err = parsePair(*this, target, x, y)) return err;
  out = x == y;
  return {};
}

errors::Error Version::Newer(const Version& target, bool& out) const {
  std::array<std::int64_t, 3> x{}, y{};
  if (auto err = parsePair(*this, target, x, y)) return err;
  // The array comparison is lexicographic: 4.0.0 is newer than 3.99.99 because major 4 > 3 decides
  // before minor.
  out = x > y;
  return {};
}

}  // namespace skyherd::upgrade
