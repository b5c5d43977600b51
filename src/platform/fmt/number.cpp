#include "platform/fmt/number.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace skyherd::fmt {

Digits shortestDigits(double d) {
  Digits out;
  out.negative = std::signbit(d);
  if (d == 0) {
    out.digits = "0";
    out.point = 1;
    return out;
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));  // e.g. "1.2345e+06"
  auto e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') out.digits += c;
  int exp = 0;
  std::string_view expText = text.substr(e + 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exp);
  out.point = exp + 1;
  return out;
}

std::string formatFixed(const Digits& d) {
  std::string s = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  if (d.point <= 0) {
    s += "0.";
    s.append(static_cast<std::size_t>(-d.point), '0');
    s += d.digits;
  } else if (d.point >= n) {
    s += d.digits;
    s.append(static_cast<std::size_t>(d.point - n), '0');
  } else {
    s += d.digits.substr(0, static_cast<std::size_t>(d.point));
    s += '.';
    s += d.digits.substr(static_cast<std::size_t>(d.point));
  }
  return s;
}

std::string formatExponent(const Digits& d) {
  std::string s = d.negative ? "-" : "";
  s += d.digits[0];
  if (d.digits.size() > 1) {
    s += '.';
    s += d.digits.substr(1);
  }
  const int exp = d.digits == "0" ? 0 : d.point - 1;
  s += exp < 0 ? "e-" : "e+";
  const int a = std::abs(exp);
  if (a < 10) s += '0';
  s += std::to_string(a);
  return s;
}

std::string FormatFloat(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  Digits digits = shortestDigits(d);
  const int exp = digits.point - 1;
  if (exp < -4 || exp >= 6) return formatExponent(digits);
  return formatFixed(digits);
}

}  // namespace skyherd::fmt
