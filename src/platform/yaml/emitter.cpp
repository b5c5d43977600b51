#include "platform/yaml/emitter.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "platform/fmt/number.hpp"
#include "platform/json/parse.hpp"
#include "platform/utf8/utf8.hpp"

namespace skyherd::yaml {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char32_t r) { return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z'); }
bool isLetter(char32_t r) { return isAsciiLetter(r) || r >= 0xC0; }

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The runes of an ASCII text: its bytes, read without decoding.
struct AsciiRunes {
  std::string_view s;
  std::size_t size() const { return s.size(); }
  char32_t operator[](std::size_t i) const { return static_cast<unsigned char>(s[i]); }
};

std::u32string runes(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t r;
    i += utf8::decodeRune(s, i, r);
    out += r;
  }
  return out;
}

// Calls f with the runes of s: its bytes when it is ASCII, else the decoded runes.
template <class F>
auto withRunes(std::string_view s, F&& f) {
  if (isAscii(s)) return f(AsciiRunes{s});
  return f(runes(s));
}

// ---- How a plain scalar would read back ----------------------------------------------------

// Reads 1 to maxDigits digits at s[i]; returns their count (0: none).
std::size_t digitRun(std::string_view s, std::size_t& i, std::size_t maxDigits, int* number) {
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

bool expect(std::string_view s, std::size_t& i, char c) {
  if (i >= s.size() || s[i] != c) return false;
  ++i;
  return true;
}

// Dates "2006-1-2", and times "2006-1-2T15:4:5.999Z07:00" (zone required) or
// "2006-1-2 15:4:5.999" (no zone), read as timestamps.
bool isTimestamp(std::string_view s) {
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
bool isInteger(std::string_view s) {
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
bool isFloat(std::string_view s) {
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
bool isSexagesimal(std::string_view s) {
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
bool readsAsNonString(std::string_view s) {
  static constexpr std::array<std::string_view, 37> kWords = {
      "",    "~",    "null", "Null", "NULL", "y",    "Y",    "yes",   "Yes",   "YES",   "true",  "True", "TRUE",
      "on",  "On",   "ON",   "n",    "N",    "no",   "No",   "NO",    "false", "False", "FALSE", "off",  "Off",
      "OFF", ".nan", ".NaN", ".NAN", ".inf", ".Inf", ".INF", "+.inf", "-.inf", "+.INF", "-.INF"};
  if (s.size() <= 5 && std::find(kWords.begin(), kWords.end(), s) != kWords.end()) return true;
  const char c = s[0];
  if (c == '.') return isFloat(s);
  if (!(isDigit(c) || c == '+' || c == '-')) return false;
  if (isTimestamp(s) || isSexagesimal(s)) return true;
  std::string withoutUnderscores;
  std::string_view plain = s;
  if (s.find('_') != std::string_view::npos) {
    for (char ch : s)
      if (ch != '_') withoutUnderscores += ch;
    plain = withoutUnderscores;
  }
  return isInteger(plain) || isFloat(plain);
}

// ---- What the syntax allows --------------------------------------------------------------

bool isBreak(char32_t r) { return r == '\n' || r == '\r' || r == 0x85 || r == 0x2028 || r == 0x2029; }
template <class Runes>
bool isBlankOrEnd(const Runes& s, std::size_t i) {
  return i >= s.size() || s[i] == ' ' || s[i] == '\t' || isBreak(s[i]);
}
bool isPrintable(char32_t r) {
  return r == '\n' || (r >= 0x20 && r <= 0x7E) || (r >= 0xA0 && r <= 0xD7FF) ||
         (r >= 0xE000 && r <= 0xFFFD && r != 0xFEFF);
}

struct Analysis {
  bool plainAllowed = true;  // in block context
  bool singleAllowed = true;
  bool blockAllowed = true;  // literal style
};

// Whether a first character makes a plain scalar read as something else, whatever follows it.
bool isIndicator(char32_t r) {
  static constexpr std::string_view kIndicators = "#,[]{}&*!|>'\"%@`";
  return r < 0x80 && kIndicators.find(static_cast<char>(r)) != std::string_view::npos;
}

template <class Runes>
Analysis analyze(std::string_view text, const Runes& s) {
  Analysis a;
  bool blockIndicators = text.substr(0, 3) == "---" || text.substr(0, 3) == "...";
  bool leadingSpace = false, trailingSpace = false, leadingBreak = false, trailingBreak = false;
  bool breakSpace = false, spaceBreak = false, special = false, lineBreaks = false;
  bool previousSpace = false, previousBreak = false, precededByBlank = true;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t r = s[i];
    const bool followedByBlank = isBlankOrEnd(s, i + 1);
    if (i == 0) {
      if (isIndicator(r) || ((r == '?' || r == ':' || r == '-') && followedByBlank)) blockIndicators = true;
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

Analysis analyze(std::string_view text) {
  if (text.empty()) return {true, true, false};
  return withRunes(text, [text](const auto& s) { return analyze(text, s); });
}

// The analysis of a non-empty text of printable ASCII and blanks (no tab, no line break), in
// one pass over its bytes; false for any other text.
bool analyzePrintableAscii(std::string_view text, Analysis& a) {
  if (text.empty()) return false;
  const std::size_t n = text.size();
  bool indicator = false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c < 0x20 || c > 0x7E) return false;
    if (c == ':' && (i + 1 == n || text[i + 1] == ' ')) indicator = true;
    if (c == '#' && i > 0 && text[i - 1] == ' ') indicator = true;
  }
  if (isIndicator(static_cast<unsigned char>(text[0])) ||
      ((text[0] == '?' || text[0] == '-') && (n == 1 || text[1] == ' ')))
    indicator = true;
  const std::string_view start = text.substr(0, 3);
  if (start == "---" || start == "...") indicator = true;
  const bool trailingSpace = text[n - 1] == ' ';
  a.plainAllowed = !indicator && text[0] != ' ' && !trailingSpace;
  a.singleAllowed = true;
  a.blockAllowed = !trailingSpace;
  return true;
}

// ---- Writing scalars -------------------------------------------------------------------------

void appendHex(std::string& out, char kind, char32_t r, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '\\';
  out += kind;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(r >> shift) & 0xF];
}

// The escapes of a double-quoted scalar. U+0085 and U+00A0 have short forms (\N and \_) that
// yaml-cpp reads as the single bytes 0x85 and 0xA0, not as the characters: they are written
// "\x85" and "\xA0", which every reader takes as the characters.
void appendEscaped(std::string& out, char32_t r) {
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

// The text (valid UTF-8) in double quotes: printable runes as they are, others escaped.
void appendDoubleQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    // A run of printable ASCII that needs no escape goes in one piece.
    std::size_t run = i;
    while (run < text.size() && text[run] >= 0x20 && text[run] <= 0x7E && text[run] != '"' && text[run] != '\\') ++run;
    if (run > i) {
      out.append(text, i, run - i);
      i = run;
      continue;
    }
    char32_t r;
    const std::size_t len = utf8::decodeRune(text, i, r);
    if (isPrintable(r) && !isBreak(r) && r != '"' && r != '\\')
      out.append(text, i, len);
    else
      appendEscaped(out, r);
    i += len;
  }
  out += '"';
}

void appendSingleQuoted(std::string& out, std::string_view text) {
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
}

// A literal block ("|", "|-", "|+") whose lines are indented to `indent` columns; it ends with
// its line end.
void appendLiteral(std::string& out, std::string_view text, int indent) {
  out += '|';
  if (text[0] == ' ' || text[0] == '\n') out += '2';
  const std::size_t trailing = text.size() - text.find_last_not_of('\n') - 1;
  if (trailing == 0)
    out += '-';
  else if (trailing > 1 || text.find_first_not_of('\n') == std::string_view::npos)
    out += '+';
  out += '\n';
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = text.find('\n', i);
    end = end == std::string_view::npos ? text.size() : end + 1;
    if (text[i] != '\n') out.append(static_cast<std::size_t>(indent), ' ');
    out.append(text, i, end - i);
    i = end;
  }
  if (text.back() != '\n') out += '\n';
}

// Appends the scalar form of a string: plain where it reads back as the same string, else
// quoted; each invalid UTF-8 byte is written as U+FFFD. `key` marks a mapping key, which cannot
// be a literal block. Returns whether it ended with a line end (a literal block).
bool appendScalar(std::string& out, std::string_view text, bool key, int indent) {
  Analysis a;
  if (analyzePrintableAscii(text, a)) {
    if (readsAsNonString(text))
      appendDoubleQuoted(out, text);
    else if (a.plainAllowed)
      out += text;
    else
      appendSingleQuoted(out, text);
    return false;
  }
  std::string valid;
  if (!utf8::isValidUtf8(text)) text = valid = utf8::toValidUtf8(text);
  a = analyze(text);
  if (text.find('\n') != std::string_view::npos) {
    if (a.blockAllowed && !key) {
      appendLiteral(out, text, indent);
      return true;
    }
    appendDoubleQuoted(out, text);
  } else if (readsAsNonString(text)) {
    appendDoubleQuoted(out, text);
  } else if (a.plainAllowed) {
    out += text;
  } else if (a.singleAllowed) {
    appendSingleQuoted(out, text);
  } else {
    appendDoubleQuoted(out, text);
  }
  return false;
}

template <class T>
void appendInteger(std::string& out, T n) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, r.ptr);
}

void appendNumber(std::string& out, double d) {
  if (std::isnan(d))
    out += ".nan";
  else if (std::isinf(d))
    out += d > 0 ? ".inf" : "-.inf";
  else if (d == 0 && std::signbit(d))
    out += "-0";  // as the JSON form writes it
  else if (d == std::floor(d) && std::fabs(d) < 9.2e18)
    appendInteger(out, static_cast<std::int64_t>(d));
  else if (d == std::floor(d) && d > 0 && d < 1.8e19)
    appendInteger(out, static_cast<std::uint64_t>(d));
  else
    out += fmt::FormatFloat(d);
}

// Readers take an implicit key of at most 1024 characters: longer ones are written explicit.
constexpr std::size_t kMaxImplicitKey = 1024;

// Text is handed on in pieces of about this size.
constexpr std::size_t kPiece = 64 * 1024;

template <class Runes>
bool naturalLess(const Runes& ar, const Runes& br) {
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

}  // namespace

bool keyLess(std::string_view a, std::string_view b) {
  if (isAscii(a) && isAscii(b)) return naturalLess(AsciiRunes{a}, AsciiRunes{b});
  return naturalLess(runes(a), runes(b));
}

// ---- The writer ------------------------------------------------------------------------------

Writer::Writer(std::string* out, std::ostream* sink, bool check) : out_(out), sink_(sink), check_(check) {}

Writer::Writer(std::string& out) : Writer(&out, nullptr, false) {}

Writer::Writer(std::string& out, std::ostream& sink) : Writer(&out, &sink, false) {}

Writer Writer::Checker() { return Writer(nullptr, nullptr, true); }

value::Sink::KeyLess Writer::keyOrder() const { return check_ ? nullptr : &keyLess; }

std::unique_ptr<value::Sink> Writer::branch(std::string& out, bool first) const {
  if (check_ || stack_.empty() || stack_.back().map) return nullptr;
  std::unique_ptr<Writer> b(new Writer(&out, nullptr, false));
  b->stack_ = stack_;
  b->stack_.back().open = !first;
  return b;
}

void Writer::append(std::string_view text) {
  if (check_ || text.empty()) return;
  if (sink_ && out_->size() + text.size() >= kPiece) {
    flush();
    sink_->write(text.data(), static_cast<std::streamsize>(text.size()));
  } else {
    out_->append(text);
  }
  stack_.back().open = true;
}

void Writer::flush() {
  if (!sink_) return;
  sink_->write(out_->data(), static_cast<std::streamsize>(out_->size()));
  out_->clear();
}

Writer::Place Writer::place() const {
  if (stack_.empty()) return Place::Top;
  return stack_.back().map ? Place::AfterKey : Place::AfterDash;
}

// A literal block alone in the document is indented as under a key at the left margin: its
// indentation indicator counts from the document's level, and a line such as "---" cannot end
// the document.
int Writer::scalarIndent() const { return stack_.empty() ? 2 : stack_.back().indent + 2; }

void Writer::openFrame(Frame& f) {
  f.open = true;
  if (f.place == Place::AfterKey) {
    *out_ += '\n';
    out_->append(static_cast<std::size_t>(f.indent), ' ');
  } else if (f.place == Place::AfterDash) {
    *out_ += ' ';
  }
}

bool Writer::beforeNode() {
  // A reader of the JSON text refuses anything inside more than kMaxDepth open containers.
  if (stack_.size() > static_cast<std::size_t>(json::kMaxDepth) && !tooDeep_) {
    tooDeep_ = true;
    if (failure_.empty()) failure_ = json::DepthError().message();
  }
  if (check_) return false;
  if (sink_ && out_->size() >= kPiece) flush();
  if (!stack_.empty() && !stack_.back().map) {
    Frame& f = stack_.back();
    if (!f.open)
      openFrame(f);
    else
      out_->append(static_cast<std::size_t>(f.indent), ' ');
    *out_ += '-';
  }
  return true;
}

void Writer::push(bool map) {
  const Place p = place();
  int indent = 0;
  if (p != Place::Top) indent = stack_.back().indent + (map || p == Place::AfterDash ? 2 : 0);
  stack_.push_back(Frame{map, false, p, indent});
}

void Writer::end() {
  const Frame f = stack_.back();
  stack_.pop_back();
  if (check_ || f.open) return;
  if (f.place != Place::Top) *out_ += ' ';
  *out_ += f.map ? "{}\n" : "[]\n";
}

void Writer::beginObject() {
  if (beforeNode())
    push(true);
  else
    stack_.push_back(Frame{});
}

void Writer::beginArray() {
  if (beforeNode())
    push(false);
  else
    stack_.push_back(Frame{});
}

void Writer::endObject() { end(); }
void Writer::endArray() { end(); }

void Writer::key(std::string_view name) {
  if (!beforeNode()) return;
  Frame& f = stack_.back();
  if (!f.open)
    openFrame(f);
  else
    out_->append(static_cast<std::size_t>(f.indent), ' ');
  scratch_.clear();
  appendScalar(scratch_, name, true, 0);
  if (scratch_.size() > kMaxImplicitKey) {
    *out_ += "? ";
    *out_ += scratch_;
    *out_ += '\n';
    out_->append(static_cast<std::size_t>(f.indent), ' ');
  } else {
    *out_ += scratch_;
  }
  *out_ += ':';
}

void Writer::scalar(std::string_view text) {
  if (!stack_.empty()) *out_ += ' ';
  *out_ += text;
  *out_ += '\n';
}

void Writer::null() {
  if (stack_.empty()) nullDocument_ = true;
  if (beforeNode()) scalar("null");
}

void Writer::boolean(bool b) {
  if (beforeNode()) scalar(b ? "true" : "false");
}

void Writer::number(double d) {
  if (!std::isfinite(d) && !numberFailed_) {
    numberFailed_ = true;
    failure_ = "json: unsupported value: " + fmt::FormatFloat(d);
  }
  if (!beforeNode()) return;
  if (!stack_.empty()) *out_ += ' ';
  appendNumber(*out_, d);
  *out_ += '\n';
}

void Writer::integer(std::int64_t i) { number(static_cast<double>(i)); }

void Writer::string(std::string_view s) {
  if (!beforeNode()) return;
  if (!stack_.empty()) *out_ += ' ';
  if (!appendScalar(*out_, s, false, scalarIndent())) *out_ += '\n';
}

std::string Emit(const value::Value& v) {
  std::string out;
  Writer w(out);
  value::WriteTo(w, v);
  return out;
}

}  // namespace skyherd::yaml
