#pragma once
// A fast pull reader of JSON text that hands each token to a handler, for the decoders that
// build their own result (the wire models, generic values). It accepts strict JSON only
// (RFC 8259, UTF-8, an optional byte order mark first) and does not explain a refusal: callers
// ask their reference parser for the text of the error.
//
// The handler has bool null(), boolean(bool), number(double), string(std::string_view),
// key(std::string_view), startObject(const char* after), endObject(), startArray(const char*
// after), endArray() (`after`: where the text goes on after the bracket); returning false
// stops the reading. A string or key without escapes is a view into the text, one with escapes
// a view of the reader's scratch buffer: either is valid only during the call. Numbers arrive as
// doubles (an integer zero as +0); a number too large for a double is refused.
//
// A handler may also have valueStart(const char* at) and valueEnd(const char* at): called with
// the first character of every value before its events, and just past its last character after
// them (for objects and arrays, after the closing bracket).
//
// A handler may also have const char* skipTo(), asked after each startArray: a position just
// past the array's closing bracket when the handler has taken the array's text itself (the
// reader goes on from there, with endArray), else null.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/utf8/utf8.hpp"

namespace skyherd::json {

enum class ReadResult { Ok, Syntax, Stopped };

namespace reader_detail {

inline bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Whether a byte ends a run of string bytes that are taken as they stand: a quote, a backslash,
// a control character, or a byte of a multi-byte UTF-8 sequence (checked on its own).
inline bool endsRun(unsigned char c) { return c == '"' || c == '\\' || c < 0x20 || c >= 0x80; }

// The first byte from p on that ends a run, or end. Three forms of the same scan: byte by byte,
// eight bytes to a 64-bit word, and sixteen to an SSE2 register; plainRun takes the fastest.
inline const char* plainRunBytes(const char* p, const char* end) {
  while (p < end && !endsRun(static_cast<unsigned char>(*p))) ++p;
  return p;
}

inline const char* plainRunWords(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = ones * 0x80;
    while (end - p >= 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      const std::uint64_t quote = x ^ (ones * '"');
      const std::uint64_t backslash = x ^ (ones * '\\');
      // A byte's high bit: zero after the xor (a quote or a backslash), below 0x20, or set.
      // Borrows run only from a byte that is flagged rightly, so the lowest flag is exact.
      const std::uint64_t flags =
          (((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | ((x - ones * 0x20) & ~x) | x) & highs;
      if (flags) return p + std::countr_zero(flags) / 8;
      p += 8;
    }
  }
  return plainRunBytes(p, end);
}

#if defined(__SSE2__)
inline const char* plainRunSse2(const char* p, const char* end) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // As signed bytes, those below 0x20 and those from 0x80 on are both less than 0x20.
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), _mm_cmplt_epi8(v, space));
    if (const auto bits = static_cast<unsigned>(_mm_movemask_epi8(hit))) return p + std::countr_zero(bits);
    p += 16;
  }
  return plainRunWords(p, end);
}
#endif

inline const char* plainRun(const char* p, const char* end) {
#if defined(__SSE2__)
  return plainRunSse2(p, end);
#else
  return plainRunWords(p, end);
#endif
}

inline int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline bool hex4(const char*& p, const char* end, char32_t& out) {
  if (end - p < 4) return false;
  out = 0;
  for (int i = 0; i < 4; ++i) {
    int h = hexValue(p[i]);
    if (h < 0) return false;
    out = out << 4 | static_cast<char32_t>(h);
  }
  p += 4;
  return true;
}

// Length of the well-formed UTF-8 sequence at p (whose first byte is from 0x80 on), 0 if not.
inline std::size_t utf8Length(const char* p, const char* end) {
  char32_t r;
  const std::size_t len = utf8::decodeRune(std::string_view(p, static_cast<std::size_t>(end - p)), 0, r);
  return len == 1 ? 0 : len;
}

// Reads the string whose opening quote p has passed; p ends after the closing quote. `out` is
// a view into the text when the string has no escapes, else a view of `scratch` holding it
// unescaped.
inline bool readString(const char*& p, const char* end, std::string& scratch, std::string_view& out) {
  const char* const start = p;
  for (;;) {
    p = plainRun(p, end);
    if (p >= end) return false;
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') {
      out = std::string_view(start, static_cast<std::size_t>(p - start));
      ++p;
      return true;
    }
    if (c < 0x20) return false;
    if (c == '\\') break;
    const std::size_t len = utf8Length(p, end);
    if (len == 0) return false;
    p += len;
  }
  // From the first escape on, the string is built in scratch.
  scratch.assign(start, static_cast<std::size_t>(p - start));
  for (;;) {
    const char* run = p;
    p = plainRun(p, end);
    scratch.append(run, static_cast<std::size_t>(p - run));
    if (p >= end) return false;
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') {
      ++p;
      out = scratch;
      return true;
    }
    if (c < 0x20) return false;
    if (c >= 0x80) {
      const std::size_t len = utf8Length(p, end);
      if (len == 0) return false;
      scratch.append(p, len);
      p += len;
      continue;
    }
    // A backslash escape.
    if (++p >= end) return false;
    switch (*p++) {
      case '"':
        scratch += '"';
        break;
      case '\\':
        scratch += '\\';
        break;
      case '/':
        scratch += '/';
        break;
      case 'b':
        scratch += '\b';
        break;
      case 'f':
        scratch += '\f';
        break;
      case 'n':
        scratch += '\n';
        break;
      case 'r':
        scratch += '\r';
        break;
      case 't':
        scratch += '\t';
        break;
      case 'u': {
        char32_t r;
        if (!hex4(p, end, r)) return false;
        if (r >= 0xDC00 && r <= 0xDFFF) return false;
        if (r >= 0xD800 && r <= 0xDBFF) {
          char32_t low;
          if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
          p += 2;
          if (!hex4(p, end, low) || low < 0xDC00 || low > 0xDFFF) return false;
          r = 0x10000 + ((r - 0xD800) << 10) + (low - 0xDC00);
        }
        utf8::appendRune(scratch, r);
        break;
      }
      default:
        return false;
    }
  }
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a number starting at p.
inline bool readNumber(const char*& p, const char* end, double& out) {
  const char* start = p;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if (p >= end) return false;
  std::uint64_t whole = 0;
  const char* digits = p;
  if (*p == '0') {
    ++p;
  } else if (*p >= '1' && *p <= '9') {
    for (; p < end && isDigit(*p); ++p) whole = whole * 10 + static_cast<unsigned>(*p - '0');
  } else {
    return false;
  }
  bool integer = true;
  if (p < end && *p == '.') {
    integer = false;
    if (++p >= end || !isDigit(*p)) return false;
    while (p < end && isDigit(*p)) ++p;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    integer = false;
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (p >= end || !isDigit(*p)) return false;
    while (p < end && isDigit(*p)) ++p;
  }
  if (integer && p - digits <= 19) {
    // Exact in 64 bits, so the conversion rounds as the text would. An integer "-0" is zero.
    out = negative && whole != 0 ? -static_cast<double>(whole) : static_cast<double>(whole);
    return true;
  }
  auto [ptr, ec] = std::from_chars(start, p, out);
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double reads as what strtod makes of it; too large is refused.
    out = std::strtod(std::string(start, p).c_str(), nullptr);
    if (!std::isfinite(out)) return false;
  } else if (ec != std::errc() || ptr != p) {
    return false;
  }
  if (integer && out == 0) out = 0;  // an integer "-0" is zero
  return true;
}

inline bool literal(const char*& p, const char* end, std::string_view word) {
  if (static_cast<std::size_t>(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0) return false;
  p += word.size();
  return true;
}

// Number of objects directly inside the array whose text starts at p (just after its '['),
// counted ahead so that a list of records is allocated once. Text that is not JSON gives some
// count; the reading proper refuses it.
struct ObjectCounter {
  std::size_t objects = 0;
  std::size_t depth = 0;
  // Takes a bracket outside strings; false at the one that closes the array.
  bool bracket(char c) {
    if (c == '{') {
      if (depth++ == 0) ++objects;
      return true;
    }
    if (c == '[') return ++depth, true;
    return depth-- != 0;
  }
};

inline bool isBracket(char c) { return c == '{' || c == '}' || c == '[' || c == ']'; }

// Goes on counting from p, outside strings; false when the array ends. Strings are crossed a
// run at a time.
inline bool countPlain(const char* p, const char* end, ObjectCounter& k) {
  while (p < end) {
    const char c = *p++;
    if (c == '"') {
      for (;;) {
        p = plainRun(p, end);
        if (p >= end) return true;
        const char s = *p++;
        if (s == '"') break;
        if (s == '\\') ++p;
      }
    } else if (isBracket(c) && !k.bracket(c)) {
      return false;
    }
  }
  return true;
}

inline std::size_t countObjectsPlain(const char* p, const char* end) {
  ObjectCounter k;
  countPlain(p, end, k);
  return k.objects;
}

#if defined(__SSE2__)
// The bytes of a block of 64 that the structure is made of: bit i for byte i.
struct BlockBits {
  std::uint64_t quote = 0, backslash = 0, brackets = 0, commas = 0;
};

inline BlockBits blockBits(const char* p) {
  auto bits = [](__m128i v, char c) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)))));
  };
  BlockBits b;
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    // With bit 5 set, '[' and ']' read as '{' and '}' (and only they do).
    const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
    b.quote |= bits(v, '"') << (16 * i);
    b.backslash |= bits(v, '\\') << (16 * i);
    b.brackets |= (bits(folded, '{') | bits(folded, '}')) << (16 * i);
    b.commas |= bits(v, ',') << (16 * i);
  }
  return b;
}
#endif

// Bit i is set when an odd number of the bits 0 to i of x are.
inline std::uint64_t oddUpTo(std::uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

// Calls bracket(at) for each bracket from p on that is outside strings (p being outside one),
// in order, until it returns false; returns the position after that bracket, else end. With
// SSE2, 64 bytes at a time: a bit per byte for quotes, backslashes and brackets; the running
// parity of the quotes tells which brackets are inside strings. A block with a backslash (or
// right after one) goes byte by byte.
template <class Bracket>
const char* scanBrackets(const char* p, const char* end, Bracket&& bracket) {
  bool inString = false;
  bool escaped = false;
  auto step = [&](const char* at) {  // one byte; false where bracket() stops
    const char c = *at;
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      return true;
    }
    if (c == '"') inString = true;
    return !isBracket(c) || bracket(at);
  };
#if defined(__SSE2__)
  while (end - p >= 64) {
    const BlockBits block = blockBits(p);
    if (block.backslash || escaped) {
      for (int i = 0; i < 64; ++i)
        if (!step(p + i)) return p + i + 1;
      p += 64;
      continue;
    }
    std::uint64_t inside = oddUpTo(block.quote);  // bit i: inside a string after byte i
    if (inString) inside = ~inside;
    for (std::uint64_t b = block.brackets & ~inside; b; b &= b - 1) {
      const char* at = p + std::countr_zero(b);
      if (!bracket(at)) return at + 1;
    }
    inString = inside >> 63;
    p += 64;
  }
#endif
  for (; p < end; ++p)
    if (!step(p)) return p + 1;
  return end;
}

#if defined(__SSE2__)
// The same count 64 bytes at a time.
inline std::size_t countObjectsSse2(const char* p, const char* end) {
  ObjectCounter k;
  scanBrackets(p, end, [&k](const char* at) { return k.bracket(*at); });
  return k.objects;
}
#endif

inline std::size_t countObjects(const char* p, const char* end) {
#if defined(__SSE2__)
  return countObjectsSse2(p, end);
#else
  return countObjectsPlain(p, end);
#endif
}

// Crosses the string whose opening quote p has passed; p ends after its closing quote. False
// when the text ends first. Only the quote and the escapes are looked at.
inline bool crossString(const char*& p, const char* end) {
  for (;;) {
    p = plainRun(p, end);
    if (p >= end) return false;
    const char c = *p++;
    if (c == '"') return true;
    if (c == '\\' && p++ >= end) return false;
  }
}

// Whether c may start a value.
inline bool startsValue(char c) {
  return c == '{' || c == '[' || c == '"' || c == '-' || isDigit(c) || c == 't' || c == 'f' || c == 'n';
}

enum class Split { More, Ended, Failed };

// Splits off the next element of an array by its structure alone (strings are crossed and
// brackets counted, nothing else is read): p is where the element's text may start (after the
// array's '[' or an element's comma, the array holding at least one more); appends its text and
// leaves p after the comma or the closing bracket that follows it.
inline Split splitElement(const char*& p, const char* end, std::vector<std::string_view>& items) {
  auto skip = [&] {
    while (p < end && isSpace(*p)) ++p;
  };
  skip();
  if (p >= end) return Split::Failed;
  const char* const start = p;
  const char c = *p;
  if (c == '{' || c == '[') {
    std::size_t depth = 0;
    bool closed = false;
    p = scanBrackets(p, end, [&](const char* at) {
      if (*at == '{' || *at == '[') return ++depth, true;
      return !(closed = --depth == 0);
    });
    if (!closed) return Split::Failed;
  } else if (c == '"') {
    ++p;
    if (!crossString(p, end)) return Split::Failed;
  } else if (startsValue(c)) {
    while (p < end && *p != ',' && *p != ']' && !isSpace(*p)) ++p;
  } else {
    return Split::Failed;
  }
  items.emplace_back(start, static_cast<std::size_t>(p - start));
  skip();
  if (p >= end) return Split::Failed;
  const char after = *p++;
  if (after == ']') return Split::Ended;
  return after == ',' ? Split::More : Split::Failed;
}

// Splits off the first element of the array whose text starts at p (just after its '['), or
// finds it empty.
inline Split splitFirst(const char*& p, const char* end, std::vector<std::string_view>& items) {
  const char* q = p;
  while (q < end && isSpace(*q)) ++q;
  if (q < end && *q == ']') return p = q + 1, Split::Ended;
  return splitElement(p, end, items);
}

// Finds the elements of the array whose text starts at p (just after its '[') by its structure
// alone. Appends the text of each element to `items` and leaves p after the closing bracket. For
// well-formed JSON, the elements are exactly those a reader finds; for other text it may find
// others or fail. Text is well-formed JSON when the split succeeds and each element alone is
// (checked apart, after).
inline bool splitArray(const char*& p, const char* end, std::vector<std::string_view>& items) {
  Split r = splitFirst(p, end, items);
  while (r == Split::More) r = splitElement(p, end, items);
  return r == Split::Ended;
}

// A stretch of an array's text read without knowing whether it starts inside a string or at what
// depth, so that the stretches of a long array can be read apart (on several threads) and put
// together in order after (ArrayJoin). For each of the two string states it may start in, the
// change in depth, and the marks that may be the array's own: the commas at the lowest depth
// reached so far, and each closing bracket that goes lower. Backslashes are taken as escapes in
// either state (they are found in strings only).
struct Stretch {
  struct Mark {
    const char* at;
    int depth;  // after the mark, from 0 at the start of the stretch
  };
  struct Case {
    int depth = 0;
    int lowest = 0;
    std::vector<Mark> marks;

    void take(const char* at) {
      switch (*at) {
        case '{':
        case '[':
          ++depth;
          break;
        case '}':
        case ']':
          if (--depth < lowest) marks.push_back({at, lowest = depth});
          break;
        default:  // a comma
          if (depth == lowest) marks.push_back({at, depth});
      }
    }
    // The brackets and the commas (bit i for p[i]) of a block of 64 bytes, outside strings.
    void block(const char* p, std::uint64_t brackets, std::uint64_t commas) {
      auto from = [](int i) { return i >= 64 ? std::uint64_t{0} : ~std::uint64_t{0} << i; };
      int next = 0;  // the commas before `next` are taken
      for (; brackets; brackets &= brackets - 1) {
        const int i = std::countr_zero(brackets);
        if (depth == lowest)
          for (std::uint64_t c = commas & from(next) & ~from(i); c; c &= c - 1) take(p + std::countr_zero(c));
        take(p + i);
        next = i + 1;
      }
      if (depth == lowest)
        for (std::uint64_t c = commas & from(next); c; c &= c - 1) take(p + std::countr_zero(c));
    }
  };
  Case cases[2];       // starting outside a string, and inside one
  bool flips = false;  // the string state at the end is the other one
};

// Reads the stretch [p, end); `escaped`: the byte at p is escaped by a backslash before it.
inline Stretch readStretch(const char* p, const char* end, bool escaped) {
  Stretch s;
  bool inside = false;  // the first case is in a string
  auto step = [&](const char* at) {
    const char c = *at;
    if (escaped)
      escaped = false;
    else if (c == '\\')
      escaped = true;
    else if (c == '"')
      inside = !inside;
    else if (c == ',' || isBracket(c))
      s.cases[inside].take(at);
  };
#if defined(__SSE2__)
  while (end - p >= 64) {
    const BlockBits block = blockBits(p);
    if (block.backslash || escaped) {
      for (int i = 0; i < 64; ++i) step(p + i);
      p += 64;
      continue;
    }
    std::uint64_t in = oddUpTo(block.quote);  // bit i: the first case is in a string after byte i
    if (inside) in = ~in;
    s.cases[0].block(p, block.brackets & ~in, block.commas & ~in);
    s.cases[1].block(p, block.brackets & in, block.commas & in);
    inside = in >> 63;
    p += 64;
  }
#endif
  for (; p < end; ++p) step(p);
  s.flips = inside;
  return s;
}

// Whether the byte at p is escaped: an odd number of backslashes is right before it (looking back
// no further than `first`).
inline bool escapedAt(const char* first, const char* p) {
  const char* q = p;
  while (q > first && q[-1] == '\\') --q;
  return (p - q) % 2 == 1;
}

// Puts the stretches of an array's text together in order, from `from`: a place at the array's
// own level where an element starts (after its '[' or a comma, with at least one element to
// come). Each element's text is trimmed of blanks and must start as a value does; whether the
// rest of it is well-formed is left to whoever checks the elements, which is all that a
// well-formed array needs.
struct ArrayJoin {
  const char* from;
  bool inString = false;
  long depth = 0;  // of the next stretch's start, 0 at the array's own level

  // Takes the next stretch: Ended, with p after the array, when it holds the array's closing
  // bracket; Failed for text that is not an array's.
  Split take(const Stretch& s, std::vector<std::string_view>& items, const char*& p) {
    const Stretch::Case& c = s.cases[inString];
    for (const Stretch::Mark& m : c.marks) {
      const bool comma = *m.at == ',';
      if (m.depth != -depth - (comma ? 0 : 1)) continue;
      const char* first = from;
      const char* last = m.at;
      while (first < last && isSpace(*first)) ++first;
      while (last > first && isSpace(last[-1])) --last;
      if (first == last || !startsValue(*first)) return Split::Failed;
      items.emplace_back(first, static_cast<std::size_t>(last - first));
      from = m.at + 1;
      if (!comma) return *m.at == ']' ? (p = from, Split::Ended) : Split::Failed;
    }
    depth += c.depth;
    inString ^= s.flips;
    return Split::More;
  }
};

}  // namespace reader_detail

template <class Handler>
ReadResult read(std::string_view text, Handler& h) {
  using namespace reader_detail;
  constexpr bool marksValues = requires(Handler & x, const char* at) {
    x.valueStart(at);
    x.valueEnd(at);
  };
  constexpr bool skipsArrays = requires(Handler & x) { x.skipTo(); };
  const char* p = text.data();
  const char* const end = p + text.size();
  if (text.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
  std::vector<char> stack;  // open containers: '}' for an object, ']' for an array
  stack.reserve(32);
  std::string scratch;
  std::string_view s;
  auto skip = [&] {
    while (p < end && isSpace(*p)) ++p;
  };
  bool stopped = false;
  auto ok = [&](bool r) {
    if (!r) stopped = true;
    return r;
  };
  auto fail = [&] { return stopped ? ReadResult::Stopped : ReadResult::Syntax; };
  // A member name and its colon.
  auto member = [&] {
    skip();
    if (p >= end || *p != '"') return ReadResult::Syntax;
    ++p;
    if (!readString(p, end, scratch, s)) return ReadResult::Syntax;
    skip();
    if (p >= end || *p++ != ':') return ReadResult::Syntax;
    return h.key(s) ? ReadResult::Ok : ReadResult::Stopped;
  };
  for (;;) {
    // A value.
    skip();
    if (p >= end) return ReadResult::Syntax;
    if constexpr (marksValues) h.valueStart(p);
    switch (*p) {
      case '{':
        ++p;
        if (!ok(h.startObject(p))) return fail();
        skip();
        if (p < end && *p == '}') {
          ++p;
          if (!ok(h.endObject())) return fail();
          break;
        }
        stack.push_back('}');
        if (auto r = member(); r != ReadResult::Ok) return r;
        continue;
      case '[':
        ++p;
        if (!ok(h.startArray(p))) return fail();
        if constexpr (skipsArrays) {
          // The handler took the array's text itself, up to q (after its closing bracket).
          if (const char* q = h.skipTo()) {
            p = q;
            if (!ok(h.endArray())) return fail();
            break;
          }
        }
        skip();
        if (p < end && *p == ']') {
          ++p;
          if (!ok(h.endArray())) return fail();
          break;
        }
        stack.push_back(']');
        continue;
      case '"':
        ++p;
        if (!readString(p, end, scratch, s)) return ReadResult::Syntax;
        if (!ok(h.string(s))) return fail();
        break;
      case 't':
        if (!literal(p, end, "true")) return ReadResult::Syntax;
        if (!ok(h.boolean(true))) return fail();
        break;
      case 'f':
        if (!literal(p, end, "false")) return ReadResult::Syntax;
        if (!ok(h.boolean(false))) return fail();
        break;
      case 'n':
        if (!literal(p, end, "null")) return ReadResult::Syntax;
        if (!ok(h.null())) return fail();
        break;
      default: {
        double d;
        if (!readNumber(p, end, d)) return ReadResult::Syntax;
        if (!ok(h.number(d))) return fail();
        break;
      }
    }
    // After a value: the next member or element, or the end of containers.
    for (;;) {
      if constexpr (marksValues) h.valueEnd(p);
      skip();
      if (stack.empty()) return p == end ? ReadResult::Ok : ReadResult::Syntax;
      if (p >= end) return ReadResult::Syntax;
      const char close = stack.back();
      const char c = *p++;
      if (c == ',') {
        if (close == '}')
          if (auto r = member(); r != ReadResult::Ok) return r;
        break;
      }
      if (c != close) return ReadResult::Syntax;
      stack.pop_back();
      if (!ok(close == '}' ? h.endObject() : h.endArray())) return fail();
    }
  }
}

}  // namespace skyherd::json
