/*
 * Validates a record against a table of per-field rule strings, using the apiv3 field descriptions
 * and each field's codec to read presence and value. ValidateRecord calls collect, which finds
 * each field's rules by JSON key and recurses into records held by value. For other fields it
 * parses the tag and runs check on each rule until one fails, appending a line per failing field.
 * A rule that check cannot evaluate stops the walk with an error instead.
 */
#include "pkg/validation/validation.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "platform/fmt/fmt.hpp"

namespace skyherd::validation {
namespace {

// The message of each rule.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kValidationTag{{
    {"gte", "should greater than or equal to %v"},
    {"required", "this field is required"},
    {"oneof", "at least one input of [%v] is required"},
}};

std::string_view messageOf(std::string_view rule) {
  for (const auto& [name, message] : kValidationTag)
    if (name == rule) return message;
  return {};
}

struct Rule {
  std::string_view name{};
  std::string_view param{};
  bool hasParam = false;
};

std::vector<Rule> parseRules(std::string_view tag) {
  std::vector<Rule> rules;
  while (!tag.empty()) {
    std::string_view item = tag.substr(0, tag.find(','));
    // Drops the item and its comma; std::min keeps the last item, which has no comma, from going
    // past the end.
    tag.remove_prefix(std::min(tag.size(), item.size() + 1));
    Rule r{item};
    // "gte=12" becomes name "gte" with param "12"; an item without '=' has no param, and an empty
    // tag gives no rules.
    if (auto eq = item.find('='); eq != std::string_view::npos) r = Rule{item.substr(0, eq), item.substr(eq + 1), true};
    rules.push_back(r);
  }
  return rules;
}

// The name messages give a field: its JSON key, or its declared name without a usable key.
std::string_view nameOf(const apiv3::FieldInfo& f) { return f.key.empty() || f.key == "-" ? f.name : f.key; }

// Fields that may be absent: once present, they satisfy `required` whatever they hold.
bool isNullable(const apiv3::Codec* c) {
  // For these codecs presence alone satisfies required, so an optional holding "" passes.
  return c->kind == "any" || c == &apiv3::CodecFor<std::optional<std::string>>::get() ||
         c == &apiv3::CodecFor<std::optional<double>>::get() || c == &apiv3::CodecFor<std::optional<bool>>::get();
}

std::size_t runeCount(std::string_view s) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", two bytes, counts
  // once.
  return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

bool isZero(const value::Value& v) {
  switch (v.kind()) {
    case value::Value::Kind::Bool:
      return !v.asBool();
    case value::Value::Kind::Int:
      return v.asInt() == 0;
    case value::Value::Kind::Number:
      return v.asNumber() == 0;
    case value::Value::Kind::String:
      return v.asString().empty();
    default:
      return v.isNull();
  }
}

// Whether the field's value passes one rule; an error for a rule that cannot be checked here.
errors::Error check(const Rule& rule, const apiv3::FieldInfo& f, const void* p, bool& ok) {
  const bool present = f.codec->fill(p) == apiv3::Fill::Set;
  if (rule.name == "required") {
    // required holds for a present nullable field, or for a present field whose value is not zero;
    // false, 0 and "" fail.
    ok = present && (isNullable(f.codec) || !isZero(f.codec->toValue(p)));
    return {};
  }
  if (rule.name == "gte" && rule.hasParam) {
    double n = 0;
    auto [end, ec] = std::from_chars(rule.param.data(), rule.param.data() + rule.param.size(), n);
    // The whole parameter must be a number: "12" parses, while "12x" falls through to the
    // undefined-rule error.
    if (ec == std::errc() && end == rule.param.data() + rule.param.size()) {
      if (!present) return ok = false, errors::Error();
      const value::Value v = f.codec->toValue(p);
      switch (v.kind()) {
        case value::Value::Kind::String:
          // Text is measured in characters: eleven "é" count 11, not 22, so gte=12 fails.
          ok = static_cast<double>(runeCount(v.asString())) >= n;
          return {};
        case value::Value::Kind::Int:
          ok = static_cast<double>(v.asInt()) >= n;
          return {};
        case value::Value::Kind::Number:
          ok = v.asNumber() >= n;
          return {};
        case value::Value::Kind::List:
          ok = static_cast<double>(v.asList().size()) >= n;
          return {};
        case value::Value::Kind::Map:
          ok = static_cast<double>(v.asMap().size()) >= n;
          return {};
        default:
          break;
      }
    }
  }
  return errors::New(fmt::Sprintf("undefined validation rule %q on field %q", rule.name, nameOf(f)));
}

// A record held by value, whose own fields are checked instead of the field; records held by
// pointer are checked as a whole (present or absent).
bool heldByValue(const apiv3::Codec& c) {
  // Only an always-present record field is walked into, and its own nested rules apply instead of
  // the field's.
  return c.objectShape == apiv3::Shape::Record && c.fill == &apiv3::codec::alwaysSet;
}

const FieldRules* rulesFor(std::span<const FieldRules> rules, std::string_view key) {
  auto it = std::find_if(rules.begin(), rules.end(), [&](const FieldRules& r) { return r.key == key; });
  return it == rules.end() ? nullptr : &*it;
}

// Appends a line per failing field of the record.
errors::Error collect(const apiv3::RecordInfo& info, std::span<const FieldRules> rules, const void* record,
                      std::string& lines) {
  for (std::size_t i = 0; i < info.count; ++i) {
    const apiv3::FieldInfo& f = info.fields[i];
    // Fields without a row in the table are skipped; a field with key "-" matches a "-" row.
    const FieldRules* declared = rulesFor(rules, f.key);
    if (!declared) continue;
    const void* p = f.at(const_cast<void*>(record));
    if (heldByValue(*f.codec)) {
      // Rules written on the held record's own row are not run; only the nested table is used.
      if (auto err = collect(*f.codec->record(), declared->nested, p, lines)) return err;
      continue;
    }
    for (const Rule& rule : parseRules(declared->rules)) {
      bool ok = true;
      if (auto err = check(rule, f, p, ok)) return err;
      if (ok) continue;
      const std::string_view message = messageOf(rule.name);
      lines += fmt::Sprintf("field validation for '%s' is failed, %s\n", nameOf(f),
                            rule.hasParam ? fmt::Sprintf(message, rule.param) : std::string(message));
      // Only the first failing rule of a field is reported.
      break;
    }
  }
  return {};
}

}  // namespace

errors::Error ValidateRecord(const apiv3::RecordInfo& info, std::span<const FieldRules> rules, const void* record) {
  std::string lines;
  if (auto err = collect(info, rules, record, lines)) return err;
  if (lines.empty()) return {};
  return fmt::Errorf("validation error: %v", lines);
}

}  // namespace skyherd::validation
