#include "pkg/prompt/validators.hpp"

#include <regex>

#include "platform/fmt/fmt.hpp"

namespace skyherd::prompt {

namespace {

std::string trim(const std::string& s) {
  const char* ws = " \t\n\r\f\v";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1)
    parts.push_back(s.substr(start, at - start));
  parts.push_back(s.substr(start));
  return parts;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

bool isRestoreTime(const std::string& s) {
  static const std::regex re(
      R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{1,2}):([0-9]{2}):([0-9]{2})(\.[0-9]+)?[+-]([0-9]{2})([0-9]{2})$)");
  std::smatch m;
  if (!std::regex_match(s, m, re)) return false;
  auto num = [&](int i) { return std::stoi(m[i].str()); };
  int year = num(1), month = num(2), day = num(3);
  return month >= 1 && month <= 12 && day >= 1 && day <= daysIn(year, month) && num(4) <= 23 && num(5) <= 59 &&
         num(6) <= 59 && num(8) <= 23 && num(9) <= 59;
}

struct ProviderIds {
  std::string pattern;
  std::string message;
};

ProviderIds providerIds(std::string provider) {
  if (provider.rfind("hsky:", 0) == 0) provider.erase(0, 5);
  if (provider == "aws") return {R"([0-9]{12})", "input should be AWS account(s) separated by comma"};
  if (provider == "gcp")
    return {R"([a-z][-a-z0-9]{4,28}[a-z0-9]{1})", "input should be GCP project ID(s) separated by comma"};
  if (provider == "azure")
    return {R"([0-9A-Fa-f]{8}-([0-9A-Fa-f]{4}-){3}[0-9A-Fa-f]{12})",
            "input should be Azure subscription(s) separated by comma"};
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
  static const std::regex re(R"(^([01][0-9]|2[0-3]):[0-5][0-9]$)");
  if (std::regex_match(input, re)) return {};
  return fmt::Errorf("cannot parse %q, expected format is: 'HH:MM' e.g. 22:00", input);
}

errors::Error ValidateTagColorPair(const std::string& input) {
  std::string s = trim(input);
  if (s.empty()) return {};
  auto parts = split(s, '=');
  if (parts[0].empty()) return errors::New("invalid input format: each tag must have at least a name");
  if (parts.size() > 2) return errors::New("invalid input format: each tag must have at most a name and a color");
  if (parts.size() == 2 && parts[1].empty())
    return errors::New("invalid input format: color cannot be empty if provided");
  return {};
}

Validator ValidateCSPSubscriptionIDs(const std::string& provider, const std::string& networking) {
  ProviderIds ids = providerIds(provider);
  // Other providers accept any text, so no pattern is needed for them.
  std::optional<std::regex> re;
  if (!ids.pattern.empty()) re.emplace("^" + ids.pattern + R"((,\s*)" + ids.pattern + ")*$");
  return [re = std::move(re), message = ids.message, networking](const std::string& input) -> errors::Error {
    if (input.empty())
      return networking == "Private" ? fmt::Errorf("required for %q networking type", networking) : errors::Error{};
    if (re && !std::regex_match(input, *re)) return fmt::Errorf("error: %v", message);
    return {};
  };
}

}  // namespace skyherd::prompt
