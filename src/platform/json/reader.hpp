#pragma once
// A fast pull reader of JSON text that hands each token to a handler, for the decoders that
// build their own result (the wire models, generic values). It accepts strict JSON only
// (RFC 8259, UTF-8, an optional byte order mark first) and does not explain a refusal: callers
// ask their reference parser for the text of the error.
//
// The handler has bool null(), boolean(bool), number(double), string(std::string&),
// key(std::string&), startObject(const char* after), endObject(), startArray(const char* after),
// endArray() (`after`: where the text goes on after the bracket); returning false
// stops the reading. Numbers arrive as doubles (an integer zero as +0); a number too large
// for a double is refused.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fmt/utf8.hpp"

namespace skyherd::json {

enum class ReadResult { Ok, Syntax, Stopped };

namespace reader_detail {

inline bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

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

// Reads the string whose opening quote p has passed into out; p ends after the closing quote.
inline bool readString(const char*& p, const char* end, std::string& out) {
  out.clear();
  for (;;) {
    const char* run = p;
    while (p < end) {
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++p;
    }
    out.append(run, static_cast<std::size_t>(p - run));
    if (p >= end) return false;
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') {
      ++p;
      return true;
    }
    if (c < 0x20) return false;
    if (c >= 0x80) {
      char32_t r;
      const std::size_t at = static_cast<std::size_t>(p - run);
      const std::string_view rest(run, static_cast<std::size_t>(end - run));
      const std::size_t len = fmt::decodeRune(rest, at, r);
      if (len == 1) return false;  // not well-formed UTF-8
      out.append(p, len);
      p += len;
      continue;
    }
    // A backslash escape.
    if (++p >= end) return false;
    switch (*p++) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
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
        fmt::appendRune(out, r);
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
  if (p < end && *p == '-') ++p;
  if (p >= end) return false;
  if (*p == '0') {
    ++p;
  } else if (*p >= '1' && *p <= '9') {
    while (p < end && isDigit(*p)) ++p;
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

}  // namespace reader_detail

template <class Handler>
ReadResult read(std::string_view text, Handler& h) {
  using namespace reader_detail;
  const char* p = text.data();
  const char* const end = p + text.size();
  if (text.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
  std::vector<bool> stack;  // open containers: true for an object
  std::string buf;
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
    if (!readString(p, end, buf)) return ReadResult::Syntax;
    skip();
    if (p >= end || *p++ != ':') return ReadResult::Syntax;
    return h.key(buf) ? ReadResult::Ok : ReadResult::Stopped;
  };
  for (;;) {
    // A value.
    skip();
    if (p >= end) return ReadResult::Syntax;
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
        stack.push_back(true);
        if (auto r = member(); r != ReadResult::Ok) return r;
        continue;
      case '[':
        ++p;
        if (!ok(h.startArray(p))) return fail();
        skip();
        if (p < end && *p == ']') {
          ++p;
          if (!ok(h.endArray())) return fail();
          break;
        }
        stack.push_back(false);
        continue;
      case '"':
        ++p;
        if (!readString(p, end, buf)) return ReadResult::Syntax;
        if (!ok(h.string(buf))) return fail();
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
      skip();
      if (stack.empty()) return p == end ? ReadResult::Ok : ReadResult::Syntax;
      if (p >= end) return ReadResult::Syntax;
      const bool object = stack.back();
      const char c = *p++;
      if (c == ',') {
        if (object)
          if (auto r = member(); r != ReadResult::Ok) return r;
        break;
      }
      if (c != (object ? '}' : ']')) return ReadResult::Syntax;
      stack.pop_back();
      if (!ok(object ? h.endObject() : h.endArray())) return fail();
    }
  }
}

}  // namespace skyherd::json
