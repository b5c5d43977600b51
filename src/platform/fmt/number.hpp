#pragma once
// Shortest round-trip decimal forms of doubles, laid out like the classic runtime's
// 'f', 'e' and 'g' float formats.
#include <string>

namespace skyherd::fmt {

// The shortest digits that read back as the same (finite) double: the value is
// 0.<digits> × 10^point, with the sign apart. Zero is digits "0", point 1.
struct Digits {
  bool negative = false;
  std::string digits;
  int point = 0;
};
Digits shortestDigits(double d);

// Plain decimal form without exponent ("1200", "0.0015").
std::string formatFixed(const Digits& d);
// Exponent form with at least two exponent digits ("1.5e+06", "1e-07").
std::string formatExponent(const Digits& d);

// The default text form of a double in messages and tables: shortest digits, exponent form
// when the decimal exponent is below -4 or at least 6 ("1e+06", "123456", "1e-05").
// NaN and infinities give "NaN", "+Inf", "-Inf".
std::string FormatFloat(double d);

}  // namespace skyherd::fmt
