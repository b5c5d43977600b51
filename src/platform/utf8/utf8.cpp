/*
 * Decodes UTF-8 strictly, one rune at a time, and builds the counting, validating, cutting and
 * repairing helpers on decodeRune. A bad byte always comes back as a one-byte step holding
 * kReplacementChar, so each loop that advances by the returned length makes progress and resumes
 * at the very next byte.
 */
#include "platform/utf8/utf8.hpp"

namespace skyherd::utf8 {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::size_t decodeRune(std::string_view s, std::size_t i, char32_t& rune) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  rune = kReplacementChar;
  if (b0 < 0x80) {
    rune = b0;
    return 1;
  }
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // Lead bytes 0x80–0xC1 and 0xF5–0xFF fall to the final else and are rejected; 0xC0 and 0xC1
  // could only start overlong two-byte forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 1;
  }
  // A sequence cut short by the end of s replaces only its lead byte, so the bytes after it are
  // decoded on their own.
  if (i + len > s.size()) return 1;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  if (b1 < lo || b1 > hi) return 1;
  for (std::size_t k = 2; k < len; ++k)
    if (!isContinuation(static_cast<unsigned char>(s[i + k]))) return 1;
  // The mask keeps the lead byte's payload bits: 0x1F for len 2, 0x0F for 3, 0x07 for 4. For "é"
  // (C3 A9): 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
  char32_t r = b0 & (0xFF >> (len + 1));
  for (std::size_t k = 1; k < len; ++k) r = (r << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  rune = r;
  return len;
}

void appendRune(std::string& out, char32_t r) {
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

std::size_t prefixWithin(std::string_view s, std::size_t limit) {
  if (s.size() <= limit) return s.size();
  std::size_t end = 0;
  for (char32_t r; end < limit;) {
    const std::size_t len = decodeRune(s, end, r);
    // A rune that would cross the limit is left out whole. For "aé" with limit 2: 'a' gives end 1,
    // then é needs 1 + 2 = 3 > 2, so the result is 1.
    if (end + len > limit) break;
    end += len;
  }
  return end;
}

std::size_t runeCount(std::string_view s) {
  std::size_t n = 0;
  char32_t r;
  for (std::size_t i = 0; i < s.size(); i += decodeRune(s, i, r)) ++n;
  return n;
}

bool isValidUtf8(std::string_view s) {
  char32_t r;
  for (std::size_t i = 0; i < s.size();) {
    // ASCII bytes are skipped without decoding.
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t len = decodeRune(s, i, r);
    // Any well-formed non-ASCII rune is at least two bytes, so a length of 1 here means an invalid
    // byte.
    if (len == 1) return false;
    i += len;
  }
  return true;
}

std::string toValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t r;
    const std::size_t len = decodeRune(s, i, r);
    // An invalid byte becomes the three-byte U+FFFD, so the output can grow past the reserved
    // size. A valid rune, including a real U+FFFD, is copied as its own bytes.
    if (len == 1 && r == kReplacementChar)
      appendRune(out, r);
    else
      out.append(s.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace skyherd::utf8
