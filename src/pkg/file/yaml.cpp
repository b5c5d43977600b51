#include "pkg/file/yaml.hpp"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>

#include "core/files.hpp"
#include "core/scan.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/utf8/utf8.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/writer.hpp"

namespace skyherd::file {
namespace {

constexpr std::string_view kConvertError = "error converting YAML to JSON: %v";

bool equalFold(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The field of `record` that a key fills: an exact match first, then one ignoring letter case.
const apiv3::FieldInfo* findField(const apiv3::RecordInfo& record, std::string_view key) {
  const apiv3::FieldInfo* folded = nullptr;
  for (std::size_t i = 0; i < record.count; ++i) {
    const apiv3::FieldInfo& f = record.fields[i];
    if (f.key == key) return &f;
    if (!folded && equalFold(f.key, key)) folded = &f;
  }
  return folded;
}

bool expectsText(const apiv3::Codec* target) { return target && target->kind == "string"; }

// What a value inside a list or map of `target` is expected to be.
const apiv3::Codec* elementOf(const apiv3::Codec* target) {
  if (!target || target->arrayShape != apiv3::Shape::List) return nullptr;
  return target->elem;
}

const apiv3::Codec* memberOf(const apiv3::Codec* target, std::string_view key) {
  if (!target) return nullptr;
  if (target->objectShape == apiv3::Shape::Map) return target->elem;
  if (target->objectShape != apiv3::Shape::Record) return nullptr;
  const apiv3::FieldInfo* f = findField(*target->record(), key);
  return f ? f->codec : nullptr;
}

bool isQuotedOrText(const YAML::Node& n) { return n.Tag() == "!" || n.Tag() == "tag:yaml.org,2002:str"; }

bool isSign(char c) { return c == '+' || c == '-'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
bool isFloat(std::string_view s) {
  using core::IsDigit;
  core::Scanner in(s);
  in.takeOneOf("+-");
  if (in.take('.')) {
    if (in.takeWhile(IsDigit) == 0) return false;
  } else {
    if (in.takeWhile(IsDigit) == 0) return false;
    if (in.take('.')) in.takeWhile(IsDigit);
  }
  if (in.takeOneOf("eE") && (in.takeOneOf("+-"), in.takeWhile(IsDigit) == 0)) return false;
  return in.done();
}

// What the YAML core schema reads a plain scalar as.
enum class Plain { Bool, Decimal, Octal, Hex, Float, Inf, NaN, Text };

Plain classify(std::string_view s) {
  using core::IsDigit;
  auto whole = [&](std::size_t from, bool (*is)(char)) {
    return s.size() > from && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), is);
  };
  auto oneOf = [&](std::string_view t, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), t) != words.end();
  };
  const std::size_t signs = !s.empty() && isSign(s[0]) ? 1 : 0;
  if (oneOf(s, {"true", "True", "TRUE", "false", "False", "FALSE"})) return Plain::Bool;
  if (whole(signs, IsDigit)) return Plain::Decimal;
  if (s.rfind("0o", 0) == 0 && whole(2, isOctalDigit)) return Plain::Octal;
  if (s.rfind("0x", 0) == 0 && whole(2, core::IsHexDigit)) return Plain::Hex;
  if (isFloat(s)) return Plain::Float;
  if (oneOf(s.substr(signs), {".inf", ".Inf", ".INF"})) return Plain::Inf;
  if (oneOf(s, {".nan", ".NaN", ".NAN"})) return Plain::NaN;
  return Plain::Text;
}

// A decimal number as its significant digits (no leading or trailing zeros) and the power of ten
// they are scaled by; zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  long long exponent = 0;
  bool operator==(const Decimal&) const = default;
};

// Reads a number written as [-+]digits[.digits][(e|E)[-+]digits]; false for other text.
bool readDecimal(std::string_view s, Decimal& d) {
  using core::IsDigit;
  std::size_t i = 0;
  if (i < s.size() && isSign(s[i])) d.negative = s[i++] == '-';
  long long fraction = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) d.digits += s[i];
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && IsDigit(s[i]); ++i, ++fraction) d.digits += s[i];
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    bool negative = false;
    if (++i < s.size() && isSign(s[i])) negative = s[i++] == '-';
    if (i == s.size()) return false;
    constexpr long long kFar = 1'000'000'000'000'000LL;  // beyond any double: the same as infinity
    for (; i < s.size() && IsDigit(s[i]); ++i) exponent = std::min(kFar, exponent * 10 + (s[i] - '0'));
    if (negative) exponent = -exponent;
  }
  if (i != s.size()) return false;
  d.digits.erase(0, std::min(d.digits.size(), d.digits.find_first_not_of('0')));
  const std::size_t last = d.digits.find_last_not_of('0');
  const std::size_t zeros = last == std::string::npos ? 0 : d.digits.size() - last - 1;
  d.digits.resize(d.digits.size() - zeros);
  d.exponent = exponent - fraction + static_cast<long long>(zeros);
  if (d.digits.empty()) d = {};
  return true;
}

// A number of the file ends up as a double: the text the service would be sent for it, when that
// is the number as written. `value` is the number's decimal text, `d` the double it becomes.
bool sentExactly(std::string_view value, double d, std::string& sent) {
  Decimal written, wire;
  return json::formatNumber(d, sent) && readDecimal(value, written) && readDecimal(sent, wire) && written == wire;
}

// A long value shown in a message: its start.
std::string shortened(std::string_view s) {
  constexpr std::size_t kShown = 40;
  return s.size() <= kShown ? std::string(s) : std::string(s.substr(0, kShown)) + "...";
}

// A plain scalar read by the YAML core schema: booleans, integers (decimal, 0o octal, 0x hex),
// numbers, infinities and not-a-number; anything else is text.
void writePlainScalar(json::Writer& w, const std::string& s, Plain kind) {
  auto integer = [&](std::string_view digits, int base) {
    std::int64_t i = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i, base);
    if (ec == std::errc() && end == digits.data() + digits.size())
      w.integer(i);
    else
      w.number(std::strtod(s.c_str(), nullptr));  // beyond 64 bits: the nearest number
  };
  switch (kind) {
    case Plain::Bool:
      return w.boolean(s[0] == 't' || s[0] == 'T');
    case Plain::Decimal:
      return integer(s[0] == '+' ? std::string_view(s).substr(1) : s, 10);
    case Plain::Octal:
      return integer(std::string_view(s).substr(2), 8);
    case Plain::Hex:
      return integer(std::string_view(s).substr(2), 16);
    case Plain::Float:
      return w.number(std::strtod(s.c_str(), nullptr));
    case Plain::Inf:
      return w.number(s[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    case Plain::NaN:
      return w.number(std::nan(""));
    case Plain::Text:
      return w.string(s);
  }
}

// Aliases make a node appear once per reference: a few hundred bytes can stand for gigabytes.
// The text written may grow to this much plus kMaxExpansion times the file's size, and the
// nodes visited (each visit of a shared node costs the reader more) to a share of that.
constexpr std::size_t kExpansionAllowance = std::size_t{1} << 20;
constexpr std::size_t kMaxExpansion = 64;
constexpr std::size_t kNodeAllowance = 10000;

// Where a value stands, for messages: the nearest key above it and its line.
struct Place {
  std::string_view key;
  int line;
};

std::string describe(const Place& at) {
  if (at.key.empty()) return fmt::Sprintf("at line %d", at.line);
  return fmt::Sprintf("of %q at line %d", shortened(at.key), at.line);
}

class Converter {
 public:
  // `checked`: what the file gives must reach the record as written (see YAMLToJSON).
  Converter(std::string& out, std::size_t inputSize, bool checked)
      : w_(out),
        limit_(kExpansionAllowance + kMaxExpansion * inputSize),
        nodesLeft_(kNodeAllowance + kMaxExpansion * inputSize),
        checked_(checked) {}

  errors::Error convert(const YAML::Node& n, const apiv3::Codec* target) { return convert(n, target, 0, checked_, {}); }

 private:
  // `checked` is false below a key that the record does not have: what it holds is ignored.
  errors::Error convert(const YAML::Node& n, const apiv3::Codec* target, int depth, bool checked,
                        std::string_view key) {
    if (depth > json::kMaxDepth) return fmt::Errorf(kConvertError, "exceeded max depth");
    if (w_.size() > limit_ || nodesLeft_-- == 0)
      return fmt::Errorf(kConvertError, "aliases expand past the size limit");
    switch (n.Type()) {
      case YAML::NodeType::Sequence:
        w_.beginArray();
        for (const auto& e : n)
          if (auto err = convert(e, elementOf(target), depth + 1, checked, key)) return err;
        w_.endArray();
        break;
      case YAML::NodeType::Map:
        return convertMap(n, target, depth, checked);
      case YAML::NodeType::Scalar:
        return convertScalar(n, target, checked, Place{key, n.Mark().line + 1});
      default:
        w_.null();
    }
    if (w_.failed()) return fmt::Errorf(kConvertError, w_.failure());
    return {};
  }

  errors::Error convertMap(const YAML::Node& n, const apiv3::Codec* target, int depth, bool checked) {
    const apiv3::RecordInfo* record =
        target && target->objectShape == apiv3::Shape::Record ? target->record() : nullptr;
    std::set<std::string> keys;                // the keys given, outside a record
    std::set<const apiv3::FieldInfo*> fields;  // the fields given, in a record
    w_.beginObject();
    for (const auto& kv : n) {
      if (!kv.first.IsScalar() && !kv.first.IsNull())
        return fmt::Errorf(kConvertError, fmt::Sprintf("map key at line %d is not a scalar", kv.first.Mark().line + 1));
      const std::string key = kv.first.IsNull() ? "null" : kv.first.Scalar();
      const apiv3::FieldInfo* field = record ? findField(*record, key) : nullptr;
      const bool given = checked && (!record || field);
      const Place at{key, kv.first.Mark().line + 1};
      if (given && !record && !utf8::isValidUtf8(key))
        return fmt::Errorf(kConvertError,
                           fmt::Sprintf("the key %q at line %d is not valid UTF-8", shortened(key), at.line));
      // Keys that fill the same field (clusterName and ClusterName) count as the same key.
      if (given && !(record ? fields.insert(field).second : keys.insert(key).second))
        return fmt::Errorf(kConvertError,
                           fmt::Sprintf("the key %q at line %d is written twice", shortened(key), at.line));
      w_.key(key);
      if (auto err = convert(kv.second, record ? (field ? field->codec : nullptr) : memberOf(target, key), depth + 1,
                             given, key))
        return err;
    }
    w_.endObject();
    if (w_.failed()) return fmt::Errorf(kConvertError, w_.failure());
    return {};
  }

  errors::Error convertScalar(const YAML::Node& n, const apiv3::Codec* target, bool checked, const Place& at) {
    const std::string& s = n.Scalar();
    const Plain kind = expectsText(target) || isQuotedOrText(n) ? Plain::Text : classify(s);
    if (checked && kind == Plain::Text && !utf8::isValidUtf8(s))
      return fmt::Errorf(kConvertError, fmt::Sprintf("the value %s is not valid UTF-8", describe(at)));
    if (checked)
      if (auto err = checkNumber(s, kind, at)) return err;
    writePlainScalar(w_, s, kind);
    if (w_.failed()) return fmt::Errorf(kConvertError, w_.failure());
    return {};
  }

  // Numbers are held as doubles: one is taken only when the service is sent the number written.
  static errors::Error checkNumber(const std::string& s, Plain kind, const Place& at) {
    std::string value = s;
    double d = 0;
    switch (kind) {
      case Plain::Decimal:
      case Plain::Float:
        d = std::strtod(s.c_str(), nullptr);
        break;
      case Plain::Octal:
      case Plain::Hex: {
        std::uint64_t u = 0;
        const char* end = s.data() + s.size();
        auto [stop, ec] = std::from_chars(s.data() + 2, end, u, kind == Plain::Octal ? 8 : 16);
        if (ec != std::errc() || stop != end)
          return fmt::Errorf(kConvertError,
                             fmt::Sprintf("the number %s %s is out of range", shortened(s), describe(at)));
        value = std::to_string(u);
        d = static_cast<double>(u);
        break;
      }
      default:
        return {};
    }
    std::string sent;
    if (!std::isfinite(d))
      return fmt::Errorf(kConvertError, fmt::Sprintf("the number %s %s is out of range", shortened(s), describe(at)));
    if (sentExactly(value, d, sent)) return {};
    return fmt::Errorf(kConvertError, fmt::Sprintf("the number %s %s cannot be sent exactly (it would be sent as %s)",
                                                   shortened(s), describe(at), sent));
  }

  json::Writer w_;
  std::size_t limit_;
  std::size_t nodesLeft_;
  bool checked_;
};

}  // namespace

errors::Error YAMLToJSON(std::string_view yaml, const apiv3::Codec* target, std::string& json) {
  YAML::Node root;
  try {
    root = YAML::Load(std::string(yaml));
  } catch (const YAML::Exception& e) {
    return fmt::Errorf(kConvertError, e.what());
  }
  std::string out;
  if (auto err = Converter(out, yaml.size(), target != nullptr).convert(root, target)) return err;
  json = std::move(out);
  return {};
}

errors::Error ReadYAML(std::string_view yaml, const apiv3::Codec& target, void* record) {
  std::string json;
  if (auto err = YAMLToJSON(yaml, &target, json)) return err;
  errors::Error err;
  if (!apiv3::decodeWith(json, target, record, err) || err) return fmt::Errorf("error unmarshaling JSON: %v", err);
  return {};
}

errors::Error ReadYAMLFile(const std::string& path, const apiv3::Codec& target, void* record) {
  std::string text;
  if (auto err = core::ReadRegularFile(path, core::kMaxFileBytes, text)) return err;
  return ReadYAML(text, target, record);
}

}  // namespace skyherd::file
