#include "pkg/file/yaml.hpp"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <utility>

#include "core/files.hpp"
#include "platform/fmt/fmt.hpp"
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

// A plain scalar read by the YAML core schema: booleans, integers (decimal, 0o octal, 0x hex),
// numbers, infinities and not-a-number; anything else is text.
void writePlainScalar(json::Writer& w, const std::string& s) {
  static const std::regex kBool("true|True|TRUE|false|False|FALSE");
  static const std::regex kDecimal("[-+]?[0-9]+");
  static const std::regex kOctal("0o[0-7]+");
  static const std::regex kHex("0x[0-9a-fA-F]+");
  static const std::regex kFloat("[-+]?(\\.[0-9]+|[0-9]+(\\.[0-9]*)?)([eE][-+]?[0-9]+)?");
  static const std::regex kInf("[-+]?\\.(inf|Inf|INF)");
  static const std::regex kNaN("\\.(nan|NaN|NAN)");
  auto integer = [&](std::string_view digits, int base) {
    std::int64_t i = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i, base);
    if (ec == std::errc() && end == digits.data() + digits.size())
      w.integer(i);
    else
      w.number(std::strtod(s.c_str(), nullptr));  // beyond 64 bits: the nearest number
  };
  if (std::regex_match(s, kBool))
    w.boolean(s[0] == 't' || s[0] == 'T');
  else if (std::regex_match(s, kDecimal))
    integer(s[0] == '+' ? std::string_view(s).substr(1) : s, 10);
  else if (std::regex_match(s, kOctal))
    integer(std::string_view(s).substr(2), 8);
  else if (std::regex_match(s, kHex))
    integer(std::string_view(s).substr(2), 16);
  else if (std::regex_match(s, kFloat))
    w.number(std::strtod(s.c_str(), nullptr));
  else if (std::regex_match(s, kInf))
    w.number(s[0] == '-' ? -HUGE_VAL : HUGE_VAL);
  else if (std::regex_match(s, kNaN))
    w.number(std::nan(""));
  else
    w.string(s);
}

// Aliases make a node appear once per reference: a few hundred bytes can stand for gigabytes.
// The text written may grow to this much plus kMaxExpansion times the file's size, and the
// nodes visited (each visit of a shared node costs the reader more) to a share of that.
constexpr std::size_t kExpansionAllowance = std::size_t{1} << 20;
constexpr std::size_t kMaxExpansion = 64;
constexpr std::size_t kNodeAllowance = 10000;

class Converter {
 public:
  Converter(std::string& out, std::size_t inputSize)
      : w_(out),
        limit_(kExpansionAllowance + kMaxExpansion * inputSize),
        nodesLeft_(kNodeAllowance + kMaxExpansion * inputSize) {}

  errors::Error convert(const YAML::Node& n, const apiv3::Codec* target, int depth = 0) {
    if (depth > json::kMaxDepth) return fmt::Errorf(kConvertError, "exceeded max depth");
    if (w_.size() > limit_ || nodesLeft_-- == 0)
      return fmt::Errorf(kConvertError, "aliases expand past the size limit");
    switch (n.Type()) {
      case YAML::NodeType::Sequence:
        w_.beginArray();
        for (const auto& e : n)
          if (auto err = convert(e, elementOf(target), depth + 1)) return err;
        w_.endArray();
        break;
      case YAML::NodeType::Map:
        w_.beginObject();
        for (const auto& kv : n) {
          if (!kv.first.IsScalar() && !kv.first.IsNull())
            return fmt::Errorf(kConvertError,
                               fmt::Sprintf("map key at line %d is not a scalar", kv.first.Mark().line + 1));
          const std::string key = kv.first.IsNull() ? "null" : kv.first.Scalar();
          w_.key(key);
          if (auto err = convert(kv.second, memberOf(target, key), depth + 1)) return err;
        }
        w_.endObject();
        break;
      case YAML::NodeType::Scalar:
        if (expectsText(target) || isQuotedOrText(n))
          w_.string(n.Scalar());
        else
          writePlainScalar(w_, n.Scalar());
        break;
      default:
        w_.null();
    }
    if (w_.failed()) return fmt::Errorf(kConvertError, w_.failure());
    return {};
  }

 private:
  json::Writer w_;
  std::size_t limit_;
  std::size_t nodesLeft_;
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
  if (auto err = Converter(out, yaml.size()).convert(root, target)) return err;
  json = std::move(out);
  return {};
}

errors::Error ReadYAMLFile(const std::string& path, const apiv3::Codec& target, void* record) {
  std::string text;
  if (auto err = core::GetFileContents(path, text)) return err;
  std::string json;
  if (auto err = YAMLToJSON(text, &target, json)) return err;
  errors::Error err;
  if (!apiv3::decodeWith(json, target, record, err) || err) return fmt::Errorf("error unmarshaling JSON: %v", err);
  return {};
}

}  // namespace skyherd::file
