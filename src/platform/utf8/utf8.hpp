#pragma once
// Strict UTF-8 decoding and encoding shared by the JSON writer and the formatter.
#include <cstddef>
#include <string>
#include <string_view>

namespace skyherd::utf8 {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the rune at s[i]. Returns its length in bytes; an invalid or truncated sequence
// (overlong forms and surrogates included) yields kReplacementChar with length 1.
std::size_t decodeRune(std::string_view s, std::size_t i, char32_t& rune);

// Appends the UTF-8 form of a rune.
void appendRune(std::string& out, char32_t rune);

// The length of the longest start of s of at most `limit` bytes that ends on a rune boundary.
std::size_t prefixWithin(std::string_view s, std::size_t limit);

// Number of runes in s (each invalid byte counts as one).
std::size_t runeCount(std::string_view s);

// Whether s is well-formed UTF-8.
bool isValidUtf8(std::string_view s);

// s with each byte that is not part of well-formed UTF-8 replaced by kReplacementChar.
std::string toValidUtf8(std::string_view s);

}  // namespace skyherd::utf8
