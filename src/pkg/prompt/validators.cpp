/*
 * Validators for prompt input, each returning an empty error when the input is accepted and a
 * message otherwise. The date, time and id checks are hand-written matchers for the pattern noted
 * above each; the restore-time check first matches the shape, recording where the variable-width
 * fields sit, then reads the digit fields back and checks their ranges. ValidateCSPSubscriptionIDs
 * chooses the id form and message from the provider once and returns a closure that applies them
 * to each input.
 */
#include "pkg/prompt/validators.hpp"

#include <algorithm>
#include <optional>

#include "core/scan.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::prompt {

namespace {

std::string trim(const std::string& s) {
  const char* ws = " \t\n\r\f\v";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  // All-whitespace input returns empty before find_last_not_of could yield npos; otherwise the
  // span from the first to the last non-space character is kept.
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Empty pieces are kept and at least one piece is always returned, e.g. "a==" splits into "a",
  // "" and "".
  for (size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1)
    parts.push_back(s.substr(start, at - start));
  parts.push_back(s.substr(start));
  return parts;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1..12, which the && chain in isRestoreTime checks before calling this; February
  // has 29 days in 2024 but not in 2023 or 1900.
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Reads `width` digits (at most 9) as a number.
int digitsAt(std::string_view s, std::size_t at, std::size_t width) {
  int n = 0;
  for (std::size_t i = at; i < at + width; ++i) n = n * 10 + (s[i] - '0');
  return n;
}

// ^(\d{4})-(\d{2})-(\d{2})T(\d{1,2}):(\d{2}):(\d{2})(\.\d+)?[+-](\d{2})(\d{2})$ with a date that exists
// and a time and offset within their ranges.
bool isRestoreTime(std::string_view s) {
  using core::IsDigit;
  core::Scanner in(s);
  if (!in.takeCount(IsDigit, 4, 4) || !in.take('-') || !in.takeCount(IsDigit, 2, 2) || !in.take('-') ||
      !in.takeCount(IsDigit, 2, 2) || !in.take('T'))
    return false;
  // The hour may have one or two digits, so its position and width are kept for reading it back.
  const std::size_t hourAt = in.at();
  const std::size_t hourWidth = in.takeWhile(IsDigit, 2);
  if (hourWidth == 0 || !in.take(':') || !in.takeCount(IsDigit, 2, 2) || !in.take(':') || !in.takeCount(IsDigit, 2, 2))
    return false;
  // The seconds are the two digits just scanned; the minutes start three places before them, past
  // the ':'.
  const std::size_t secondAt = in.at() - 2;
  if (in.take('.') && in.takeWhile(IsDigit) == 0) return false;
  // The sign sits at the current position, so the offset's hour digits start one after it whatever
  // the fraction's length.
  const std::size_t zoneAt = in.at() + 1;
  if (!in.takeOneOf("+-") || !in.takeCount(IsDigit, 4, 4) || !in.done()) return false;
  // The date part has fixed widths, so year, month and day sit at offsets 0, 5 and 8.
  const int year = digitsAt(s, 0, 4), month = digitsAt(s, 5, 2), day = digitsAt(s, 8, 2);
  // Ranges are checked only after the shape matched: 2023-02-29 fails on the day count, and an
  // hour of 24 fails the limit of 23.
  return month >= 1 && month <= 12 && day >= 1 && day <= daysIn(year, month) && digitsAt(s, hourAt, hourWidth) <= 23 &&
         digitsAt(s, secondAt - 3, 2) <= 59 && digitsAt(s, secondAt, 2) <= 59 && digitsAt(s, zoneAt, 2) <= 23 &&
         digitsAt(s, zoneAt + 2, 2) <= 59;
}

// ^([01]\d|2[0-3]):[0-5]\d$
bool isTimeOfDay(std::string_view s) {
  using core::IsDigit;
  return s.size() == 5 && IsDigit(s[0]) && IsDigit(s[1]) && s[2] == ':' && s[3] >= '0' && s[3] <= '5' &&
         IsDigit(s[4]) && (s[0] < '2' || (s[0] == '2' && s[1] <= '3'));
}

bool isAwsAccount(std::string_view id) { return id.size() == 12 && std::all_of(id.begin(), id.end(), core::IsDigit); }

// [a-z][-a-z0-9]{4,28}[a-z0-9]
bool isGcpProject(std::string_view id) {
  auto inner = [](char c) { return c == '-' || core::IsLowerLetter(c) || core::IsDigit(c); };
  // Length 6..30 covers one letter, 4..28 inner characters and one end character; since every
  // character passes inner, only the first-letter and no-trailing-dash rules remain.
  return id.size() >= 6 && id.size() <= 30 && core::IsLowerLetter(id.front()) && id.back() != '-' &&
         std::all_of(id.begin(), id.end(), inner);
}

// [0-9A-Fa-f]{8}-([0-9A-Fa-f]{4}-){3}[0-9A-Fa-f]{12}
bool isAzureSubscription(std::string_view id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i)
    if (i == 8 || i == 13 || i == 18 || i == 23 ? id[i] != '-' : !core::IsHexDigit(id[i])) return false;
  return true;
}

using IdForm = bool (*)(std::string_view);

// ^P(,\s*P)*$ for the id form P: ids separated by commas, each after the first with optional
// white space before it.
bool isIdList(std::string_view s, IdForm id) {
  for (bool first = true;; first = false) {
    const std::size_t comma = s.find(',');
    std::string_view item = s.substr(0, comma);
    // Only items after a comma lose leading whitespace, and \v is not among it; an empty or
    // all-whitespace item, as after a trailing comma, ends up empty and fails the id form.
    if (!first) item.remove_prefix(std::min(item.size(), item.find_first_not_of(" \t\n\r\f")));
    if (!id(item)) return false;
    if (comma == std::string_view::npos) return true;
    s.remove_prefix(comma + 1);
  }
}

struct ProviderIds {
  IdForm form = nullptr;
  std::string message;
};

ProviderIds providerIds(std::string provider) {
  // A leading "hsky:" is dropped, so "hsky:aws" and "aws" choose the same form.
  if (provider.rfind("hsky:", 0) == 0) provider.erase(0, 5);
  if (provider == "aws") return {isAwsAccount, "input should be AWS account(s) separated by comma"};
  if (provider == "gcp") return {isGcpProject, "input should be GCP project ID(s) separated by comma"};
  if (provider == "azure") return {isAzureSubscription, "input should be Azure subscription(s) separated by comma"};
  // Any other provider gets no form, so every non-empty input is accepted.
  return {};
}

}  // namespace

errors::Error ValidateEmpty(const std::string& input) {
  return input.empty() ? errors::New("cannot be empty") : errors::Error{};
}

errors::Error ValidatePassword(const std::string& input) {
  return input.size() < 12 ? errors::New("Password must be 12 characters or more") : errors::Error{};
}

errors::Error ValidateRestoreTime(const std::string& input) {
  if (input.empty() || isRestoreTime(input)) return {};
  return fmt::Errorf("cannot parse %q, expected format is: 'yyyy-mm-ddTHH:MM:SS-0Z00'", input);
}

errors::Error Validate24HourTimeFormat(const std::string& input) {
  if (isTimeOfDay(input)) return {};
  return fmt::Errorf("cannot parse %q, expected format is: 'HH:MM' e.g. 22:00", input);
}

errors::Error ValidateTagColorPair(const std::string& input) {
  std::string s = trim(input);
  if (s.empty()) return {};
  auto parts = split(s, '=');
  // parts always has at least one element; "=" alone reports the missing name before any other
  // rule.
  if (parts[0].empty()) return errors::New("invalid input format: each tag must have at least a name");
  if (parts.size() > 2) return errors::New("invalid input format: each tag must have at most a name and a color");
  if (parts.size() == 2 && parts[1].empty())
    return errors::New("invalid input format: color cannot be empty if provided");
  return {};
}

Validator ValidateCSPSubscriptionIDs(const std::string& provider, const std::string& networking) {
  ProviderIds ids = providerIds(provider);
  // Other providers accept any text, so no form is needed for them.
  return [form = ids.form, message = ids.message, networking](const std::string& input) -> errors::Error {
    // Empty input skips the id check and fails only for the "Private" networking type.
    if (input.empty())
      return networking == "Private" ? fmt::Errorf("required for %q networking type", networking) : errors::Error{};
    if (form && !isIdList(input, form)) return fmt::Errorf("error: %v", message);
    return {};
  };
}

}  // namespace skyherd::prompt
