#include "pkg/file/yaml.hpp"
#include "pkg/file/yaml_events.hpp"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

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
// In a text with an alias, the text written may grow to this much plus kMaxExpansion times the
// text's size, and the nodes visited (each visit of a shared node costs the reader more) to a
// share of that, but neither past its cap, whatever the text's size. Without an alias both are
// bounded by the text itself.
constexpr std::size_t kExpansionAllowance = std::size_t{1} << 20;
constexpr std::size_t kMaxExpansion = 64;
constexpr std::size_t kNodeAllowance = 10000;
constexpr std::size_t kMaxExpandedText = std::size_t{8} << 20;
constexpr std::size_t kMaxExpandedNodes = 4 * kMaxValues;

// The first document of a YAML text, built from the parser's events in 16 bytes a node (the
// parser's own node graph takes about 500). Nodes are kept in the order of the text, each list or
// map followed by all it holds (a map's keys and values in turns). An alias takes a place of its
// own, naming the node it stands for; that node may still be open around it ("&a [*a]" holds
// itself), as in the parser's graph.
// The events are not trusted to pair up: an end of a list or map that is not open is ignored, one
// that skips others open inside it ends those first, and what is still open when the events stop
// ends there. Every list or map thus ends after all it holds and before the list or map around it.
class Document final : public YAML::EventHandler {
 public:
  enum class Kind : std::uint8_t { Null, Scalar, Sequence, Map, Alias };
  struct Node {
    std::uint32_t from = 0;  // scalar: start of its text; alias: the node it stands for
    std::uint32_t to = 0;    // scalar: end of its text; list or map: the place past all it holds
    int line = 0;            // as the parser counts, from 0
    Kind kind = Kind::Null;
    bool asText = false;  // a scalar quoted, or tagged as text
  };
  // The place of the whole document.
  static constexpr std::uint32_t kRoot = 0;

  // Reads the document whose events `emit` gives (none: one null); false when it holds more than
  // kMaxValues values. Passes on what `emit` throws.
  bool read(const YAMLEvents& emit) {
    try {
      emit(*this);
    } catch (const TooMany&) {
      return false;
    }
    endFrom(0);
    if (nodes_.empty()) nodes_.emplace_back();
    return true;
  }

  bool hasAlias() const { return hasAlias_; }
  const Node& operator[](std::uint32_t place) const { return nodes_[place]; }
  // The place of the node at `place`, or of the one it stands for when it is an alias.
  std::uint32_t target(std::uint32_t place) const {
    return nodes_[place].kind == Kind::Alias ? nodes_[place].from : place;
  }
  std::string_view scalar(const Node& n) const { return std::string_view(text_).substr(n.from, n.to - n.from); }
  // The place after `place` and all it holds.
  std::uint32_t next(std::uint32_t place) const {
    const Node& n = nodes_[place];
    return n.kind == Kind::Sequence || n.kind == Kind::Map ? n.to : place + 1;
  }

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { add(Kind::Null, mark, anchor); }
  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    Node& n = add(Kind::Alias, mark, 0);
    n.from = anchor < anchors_.size() ? anchors_[anchor] : 0;
    hasAlias_ = true;
  }
  void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                const std::string& value) override {
    Node& n = add(Kind::Scalar, mark, anchor);
    n.asText = tag == "!" || tag == "tag:yaml.org,2002:str";
    n.from = static_cast<std::uint32_t>(text_.size());
    text_ += value;
    n.to = static_cast<std::uint32_t>(text_.size());
  }
  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    open(Kind::Sequence, mark, anchor);
  }
  void OnSequenceEnd() override { close(Kind::Sequence); }
  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    open(Kind::Map, mark, anchor);
  }
  void OnMapEnd() override { close(Kind::Map); }

 private:
  struct TooMany {};

  Node& add(Kind kind, const YAML::Mark& mark, YAML::anchor_t anchor) {
    if (nodes_.size() == kMaxValues) throw TooMany{};
    const auto place = static_cast<std::uint32_t>(nodes_.size());
    if (anchor) {
      if (anchors_.size() <= anchor) anchors_.resize(anchor + 1);
      anchors_[anchor] = place;
    }
    Node& n = nodes_.emplace_back();
    n.kind = kind;
    n.line = mark.line;
    return n;
  }
  void open(Kind kind, const YAML::Mark& mark, YAML::anchor_t anchor) {
    add(kind, mark, anchor);
    open_.push_back(static_cast<std::uint32_t>(nodes_.size() - 1));
  }
  // Ends the innermost open list or map of the kind, and first those open inside it.
  void close(Kind kind) {
    auto open = std::find_if(open_.rbegin(), open_.rend(), [&](std::uint32_t p) { return nodes_[p].kind == kind; });
    if (open != open_.rend()) endFrom(static_cast<std::size_t>(open_.rend() - open) - 1);
  }
  // Ends the lists and maps open from the `depth`th on.
  void endFrom(std::size_t depth) {
    while (open_.size() > depth) {
      nodes_[open_.back()].to = static_cast<std::uint32_t>(nodes_.size());
      open_.pop_back();
    }
  }

  std::vector<Node> nodes_;
  std::string text_;                   // the scalars' texts, one after another
  std::vector<std::uint32_t> anchors_;  // the place of each anchor the parser numbered
  std::vector<std::uint32_t> open_;     // the lists and maps not closed yet
  bool hasAlias_ = false;
};

using Kind = Document::Kind;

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
  Converter(const Document& doc, std::string& out, std::size_t inputSize, bool checked)
      : doc_(doc),
        w_(out),
        limit_(doc.hasAlias() ? std::min(kExpansionAllowance + kMaxExpansion * inputSize, kMaxExpandedText)
                              : SIZE_MAX),
        nodesLeft_(doc.hasAlias() ? std::min(kNodeAllowance + kMaxExpansion * inputSize, kMaxExpandedNodes)
                                  : SIZE_MAX),
        checked_(checked) {}

  errors::Error convert(const apiv3::Codec* target) { return convert(Document::kRoot, target, 0, checked_, {}); }

 private:
  // `checked` is false below a key that the record does not have: what it holds is ignored.
  errors::Error convert(std::uint32_t place, const apiv3::Codec* target, int depth, bool checked,
                        std::string_view key) {
    if (depth > json::kMaxDepth) return fmt::Errorf(kConvertError, "exceeded max depth");
    if (w_.size() > limit_ || nodesLeft_-- == 0)
      return fmt::Errorf(kConvertError, "aliases expand past the size limit");
    place = doc_.target(place);
    const Document::Node& n = doc_[place];
    switch (n.kind) {
      case Kind::Sequence:
        w_.beginArray();
        for (std::uint32_t e = place + 1; e < n.to; e = doc_.next(e))
          if (auto err = convert(e, elementOf(target), depth + 1, checked, key)) return err;
        w_.endArray();
        break;
      case Kind::Map:
        return convertMap(place, target, depth, checked);
      case Kind::Scalar:
        return convertScalar(n, target, checked, Place{key, n.line + 1});
      default:
        w_.null();
    }
    if (w_.failed()) return fmt::Errorf(kConvertError, w_.failure());
    return {};
  }

  errors::Error convertMap(std::uint32_t place, const apiv3::Codec* target, int depth, bool checked) {
    const apiv3::RecordInfo* record =
        target && target->objectShape == apiv3::Shape::Record ? target->record() : nullptr;
    std::set<std::string> keys;                // the keys given, outside a record
    std::set<const apiv3::FieldInfo*> fields;  // the fields given, in a record
    w_.beginObject();
    const std::uint32_t end = doc_[place].to;
    for (std::uint32_t k = place + 1; k < end;) {
      const std::uint32_t v = doc_.next(k);  // end: the events gave the last key no value
      const Document::Node& kn = doc_[doc_.target(k)];
      if (kn.kind != Kind::Scalar && kn.kind != Kind::Null)
        return fmt::Errorf(kConvertError, fmt::Sprintf("map key at line %d is not a scalar", kn.line + 1));
      const std::string key = kn.kind == Kind::Null ? "null" : std::string(doc_.scalar(kn));
      const apiv3::FieldInfo* field = record ? findField(*record, key) : nullptr;
      const bool given = checked && (!record || field);
      const Place at{key, kn.line + 1};
      if (given && !record && !utf8::isValidUtf8(key))
        return fmt::Errorf(kConvertError,
                           fmt::Sprintf("the key %q at line %d is not valid UTF-8", shortened(key), at.line));
      // Keys that fill the same field (clusterName and ClusterName) count as the same key.
      if (given && !(record ? fields.insert(field).second : keys.insert(key).second))
        return fmt::Errorf(kConvertError,
                           fmt::Sprintf("the key %q at line %d is written twice", shortened(key), at.line));
      w_.key(key);
      if (v >= end) {
        w_.null();
        break;
      }
      if (auto err = convert(v, record ? (field ? field->codec : nullptr) : memberOf(target, key), depth + 1, given,
                             key))
        return err;
      k = doc_.next(v);
    }
    w_.endObject();
    if (w_.failed()) return fmt::Errorf(kConvertError, w_.failure());
    return {};
  }

  errors::Error convertScalar(const Document::Node& n, const apiv3::Codec* target, bool checked, const Place& at) {
    const std::string s(doc_.scalar(n));
    const Plain kind = expectsText(target) || n.asText ? Plain::Text : classify(s);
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

  const Document& doc_;
  json::Writer w_;
  std::size_t limit_;
  std::size_t nodesLeft_;
  bool checked_;
};

}  // namespace

errors::Error YAMLToJSON(std::string_view yaml, const apiv3::Codec* target, std::string& json) {
  // The first document of the text (an empty text is one null).
  auto parse = [yaml](YAML::EventHandler& handler) {
    std::istringstream in{std::string(yaml)};
    YAML::Parser parser(in);
    parser.HandleNextDocument(handler);
  };
  return EventsToJSON(parse, yaml.size(), target, json);
}

errors::Error EventsToJSON(const YAMLEvents& emit, std::size_t inputSize, const apiv3::Codec* target,
                           std::string& json) {
  Document doc;
  try {
    if (!doc.read(emit))
      return fmt::Errorf(kConvertError, fmt::Sprintf("the file holds more than %d values", kMaxValues));
  } catch (const YAML::Exception& e) {
    return fmt::Errorf(kConvertError, e.what());
  }
  std::string out;
  if (auto err = Converter(doc, out, inputSize, target != nullptr).convert(target)) return err;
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
