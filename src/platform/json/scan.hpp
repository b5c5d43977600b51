#pragma once
// Finding the first byte of a string that a JSON string literal cannot take as it is: a control
// byte, a byte from 0x80 up (UTF-8 that needs checking), '"', '\\', and with HTML escaping '<',
// '>' and '&'. Clean runs are then copied in one piece. Three ways of looking, all with the same
// answer: byte by byte, eight bytes at a time in a 64-bit word, and sixteen at a time with SSE2
// where the processor has it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace skyherd::json {

inline bool needsCare(unsigned char c, bool escapeHtml) {
  return c < 0x20 || c >= 0x80 || c == '"' || c == '\\' || (escapeHtml && (c == '<' || c == '>' || c == '&'));
}

// Index of the first byte of p[0, n) that needs care, n when none does.
inline std::size_t cleanRunBytes(const char* p, std::size_t n, bool escapeHtml) {
  std::size_t i = 0;
  while (i < n && !needsCare(static_cast<unsigned char>(p[i]), escapeHtml)) ++i;
  return i;
}

namespace scan {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ull;

// High bit of each byte of x equal to c; a borrow may also mark bytes above a true match, never
// below one, so the lowest mark is exact.
inline std::uint64_t equalBytes(std::uint64_t x, unsigned char c) {
  const std::uint64_t y = x ^ (kOnes * c);
  return (y - kOnes) & ~y & kHigh;
}

// Marks of the bytes of x that need care, with the lowest mark exact (see equalBytes).
inline std::uint64_t careBytes(std::uint64_t x, bool escapeHtml) {
  // Below 0x20 or from 0x80 up: the subtraction sets the high bit of a byte below 0x20, x's own
  // high bit marks the rest.
  std::uint64_t m = ((x - kOnes * 0x20) | x) & kHigh;
  m |= equalBytes(x, '"') | equalBytes(x, '\\');
  if (escapeHtml) m |= equalBytes(x, '<') | equalBytes(x, '>') | equalBytes(x, '&');
  return m;
}

// Index (0..7) of the lowest-addressed marked byte of a non-zero mask.
inline std::size_t firstMarked(std::uint64_t m) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::size_t>(std::countr_zero(m)) / 8;
  else
    return static_cast<std::size_t>(std::countl_zero(m)) / 8;
}

}  // namespace scan

// As cleanRunBytes, eight bytes at a time; the last word overlaps the one before it.
inline std::size_t cleanRunWords(const char* p, std::size_t n, bool escapeHtml) {
  if (n < 8) return cleanRunBytes(p, n, escapeHtml);
  std::size_t i = 0;
  std::uint64_t x;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(&x, p + i, 8);
    if (const std::uint64_t m = scan::careBytes(x, escapeHtml)) return i + scan::firstMarked(m);
  }
  if (i == n) return n;
  // The last eight bytes, without the ones already looked at (clean, so no borrow starts there).
  std::memcpy(&x, p + n - 8, 8);
  const unsigned seen = static_cast<unsigned>(8 - (n - i)) * 8;
  std::uint64_t m = scan::careBytes(x, escapeHtml);
  if constexpr (std::endian::native == std::endian::little)
    m &= ~std::uint64_t{0} << seen;
  else
    m &= ~std::uint64_t{0} >> seen;
  return m ? n - 8 + scan::firstMarked(m) : n;
}

// As cleanRunBytes, sixteen bytes at a time where SSE2 is there, else as cleanRunWords.
inline std::size_t cleanRun(const char* p, std::size_t n, bool escapeHtml) {
#if defined(__SSE2__)
  if (n < 16) return cleanRunWords(p, n, escapeHtml);
  const __m128i below = _mm_set1_epi8(0x20);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i gt = _mm_set1_epi8('>');
  const __m128i amp = _mm_set1_epi8('&');
  // Marks of the sixteen bytes at q that need care, one bit each.
  auto marks = [&](const char* q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    // A signed comparison with 0x20 catches the control bytes and every byte from 0x80 up.
    __m128i m =
        _mm_or_si128(_mm_cmplt_epi8(v, below), _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
    if (escapeHtml)
      m = _mm_or_si128(
          m, _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_or_si128(_mm_cmpeq_epi8(v, gt), _mm_cmpeq_epi8(v, amp))));
    return static_cast<unsigned>(_mm_movemask_epi8(m));
  };
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16)
    if (const unsigned bits = marks(p + i)) return i + static_cast<std::size_t>(std::countr_zero(bits));
  if (i == n) return n;
  // The last sixteen bytes, without the ones already looked at.
  const unsigned bits = marks(p + n - 16) >> (16 - (n - i));
  return bits ? i + static_cast<std::size_t>(std::countr_zero(bits)) : n;
#else
  return cleanRunWords(p, n, escapeHtml);
#endif
}

}  // namespace skyherd::json
