/*
 * Parses command-line text into the built-in flag kinds: each Set converts the text and writes it
 * through the value's bound target, and a failure is returned without the target being changed.
 * Parse errors follow one "strconv.<func>: parsing <quoted>: <reason>" shape. The list and map
 * kinds keep a changed_ flag, so the first Set replaces the default and later ones add to it.
 */
#include "platform/cli/values.hpp"
#include "platform/fmt/fmt.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

namespace skyherd::cli::detail {
namespace {

errors::Error syntaxError(std::string_view func, const std::string& text, std::string_view what) {
  return errors::New("strconv." + std::string(func) + ": parsing " + fmt::Quote(text) + ": " + std::string(what));
}

// Splits an optional base prefix off a number: 0x, 0o, 0b, or a leading 0 for octal.
int basePrefix(std::string_view& digits) {
  // Requiring more than two characters leaves at least one digit after the prefix. "0x" alone
  // falls through to the octal case, leaving "x", which from_chars rejects as invalid syntax.
  if (digits.size() > 2 && digits[0] == '0') {
    // OR-ing in 0x20 lower-cases an ASCII letter, so 0X, 0O and 0B are accepted too.
    char p = static_cast<char>(digits[1] | 0x20);
    int base = p == 'x' ? 16 : p == 'o' ? 8 : p == 'b' ? 2 : 0;
    if (base) {
      digits.remove_prefix(2);
      return base;
    }
  }
  // A bare leading zero means octal: "017" becomes "17" in base 8, which is 15. A lone "0" stays
  // decimal.
  if (digits.size() > 1 && digits[0] == '0') {
    digits.remove_prefix(1);
    return 8;
  }
  return 10;
}

}  // namespace

// Only 'A'..'Z' change; every other byte, including non-ASCII, is copied as is.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

errors::Error StringValue::Set(const std::string& text) {
  *target_ = text;
  return {};
}

errors::Error BoolValue::Set(const std::string& text) {
  // Only these exact spellings are accepted; "yes", "" or "tRuE" give invalid syntax.
  static const char* yes[] = {"1", "t", "T", "true", "TRUE", "True"};
  static const char* no[] = {"0", "f", "F", "false", "FALSE", "False"};
  for (auto* y : yes)
    if (text == y) return *target_ = true, errors::Error{};
  for (auto* n : no)
    if (text == n) return *target_ = false, errors::Error{};
  return syntaxError("ParseBool", text, "invalid syntax");
}

errors::Error IntValue::Set(const std::string& text) {
  std::string_view digits = text;
  bool negative = false;
  // The sign is removed before the base prefix, so "-0x10" parses as -16.
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  int base = basePrefix(digits);
  std::uint64_t magnitude = 0;
  // Reading into an unsigned 64-bit value lets one more than INT64_MAX through for the negative
  // case. A number that does not fit even there reports result_out_of_range instead of a syntax
  // error.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  // An empty digit string ("" or "-") or trailing characters ("12a") count as invalid syntax.
  if (digits.empty() || end != digits.data() + digits.size() ||
      (ec != std::errc() && ec != std::errc::result_out_of_range))
    return syntaxError("ParseInt", text, "invalid syntax");
  constexpr auto kMax = static_cast<std::uint64_t>(INT64_MAX);
  // "-9223372036854775808" is accepted, while "9223372036854775808" is out of range.
  if (ec == std::errc::result_out_of_range || magnitude > kMax + (negative ? 1 : 0))
    return syntaxError("ParseInt", text, "value out of range");
  // The most negative value has no positive counterpart: it is built without negating it.
  *target_ = !negative          ? static_cast<std::int64_t>(magnitude)
             : magnitude > kMax ? INT64_MIN
                                : -static_cast<std::int64_t>(magnitude);
  return {};
}

errors::Error StringSliceValue::Set(const std::string& text) {
  std::vector<std::string> fields;  // an empty value is an empty list
  if (!text.empty())
    if (auto err = ReadCSV(text, fields)) return err;
  // With a default of {"a"}, "--tag x --tag y,z" gives {x, y, z}: only the first Set clears.
  if (!changed_) target_->clear();
  target_->insert(target_->end(), fields.begin(), fields.end());
  changed_ = true;
  return {};
}

errors::Error StringToStringValue::Set(const std::string& text) {
  auto equals = std::count(text.begin(), text.end(), '=');
  if (equals == 0) return errors::New(text + " must be formatted as key=value");
  std::vector<std::string> pairs;
  // With exactly one '=', there is no CSV split: "k=a,b" gives {k: "a,b"}. Double quotes around
  // the whole text are trimmed; text made only of quotes becomes "", which then fails the
  // key=value check.
  if (equals == 1) {
    auto first = text.find_first_not_of('"');
    auto last = text.find_last_not_of('"');
    pairs.push_back(first == std::string::npos ? "" : text.substr(first, last - first + 1));
  } else if (auto err = ReadCSV(text, pairs)) {
    return err;
  }
  std::map<std::string, std::string> parsed;
  for (const auto& pair : pairs) {
    auto eq = pair.find('=');
    if (eq == std::string::npos) return errors::New(pair + " must be formatted as key=value");
    // The split is at the first '=', so "x=1,y=2=3" gives y = "2=3". A key repeated within one
    // value keeps its last value.
    parsed[pair.substr(0, eq)] = pair.substr(eq + 1);
  }
  // The first Set replaces the default; later ones merge, overriding keys that are already
  // present.
  if (!changed_) target_->clear();
  for (auto& [k, v] : parsed) (*target_)[k] = v;
  changed_ = true;
  return {};
}

std::string StringToStringValue::String() const {
  std::vector<std::string> records;
  // The records come out in key order, because the map is sorted.
  for (const auto& [k, v] : get()) records.push_back(k + "=" + v);
  return "[" + WriteCSV(records) + "]";
}

}  // namespace skyherd::cli::detail
