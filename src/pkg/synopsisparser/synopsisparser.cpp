#include "pkg/synopsisparser/synopsisparser.hpp"

#include <stdexcept>

#include "platform/cli/flags.hpp"

namespace skyherd::synopsisparser {
namespace {

// Length of the white-space character (any Unicode white space, UTF-8) at the start of `s`, or 0.
std::size_t spaceAt(std::string_view s) {
  if (s.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(s[0]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  static const std::string_view wide[] = {"\u0085", "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
                                          "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200a",
                                          "\u2028", "\u2029", "\u202f", "\u205f", "\u3000"};
  for (auto w : wide)
    if (s.substr(0, w.size()) == w) return w.size();
  return 0;
}

std::string_view trimLeft(std::string_view s) {
  while (std::size_t n = spaceAt(s)) s.remove_prefix(n);
  return s;
}

std::string_view trim(std::string_view s) {
  s = trimLeft(s);
  // Scan forward, remembering where the last non-space character ends.
  std::size_t end = 0, pos = 0;
  while (pos < s.size()) {
    std::size_t n = spaceAt(s.substr(pos));
    if (n) {
      pos += n;
    } else {
      ++pos;
      while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
      end = pos;
    }
  }
  return s.substr(0, end);
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isWordChar(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

// End of the run of word characters starting at `pos`.
std::size_t wordEnd(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isWordChar(text[pos])) ++pos;
  return pos;
}

[[noreturn]] void defect(const std::string& what) { throw std::logic_error(what); }

}  // namespace

std::vector<std::vector<Flag>> MutuallyExclusive::ChangedGroup(const cli::FlagSet& flags) const {
  std::vector<std::vector<Flag>> changed;
  for (const auto& alternative : Flags)
    for (const auto& f : alternative)
      if (flags.Changed(f.Name)) {
        changed.push_back(alternative);
        break;
      }
  return changed;
}

std::string MutuallyExclusive::String() const {
  std::string out;
  for (const auto& alternative : Flags) {
    if (!out.empty()) out += ", ";
    out += "[";
    for (std::size_t i = 0; i < alternative.size(); ++i) out += (i ? " " : "") + alternative[i].Name;
    out += "]";
  }
  return out;
}

bool Parser::IsValidPair() const {
  std::string stack;
  for (char c : originalSynopsis_) {
    if (c == '[' || c == '{') {
      stack += c;
    } else if (c == ']' || c == '}') {
      if (stack.empty() || stack.back() != (c == ']' ? '[' : '{')) return false;
      stack.pop_back();
    }
  }
  return stack.empty();
}

std::pair<long, long> Parser::ExtractPair(std::string_view text) {
  auto start = text.find_first_of("[{");
  if (start == std::string_view::npos) return {-1, -1};
  char closer = text[start] == '[' ? ']' : '}';
  int depth = 0;
  for (std::size_t i = start + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (depth == 0) {
        if (c == closer) return {static_cast<long>(start), static_cast<long>(i)};
      } else {
        --depth;
      }
    }
  }
  return {-1, -1};
}

std::pair<std::size_t, Flag> Parser::ParseFlag(std::string_view text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == '-' && text[i + 1] == '-' && isLetter(text[i + 2])) {
      std::size_t end = wordEnd(text, i + 2);
      return {end, Flag{std::string(text.substr(i + 2, end - i - 2)), true}};
    }
  defect("no flag in " + std::string(text));
}

std::pair<std::size_t, Argument> Parser::ParseArgument(std::string_view text) const {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (isLetter(text[i])) {
      std::size_t end = wordEnd(text, i);
      return {end, Argument{std::string(text.substr(i, end - i)), static_cast<int>(synopsis_.Arguments.size()), true}};
    }
  defect("no argument in " + std::string(text));
}

void Parser::ParseOptional(std::string_view inner) {
  inner = trim(inner);
  if (inner.find('|') != std::string_view::npos)
    synopsis_.MutuallyExclusives.push_back(ParseMutuallyExclusive(inner, false));
  else if (inner.substr(0, 2) == "--")
    synopsis_.Flags.push_back(Flag{std::string(inner.substr(2)), false});
  else
    synopsis_.Arguments.push_back(Argument{std::string(inner), 0, false});
}

MutuallyExclusive Parser::ParseMutuallyExclusive(std::string_view inner, bool atLeastOne) {
  MutuallyExclusive group{atLeastOne, {}};
  inner = trim(inner);
  while (true) {
    auto bar = inner.find('|');
    std::string_view part = inner.substr(0, bar);
    std::vector<Flag> alternative;
    if (!part.empty() && trim(part).empty()) defect("empty alternative in " + std::string(inner));
    for (part = trim(part); !part.empty(); part = trim(part)) {
      if (part[0] == '-') {
        auto [end, flag] = ParseFlag(part);
        alternative.push_back(flag);
        part.remove_prefix(end);
      } else if (part[0] == '[') {
        auto [start, end] = ExtractPair(part);
        if (start < 0) defect("unclosed bracket in " + std::string(part));
        auto flag = ParseFlag(part.substr(start + 1, end - start - 1)).second;
        flag.Required = false;
        alternative.push_back(flag);
        part.remove_prefix(end + 1);
      } else {
        defect("unsupported symbol " + std::string(part));
      }
    }
    group.Flags.push_back(std::move(alternative));
    if (bar == std::string_view::npos) return group;
    inner.remove_prefix(bar + 1);
  }
}

Synopsis Parser::Parse() {
  synopsis_ = {};
  std::string_view text = trim(originalSynopsis_);
  while (!text.empty()) {
    if (text[0] == '-') {
      auto [end, flag] = ParseFlag(text);
      synopsis_.Flags.push_back(flag);
      text.remove_prefix(end);
    } else if (text[0] == '[' || text[0] == '{') {
      auto [start, end] = ExtractPair(text);
      if (start < 0) defect("unclosed bracket in " + std::string(text));
      auto inner = text.substr(start + 1, end - start - 1);
      if (text[0] == '[')
        ParseOptional(inner);
      else
        synopsis_.MutuallyExclusives.push_back(ParseMutuallyExclusive(inner, true));
      text.remove_prefix(end + 1);
    } else {
      auto [end, argument] = ParseArgument(text);
      synopsis_.Arguments.push_back(argument);
      text.remove_prefix(end);
    }
    text = trim(text);
  }
  return synopsis_;
}

}  // namespace skyherd::synopsisparser
