#pragma once
// The block emitter the yaml output mode used before yaml::Writer, kept as the reference the
// writer is compared with: a value's compact JSON text read back into a generic value and
// written as a whole, with the writer's numbers and escapes (a zero keeps its sign, U+0085 is
// "\x85"). Used by the writer's tests and fuzz target only.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/fmt/number.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/writer.hpp"
#include "platform/utf8/utf8.hpp"
#include "platform/value/value.hpp"

namespace skyherd::yaml::reference {

using value::Value;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isAsciiLetter(char32_t r) { return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z'); }
inline bool isLetter(char32_t r) { return isAsciiLetter(r) || r >= 0xC0; }

inline std::u32string runes(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t r;
    i += utf8::decodeRune(s, i, r);
    out += r;
  }
  return out;
}

// ---- How a plain scalar would read back ----------------------------------------------------

// Reads 1 to maxDigits digits at s[i]; returns their count (0: none).
inline std::size_t digitRun(std::string_view s, std::size_t& i, std::size_t maxDigits, int* number) {
  std::size_t n = 0;
  int v = 0;
  while (i < s.size() && isDigit(s[i]) && n < maxDigits) {
    if (number) v = v * 10 + (s[i] - '0');  // asked for short runs only
    ++i;
    ++n;
  }
  if (number) *number = v;
  return n;
}

inline bool expect(std::string_view s, std::size_t& i, char c) {
  if (i >= s.size() || s[i] != c) return false;
  ++i;
  return true;
}

// Dates "2006-1-2", and times "2006-1-2T15:4:5.999Z07:00" (zone required) or
// "2006-1-2 15:4:5.999" (no zone), read as timestamps.
inline bool isTimestamp(std::string_view s) {
  std::size_t i = 0;
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (digitRun(s, i, 4, nullptr) != 4 || !expect(s, i, '-') || !digitRun(s, i, 2, &month) || !expect(s, i, '-') ||
      !digitRun(s, i, 2, &day))
    return false;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  if (i == s.size()) return true;
  const char sep = s[i++];
  if (sep != 'T' && sep != 't' && sep != ' ') return false;
  if (!digitRun(s, i, 2, &hour) || !expect(s, i, ':') || !digitRun(s, i, 2, &minute) || !expect(s, i, ':') ||
      !digitRun(s, i, 2, &second))
    return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digitRun(s, i, 9, nullptr)) return false;
  }
  if (sep == ' ') return i == s.size();
  if (expect(s, i, 'Z')) return i == s.size();
  if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
  ++i;
  return digitRun(s, i, 2, nullptr) == 2 && expect(s, i, ':') && digitRun(s, i, 2, nullptr) == 2 && i == s.size();
}

// Integers with an optional sign in decimal, or with a 0x, 0o, 0b or leading-zero octal prefix.
inline bool isInteger(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (s.empty()) return false;
  auto all = [](std::string_view d, auto pred) { return !d.empty() && std::all_of(d.begin(), d.end(), pred); };
  if (s.size() > 2 && s[0] == '0') {
    const char p = static_cast<char>(s[1] | 0x20);
    std::string_view rest = s.substr(2);
    if (p == 'x') return all(rest, [](char c) { return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); });
    if (p == 'o') return all(rest, [](char c) { return c >= '0' && c <= '7'; });
    if (p == 'b') return all(rest, [](char c) { return c == '0' || c == '1'; });
  }
  if (s.size() > 1 && s[0] == '0') return all(s, [](char c) { return c >= '0' && c <= '7'; });
  return all(s, isDigit);
}

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
inline bool isFloat(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digitRun(s, i, s.size(), nullptr)) return false;
  } else {
    if (!digitRun(s, i, s.size(), nullptr)) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      digitRun(s, i, s.size(), nullptr);
    }
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digitRun(s, i, s.size(), nullptr)) return false;
  }
  return i == s.size();
}

// [-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\.[0-9_]*)?  e.g. "10:30"
inline bool isSexagesimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i >= s.size() || !isDigit(s[i])) return false;
  while (i < s.size() && (isDigit(s[i]) || s[i] == '_')) ++i;
  bool group = false;
  while (i < s.size() && s[i] == ':') {
    ++i;
    const std::size_t start = i;
    if (i < s.size() && s[i] >= '0' && s[i] <= '5' && i + 1 < s.size() && isDigit(s[i + 1]))
      i += 2;
    else if (i < s.size() && isDigit(s[i]))
      ++i;
    if (i == start) return false;
    group = true;
  }
  if (!group) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && (isDigit(s[i]) || s[i] == '_')) ++i;
  }
  return i == s.size();
}

// Whether the plain scalar s would read back as a null, bool, number or timestamp.
inline bool readsAsNonString(const std::string& s) {
  static constexpr std::array<std::string_view, 37> kWords = {
      "",    "~",    "null", "Null", "NULL", "y",    "Y",    "yes",   "Yes",   "YES",   "true",  "True", "TRUE",
      "on",  "On",   "ON",   "n",    "N",    "no",   "No",   "NO",    "false", "False", "FALSE", "off",  "Off",
      "OFF", ".nan", ".NaN", ".NAN", ".inf", ".Inf", ".INF", "+.inf", "-.inf", "+.INF", "-.INF"};
  if (std::find(kWords.begin(), kWords.end(), s) != kWords.end()) return true;
  if (s.empty()) return true;
  const char c = s[0];
  if (c == '.') return isFloat(s);
  if (!(isDigit(c) || c == '+' || c == '-')) return false;
  std::string plain;
  for (char ch : s)
    if (ch != '_') plain += ch;
  return isTimestamp(s) || isInteger(plain) || isFloat(plain) || isSexagesimal(s);
}

// ---- What the syntax allows --------------------------------------------------------------

inline bool isBreak(char32_t r) { return r == '\n' || r == '\r' || r == 0x85 || r == 0x2028 || r == 0x2029; }
inline bool isBlankOrEnd(const std::u32string& s, std::size_t i) {
  return i >= s.size() || s[i] == ' ' || s[i] == '\t' || isBreak(s[i]);
}
inline bool isPrintable(char32_t r) {
  return r == '\n' || (r >= 0x20 && r <= 0x7E) || (r >= 0xA0 && r <= 0xD7FF) ||
         (r >= 0xE000 && r <= 0xFFFD && r != 0xFEFF);
}

struct Analysis {
  bool plainAllowed = true;  // in block context
  bool singleAllowed = true;
  bool blockAllowed = true;  // literal style
};

inline Analysis analyze(const std::string& text) {
  Analysis a;
  if (text.empty()) {
    a.blockAllowed = false;
    return a;
  }
  const std::u32string s = runes(text);
  bool blockIndicators = text.rfind("---", 0) == 0 || text.rfind("...", 0) == 0;
  bool leadingSpace = false, trailingSpace = false, leadingBreak = false, trailingBreak = false;
  bool breakSpace = false, spaceBreak = false, special = false, lineBreaks = false;
  bool previousSpace = false, previousBreak = false, precededByBlank = true;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t r = s[i];
    const bool followedByBlank = isBlankOrEnd(s, i + 1);
    if (i == 0) {
      switch (r) {
        case '#':
        case ',':
        case '[':
        case ']':
        case '{':
        case '}':
        case '&':
        case '*':
        case '!':
        case '|':
        case '>':
        case '\'':
        case '"':
        case '%':
        case '@':
        case '`':
          blockIndicators = true;
          break;
        case '?':
        case ':':
        case '-':
          if (followedByBlank) blockIndicators = true;
          break;
        default:
          break;
      }
    } else if ((r == ':' && followedByBlank) || (r == '#' && precededByBlank)) {
      blockIndicators = true;
    }
    if (!isPrintable(r)) special = true;
    const bool last = i + 1 == s.size();
    if (r == ' ') {
      leadingSpace = leadingSpace || i == 0;
      trailingSpace = trailingSpace || last;
      breakSpace = breakSpace || previousBreak;
      previousSpace = true;
      previousBreak = false;
    } else if (isBreak(r)) {
      lineBreaks = true;
      leadingBreak = leadingBreak || i == 0;
      trailingBreak = trailingBreak || last;
      spaceBreak = spaceBreak || previousSpace;
      previousSpace = false;
      previousBreak = true;
    } else {
      previousSpace = previousBreak = false;
    }
    precededByBlank = isBlankOrEnd(s, i);
  }
  if (leadingSpace || leadingBreak || trailingSpace || trailingBreak || lineBreaks || blockIndicators)
    a.plainAllowed = false;
  if (trailingSpace) a.blockAllowed = false;
  if (breakSpace) a.plainAllowed = a.singleAllowed = false;
  if (spaceBreak || special) a.plainAllowed = a.singleAllowed = a.blockAllowed = false;
  return a;
}

// ---- Writing scalars -------------------------------------------------------------------------

inline void appendHex(std::string& out, char kind, char32_t r, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '\\';
  out += kind;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(r >> shift) & 0xF];
}

inline std::string doubleQuoted(const std::string& text) {
  std::string out = "\"";
  for (char32_t r : runes(text)) {
    if (isPrintable(r) && !isBreak(r) && r != '"' && r != '\\') {
      utf8::appendRune(out, r);
      continue;
    }
    switch (r) {
      case 0:
        out += "\\0";
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\v':
        out += "\\v";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      case 0x1B:
        out += "\\e";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case 0x2028:
        out += "\\L";
        break;
      case 0x2029:
        out += "\\P";
        break;
      default:
        if (r <= 0xFF)
          appendHex(out, 'x', r, 2);
        else if (r <= 0xFFFF)
          appendHex(out, 'u', r, 4);
        else
          appendHex(out, 'U', r, 8);
    }
  }
  return out + "\"";
}

inline std::string singleQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// A literal block ("|", "|-", "|+") whose lines are indented to `indent` columns.
inline std::string literal(const std::string& text, int indent) {
  std::string out = "|";
  if (text[0] == ' ' || text[0] == '\n') out += '2';
  const std::size_t trailing = text.size() - text.find_last_not_of('\n') - 1;
  if (trailing == 0)
    out += '-';
  else if (trailing > 1 || text.find_first_not_of('\n') == std::string::npos)
    out += '+';
  bool lineStart = true;
  out += '\n';
  for (char c : text) {
    if (lineStart && c != '\n') out.append(static_cast<std::size_t>(indent), ' ');
    out += c;
    lineStart = c == '\n';
  }
  if (!lineStart) out += '\n';
  return out;
}

// The scalar form of a string: plain where it reads back as the same string, else quoted.
// `key` marks a mapping key, which cannot be a literal block. The literal block already ends
// with its line end.
inline std::string scalar(const std::string& text, bool key, int indent) {
  const Analysis a = analyze(text);
  if (text.find('\n') != std::string::npos) {
    if (a.blockAllowed && !key) return literal(text, indent);
    return doubleQuoted(text);
  }
  if (readsAsNonString(text)) return doubleQuoted(text);
  if (a.plainAllowed) return text;
  if (a.singleAllowed) return singleQuoted(text);
  return doubleQuoted(text);
}

inline std::string number(double d) {
  if (std::isnan(d)) return ".nan";
  if (std::isinf(d)) return d > 0 ? ".inf" : "-.inf";
  if (d == 0 && std::signbit(d)) return "-0";
  if (d == std::floor(d) && std::fabs(d) < 9.2e18) return std::to_string(static_cast<std::int64_t>(d));
  if (d == std::floor(d) && d > 0 && d < 1.8e19) return std::to_string(static_cast<std::uint64_t>(d));
  return fmt::FormatFloat(d);
}

// ---- Block structure ---------------------------------------------------------------------------

constexpr std::size_t kMaxImplicitKey = 1024;

inline bool keyLess(const std::string& a, const std::string& b);

class Emitter {
 public:
  std::string run(const Value& v) {
    if (isBlockCollection(v)) {
      node(v, 0);
    } else {
      out_ += inlineScalar(v, 2);  // a literal block alone is indented as a nested one
      endLine();
    }
    return std::move(out_);
  }

 private:
  static bool isBlockCollection(const Value& v) {
    return (v.isList() && !v.asList().empty()) || (v.isMap() && !v.asMap().empty());
  }

  // A literal block ends with its line end; every other scalar needs one.
  void endLine() {
    if (out_.empty() || out_.back() != '\n') out_ += '\n';
  }

  // The text of a value that fits after "key: " or "- " (literal blocks included).
  static std::string inlineScalar(const Value& v, int indent) {
    using Kind = Value::Kind;
    switch (v.kind()) {
      case Kind::Null:
        return "null";
      case Kind::Bool:
        return v.asBool() ? "true" : "false";
      case Kind::Int:
        return std::to_string(v.asInt());
      case Kind::Number:
        return number(v.asNumber());
      case Kind::String:
        return scalar(v.asString(), false, indent);
      case Kind::List:
        return "[]";
      case Kind::Map:
        return "{}";
      case Kind::Record:
        return "{}";
    }
    return "";
  }

  // A non-empty map or list whose first line starts at the current position, indented by
  // `indent` columns on the following lines.
  void node(const Value& v, int indent) {
    if (v.isMap())
      mapping(v.asMap(), indent);
    else
      sequence(v.asList(), indent);
  }

  void mapping(const value::Members& members, int indent) {
    auto sorted = value::sortedMembers(members);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return keyLess(a->first, b->first); });
    bool first = true;
    for (const auto* m : sorted) {
      if (!first) out_.append(static_cast<std::size_t>(indent), ' ');
      first = false;
      const std::string key = scalar(m->first, true, indent);
      if (key.size() > kMaxImplicitKey) {
        // Readers take an implicit key of at most 1024 characters: longer ones are explicit.
        out_ += "? " + key + "\n";
        out_.append(static_cast<std::size_t>(indent), ' ');
        out_ += ":";
      } else {
        out_ += key + ":";
      }
      const Value& v = m->second;
      if (v.isMap() && !v.asMap().empty()) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(indent + 2), ' ');
        mapping(v.asMap(), indent + 2);
      } else if (v.isList() && !v.asList().empty()) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(indent), ' ');
        sequence(v.asList(), indent);
      } else {
        value(v, indent + 2);
      }
    }
  }

  void sequence(const value::List& items, int indent) {
    bool first = true;
    for (const auto& item : items) {
      if (!first) out_.append(static_cast<std::size_t>(indent), ' ');
      first = false;
      out_ += "-";
      if (isBlockCollection(item)) {
        out_ += ' ';
        node(item, indent + 2);
      } else {
        value(item, indent + 2);
      }
    }
  }

  // " scalar" and the line end, after "key:" or "-".
  void value(const Value& v, int indent) {
    out_ += ' ' + inlineScalar(v, indent);
    endLine();
  }

  std::string out_;
};

inline bool keyLess(const std::string& a, const std::string& b) {
  const std::u32string ar = runes(a), br = runes(b);
  for (std::size_t i = 0; i < ar.size() && i < br.size(); ++i) {
    if (ar[i] == br[i]) continue;
    const bool al = isLetter(ar[i]), bl = isLetter(br[i]);
    if (al && bl) return ar[i] < br[i];
    if (al || bl) return bl;
    auto isD = [](char32_t r) { return r >= '0' && r <= '9'; };
    std::int64_t an = 0, bn = 0;
    if (ar[i] == '0' || br[i] == '0') {
      // Inside a number with a non-zero digit before: compare digit by digit from here on.
      for (std::size_t j = i; j-- > 0 && isD(ar[j]);)
        if (ar[j] != '0') {
          an = bn = 1;
          break;
        }
    }
    // Numbers past the range compare as equal; their digit counts and digits decide.
    auto accumulate = [](std::int64_t n, char32_t d) {
      constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
      return n > (kMax - 9) / 10 ? kMax : n * 10 + (d - '0');
    };
    std::size_t ai = i, bi = i;
    for (; ai < ar.size() && isD(ar[ai]); ++ai) an = accumulate(an, ar[ai]);
    for (; bi < br.size() && isD(br[bi]); ++bi) bn = accumulate(bn, br[bi]);
    if (an != bn) return an < bn;
    if (ai != bi) return ai < bi;
    return ar[i] < br[i];
  }
  return ar.size() < br.size();
}

inline std::string Emit(const value::Value& v) { return Emitter().run(v); }

// The member of a map or record that a member named `name` of its JSON form read back comes
// from: the last one of that name, invalid UTF-8 read as U+FFFD; nullptr when there is none.
inline const Value* sourceMember(const Value& v, const std::string& name) {
  const Value* found = nullptr;
  if (v.isMap())
    for (const auto& [key, member] : v.asMap())
      if (utf8::toValidUtf8(key) == name) found = &member;
  if (v.isRecord())
    for (const auto& f : v.asRecord().fields)
      if (!f.omitted && !f.key.empty() && utf8::toValidUtf8(f.key) == name) found = &f.value;
  return found;
}

// The JSON text writes a zero's sign ("-0"), which its reader does not keep: the zeros that are
// negative in `v` are made negative again in `back`, what its JSON text read back as.
inline void keepZeroSigns(const Value& v, Value& back) {
  if (v.isNumber() && back.isNumber() && v.asNumber() == 0 && std::signbit(v.asNumber())) back = Value(-0.0);
  if (v.isList() && back.isList() && v.asList().size() == back.asList().size())
    for (std::size_t i = 0; i < v.asList().size(); ++i) keepZeroSigns(v.asList()[i], back.asList()[i]);
  if (back.isMap())
    for (auto& [name, member] : back.asMap())
      if (const Value* from = sourceMember(v, name)) keepZeroSigns(*from, member);
}

// What the yaml mode made of a value: "" and the error text when its JSON form cannot be made
// or read back, else the YAML of what that form reads back as, zeros with their sign.
inline std::string viaJSON(const value::Value& v, std::string& error) {
  std::string text;
  value::Value generic;
  error.clear();
  if (auto err = json::encode(v, {"", false}, text)) {
    error = err.message();
    return "";
  }
  if (auto err = json::parse(text, generic)) {
    error = err.message();
    return "";
  }
  keepZeroSigns(v, generic);
  return Emit(generic);
}

}  // namespace skyherd::yaml::reference
