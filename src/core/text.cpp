/*
 * ASCII case folding and trimming: ToLower and EqualFold share one byte map that changes only A to
 * Z. Every other byte, UTF-8 ones included, passes through unchanged.
 */
#include "core/text.hpp"

namespace skyherd::core {
namespace {
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = lower(c);
  return out;
}

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string TrimSpace(std::string_view s) {
  constexpr std::string_view ws = " \t\r\n\v\f";
  auto first = s.find_first_not_of(ws);
  // Empty or all-white-space text gives an empty string. Otherwise a non-blank byte exists, so
  // find_last_not_of also succeeds and the length is at least one.
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(ws) - first + 1));
}

}  // namespace skyherd::core
