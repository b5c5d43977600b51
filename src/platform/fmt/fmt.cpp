#include "platform/fmt/fmt.hpp"

#include <algorithm>
#include <optional>
#include <span>

#include "platform/fmt/number.hpp"
#include "platform/utf8/utf8.hpp"

namespace skyherd::fmt {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Flags, width and precision of one verb.
struct Directive {
  bool minus = false;
  bool plus = false;
  bool plusV = false;  // %+v: records show their field names
  bool zero = false;
  std::optional<int> width;
  std::optional<int> precision;
};

// Printable runes: letters, marks, numbers, punctuation, symbols and the ASCII blank. The
// non-printable ranges beyond ASCII are control, format, separator and private-use runes.
bool isPrint(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  struct Range {
    char32_t lo, hi;
  };
  static constexpr Range kNonPrint[] = {
      {0x80, 0xA0},     {0xAD, 0xAD},     {0x600, 0x605},   {0x61C, 0x61C},   {0x6DD, 0x6DD},   {0x70F, 0x70F},
      {0x1680, 0x1680}, {0x180E, 0x180E}, {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x2064}, {0x2066, 0x206F},
      {0x3000, 0x3000}, {0xD800, 0xF8FF}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xFFFE, 0xFFFF}, {0xF0000, 0x10FFFF}};
  for (const auto& range : kNonPrint)
    if (r >= range.lo && r <= range.hi) return false;
  return true;
}

void appendHexEscape(std::string& out, char kind, char32_t r, int digits) {
  out += '\\';
  out += kind;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(r >> shift) & 0xF];
}

void appendEscapedRune(std::string& out, char32_t r, char quote) {
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    out += '\\';
    out += static_cast<char>(r);
    return;
  }
  if (isPrint(r)) {
    utf8::appendRune(out, r);
    return;
  }
  switch (r) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      break;
  }
  if (r < 0x20 || r == 0x7F)
    appendHexEscape(out, 'x', r, 2);
  else if (r < 0x10000)
    appendHexEscape(out, 'u', r, 4);
  else
    appendHexEscape(out, 'U', r, 8);
}

std::string quoteRune(char32_t r) {
  std::string out = "'";
  appendEscapedRune(out, r, '\'');
  return out + "'";
}

std::string_view truncateRunes(std::string_view s, int runes) {
  std::size_t i = 0;
  char32_t r;
  for (int n = 0; n < runes && i < s.size(); ++n) i += utf8::decodeRune(s, i, r);
  return s.substr(0, i);
}

// Pads text to the width of the directive: blanks on the left, or on the right with '-'; zeros
// after the sign for numbers with '0'.
void appendPadded(std::string& out, std::string_view text, const Directive& directive, bool numeric = false) {
  const std::size_t n = utf8::runeCount(text);
  const std::size_t width = directive.width ? static_cast<std::size_t>(std::max(0, *directive.width)) : 0;
  if (width <= n) {
    out += text;
    return;
  }
  const std::size_t fill = width - n;
  if (directive.minus) {
    out += text;
    out.append(fill, ' ');
  } else if (directive.zero && numeric) {
    std::size_t sign = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    out += text.substr(0, sign);
    out.append(fill, '0');
    out += text.substr(sign);
  } else {
    out.append(fill, ' ');
    out += text;
  }
}

// Formats the argument kinds that carry one scalar or composite value.
class Printer {
 public:
  explicit Printer(std::string& out) : out_(out) {}

  void text(std::string_view s, char verb, const Directive& directive) {
    switch (verb) {
      case 'v':
      case 's':
        appendPadded(out_, directive.precision ? truncateRunes(s, *directive.precision) : s, directive);
        return;
      case 'q':
        appendPadded(out_, Quote(directive.precision ? truncateRunes(s, *directive.precision) : s), directive);
        return;
      default:
        badVerb(verb, "string", s);
    }
  }

  void boolean(bool b, char verb, const Directive& directive) {
    if (verb == 'v' || verb == 't')
      appendPadded(out_, b ? "true" : "false", directive);
    else
      badVerb(verb, "bool", b ? "true" : "false");
  }

  void integer(std::int64_t i, char verb, const Directive& directive) {
    if (verb == 'v' || verb == 'd') {
      std::string s = std::to_string(i);
      if (directive.plus && i >= 0) s = "+" + s;
      appendPadded(out_, s, directive, true);
    } else if (verb == 'q') {
      appendPadded(out_, quoteRune(i >= 0 && i <= 0x10FFFF ? static_cast<char32_t>(i) : utf8::kReplacementChar),
                   directive);
    } else {
      badVerb(verb, "int", std::to_string(i));
    }
  }

  void number(double d, char verb, const Directive& directive) {
    if (verb == 'v') {
      std::string s = FormatFloat(d);
      if (directive.plus && s[0] != '-' && s[0] != '+') s = "+" + s;
      appendPadded(out_, s, directive, true);
    } else {
      badVerb(verb, "float64", FormatFloat(d));
    }
  }

  void error(const errors::Error& e, char verb, const Directive& directive) {
    if (!e) {
      nil(verb, directive);
      return;
    }
    if (verb == 'v' || verb == 's' || verb == 'q' || verb == 'w') {
      text(e.message(), verb == 'w' ? 'v' : verb, directive);
      return;
    }
    badVerb(verb, "*errors.errorString", e.message());
  }

  void strings(const std::vector<std::string>& list, char verb, const Directive& directive) {
    bracketed("[", list, [&](const std::string& s) { text(s, verb, directive); });
  }

  void value(const value::Value& v, char verb, const Directive& directive) {
    using Kind = value::Value::Kind;
    switch (v.kind()) {
      case Kind::Null:
        nil(verb, directive);
        break;
      case Kind::Bool:
        boolean(v.asBool(), verb, directive);
        break;
      case Kind::Int:
        integer(v.asInt(), verb, directive);
        break;
      case Kind::Number:
        number(v.asNumber(), verb, directive);
        break;
      case Kind::String:
        text(v.asString(), verb, directive);
        break;
      case Kind::List:
        list(v.asList(), verb, directive);
        break;
      case Kind::Map:
        map(v.asMap(), verb, directive);
        break;
      case Kind::Record:
        record(v.asRecord(), verb, directive);
        break;
    }
  }

  void nil(char verb, const Directive& directive) {
    if (verb == 'v')
      appendPadded(out_, "<nil>", directive);
    else
      out_ += std::string("%!") + verb + "(<nil>)";
  }

 private:
  // Writes open, the items separated by blanks, and the closing bracket that matches open.
  template <class Items, class Each>
  void bracketed(std::string_view open, const Items& items, Each each) {
    out_ += open;
    bool first = true;
    for (const auto& item : items) {
      if (!first) out_ += ' ';
      first = false;
      each(item);
    }
    out_ += open.back() == '{' ? '}' : ']';
  }

  void list(const value::List& items, char verb, const Directive& directive) {
    bracketed("[", items, [&](const value::Value& v) { value(v, verb, directive); });
  }

  void map(const value::Members& members, char verb, const Directive& directive) {
    bracketed("map[", value::sortedMembers(members), [&](const auto* m) {
      text(m->first, verb, directive);
      out_ += ':';
      value(m->second, verb, directive);
    });
  }

  void record(const value::Record& r, char verb, const Directive& directive) {
    bracketed("{", r.fields, [&](const value::Field& f) {
      if (directive.plusV) out_ += f.name + ":";
      value(f.value, verb, directive);
    });
  }

  // "%!d(string=abc)": the verb does not suit the argument.
  void badVerb(char verb, std::string_view type, std::string_view shown) {
    out_ += "%!";
    out_ += verb;
    out_ += '(';
    out_ += type;
    out_ += '=';
    out_ += shown;
    out_ += ')';
  }

  std::string& out_;
};

std::string typeName(const value::Value& v) {
  using Kind = value::Value::Kind;
  switch (v.kind()) {
    case Kind::Null:
      return "<nil>";
    case Kind::Bool:
      return "bool";
    case Kind::Int:
      return "int";
    case Kind::Number:
      return "float64";
    case Kind::String:
      return "string";
    case Kind::List:
      return "[]interface {}";
    case Kind::Map:
      return "map[string]interface {}";
    case Kind::Record:
      return v.asRecord().type;
  }
  return "";
}

std::string typeName(const Arg& a) {
  switch (a.kind()) {
    case Arg::Kind::Text:
      return "string";
    case Arg::Kind::Bool:
      return "bool";
    case Arg::Kind::Int:
      return "int";
    case Arg::Kind::Float:
      return "float64";
    case Arg::Kind::Error:
      return a.error() ? "*errors.errorString" : "<nil>";
    case Arg::Kind::Value:
      return typeName(a.value());
    case Arg::Kind::Strings:
      return "[]string";
  }
  return "";
}

void printArg(std::string& out, const Arg& a, char verb, const Directive& directive) {
  Printer p(out);
  if (verb == 'T') {
    appendPadded(out, typeName(a), directive);
    return;
  }
  switch (a.kind()) {
    case Arg::Kind::Text:
      p.text(a.text(), verb, directive);
      break;
    case Arg::Kind::Bool:
      p.boolean(a.integer() != 0, verb, directive);
      break;
    case Arg::Kind::Int:
      p.integer(a.integer(), verb, directive);
      break;
    case Arg::Kind::Float:
      p.number(a.number(), verb, directive);
      break;
    case Arg::Kind::Error:
      p.error(a.error(), verb, directive);
      break;
    case Arg::Kind::Value:
      p.value(a.value(), verb, directive);
      break;
    case Arg::Kind::Strings:
      p.strings(a.strings(), verb, directive);
      break;
  }
}

// Reads a decimal number at format[i]; returns nullopt when there is none.
std::optional<int> parseNumber(std::string_view format, std::size_t& i) {
  std::size_t start = i;
  int n = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9' && n < 1000000) n = n * 10 + (format[i++] - '0');
  if (i == start) return std::nullopt;
  return n;
}

// The printf loop: verbs, explicit argument indexes and the error forms of bad calls.
class Formatter {
 public:
  Formatter(std::string_view format, std::span<const Arg> args) : format_(format), args_(args) {}

  std::string run() {
    std::size_t i = 0;
    while (i < format_.size()) {
      const std::size_t next = format_.find('%', i);
      out_ += format_.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i);
      if (next == std::string_view::npos) break;
      i = verb(next + 1);
    }
    if (!reordered_ && argNum_ < args_.size()) extra();
    return std::move(out_);
  }

  // The first %w argument that is a non-empty error.
  const errors::Error& wrapped() const { return wrapped_; }

 private:
  // Handles the verb whose text starts at format_[i] (after '%'); returns the index after it.
  std::size_t verb(std::size_t i) {
    Directive directive;
    goodArgNum_ = true;
    for (; i < format_.size(); ++i) {
      const char c = format_[i];
      if (c == '-')
        directive.minus = true;
      else if (c == '+')
        directive.plus = true;
      else if (c == '0')
        directive.zero = true;
      else if (c != '#' && c != ' ')
        break;
    }
    bool afterIndex = argIndex(i);
    directive.width = parseNumber(format_, i);
    if (i < format_.size() && format_[i] == '.') {
      ++i;
      if (afterIndex) goodArgNum_ = false;
      afterIndex = argIndex(i);
      directive.precision = parseNumber(format_, i).value_or(0);
    }
    if (!afterIndex) argIndex(i);
    if (i >= format_.size()) {
      out_ += "%!(NOVERB)";
      return i;
    }
    char32_t r;
    const std::size_t len = utf8::decodeRune(format_, i, r);
    const char v = r < 0x80 ? static_cast<char>(r) : '?';
    i += len;
    if (v == 'v' && directive.plus) {
      directive.plus = false;
      directive.plusV = true;
    }
    if (r == '%') {
      out_ += '%';
    } else if (!goodArgNum_) {
      out_ += std::string("%!") + v + "(BADINDEX)";
    } else if (argNum_ >= args_.size()) {
      out_ += std::string("%!") + v + "(MISSING)";
    } else {
      const Arg& a = args_[argNum_++];
      if (v == 'w') wrap(a);
      printArg(out_, a, v, directive);
    }
    return i;
  }

  void wrap(const Arg& a) {
    if (a.kind() == Arg::Kind::Error && a.error() && !wrapped_) wrapped_ = a.error();
  }

  // Reads an explicit argument index "[n]" at format_[i]; returns whether one was read.
  bool argIndex(std::size_t& i) {
    if (i >= format_.size() || format_[i] != '[') return false;
    reordered_ = true;
    const std::size_t close = format_.find(']', i);
    if (close == std::string_view::npos) {
      goodArgNum_ = false;
      ++i;
      return false;
    }
    std::size_t j = i + 1;
    const auto n = parseNumber(format_, j);
    i = close + 1;
    if (!n || j != close || *n < 1 || static_cast<std::size_t>(*n) > args_.size()) {
      goodArgNum_ = false;
      return n && j == close;
    }
    argNum_ = static_cast<std::size_t>(*n - 1);
    return true;
  }

  void extra() {
    out_ += "%!(EXTRA ";
    for (std::size_t k = argNum_; k < args_.size(); ++k) {
      if (k > argNum_) out_ += ", ";
      const Arg& a = args_[k];
      const std::string type = typeName(a);
      if (type == "<nil>") {
        out_ += type;
        continue;
      }
      out_ += type + "=";
      printArg(out_, a, 'v', Directive{});
    }
    out_ += ')';
  }

  std::string_view format_;
  std::span<const Arg> args_;
  std::string out_;
  std::size_t argNum_ = 0;
  bool reordered_ = false;
  bool goodArgNum_ = true;
  errors::Error wrapped_;
};

}  // namespace

std::string vsprintf(std::string_view format, std::initializer_list<Arg> args) {
  return Formatter(format, std::span<const Arg>(args.begin(), args.size())).run();
}

errors::Error verrorf(std::string_view format, std::initializer_list<Arg> args) {
  Formatter f(format, std::span<const Arg>(args.begin(), args.size()));
  std::string text = f.run();
  if (f.wrapped()) return errors::Wrap(std::move(text), f.wrapped());
  return errors::New(std::move(text));
}

std::string FormatValue(const value::Value& v) {
  std::string out;
  Printer(out).value(v, 'v', Directive{});
  return out;
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t r;
    const std::size_t len = utf8::decodeRune(s, i, r);
    if (len == 1 && r == utf8::kReplacementChar)
      appendHexEscape(out, 'x', static_cast<unsigned char>(s[i]), 2);
    else
      appendEscapedRune(out, r, '"');
    i += len;
  }
  return out + "\"";
}

}  // namespace skyherd::fmt
