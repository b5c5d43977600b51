#include "platform/json/writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

#include "platform/fmt/number.hpp"
#include "platform/json/scan.hpp"
#include "platform/utf8/utf8.hpp"

namespace skyherd::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Whole numbers below this magnitude are exact in a double and written as integers.
// Room enough for any number's text.
constexpr std::size_t kNumberRoom = 48;

constexpr double kExactWhole = 9007199254740992.0;  // 2^53

// Writes the wire form of a finite double that is not a whole number below 2^53 to buf (48 bytes
// are enough) and returns its end: the shortest scientific digits of std::to_chars laid out in
// plain decimal form from 1e-6 to below 1e21, in exponent form elsewhere.
char* formatFraction(double d, char* buf) {
  char sci[32];
  const auto res = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
  const char* p = sci;
  const char* end = res.ptr;
  char* o = buf;
  if (*p == '-') *o++ = *p++;
  const char* e = static_cast<const char*>(std::memchr(p, 'e', static_cast<std::size_t>(end - p)));
  const double a = std::fabs(d);
  if (a >= 1e-6 && a < 1e21) {
    // Digits d0[.d1...] and the decimal exponent.
    char digits[24];
    int n = 0;
    for (const char* q = p; q < e; ++q)
      if (*q != '.') digits[n++] = *q;
    int exp = 0;
    const char* q = e + 1;
    const bool negative = *q == '-';
    ++q;
    for (; q < end; ++q) exp = exp * 10 + (*q - '0');
    if (negative) exp = -exp;
    const int point = exp + 1;  // digits before the decimal point
    if (point <= 0) {
      *o++ = '0';
      *o++ = '.';
      std::memset(o, '0', static_cast<std::size_t>(-point));
      o += -point;
      std::memcpy(o, digits, static_cast<std::size_t>(n));
      o += n;
    } else if (point >= n) {
      std::memcpy(o, digits, static_cast<std::size_t>(n));
      o += n;
      std::memset(o, '0', static_cast<std::size_t>(point - n));
      o += point - n;
    } else {
      std::memcpy(o, digits, static_cast<std::size_t>(point));
      o += point;
      *o++ = '.';
      std::memcpy(o, digits + point, static_cast<std::size_t>(n - point));
      o += n - point;
    }
    return o;
  }
  // Exponent form as std::to_chars gives it (1.5e+22, 1e-07), but a one-digit negative exponent
  // loses its padding zero: 1e-7.
  const std::size_t mantissa = static_cast<std::size_t>(e - p);
  std::memcpy(o, p, mantissa);
  o += mantissa;
  const char* q = e;
  *o++ = *q++;  // 'e'
  *o++ = *q++;  // sign
  if (q[-1] == '-' && end - q == 2 && *q == '0') ++q;
  std::memcpy(o, q, static_cast<std::size_t>(end - q));
  return o + (end - q);
}

// Writes the wire form of a finite double at o and returns its end.
char* writeNumber(double d, char* o) {
  if (std::fabs(d) < kExactWhole && d == static_cast<double>(static_cast<std::int64_t>(d))) {
    if (d == 0 && std::signbit(d)) {
      std::memcpy(o, "-0", 2);
      return o + 2;
    }
    return std::to_chars(o, o + kNumberRoom, static_cast<std::int64_t>(d)).ptr;
  }
  return formatFraction(d, o);
}

// Writes the escaped form of an ASCII byte or a rune that needs care at o (at most 6 bytes) and
// returns its end.
char* writeEscape(char* o, char32_t r, bool escapeHtml) {
  char named = 0;
  switch (r) {
    case '"':
      named = '"';
      break;
    case '\\':
      named = '\\';
      break;
    case '\b':
      named = 'b';
      break;
    case '\f':
      named = 'f';
      break;
    case '\n':
      named = 'n';
      break;
    case '\r':
      named = 'r';
      break;
    case '\t':
      named = 't';
      break;
    default:
      break;
  }
  if (named) {
    o[0] = '\\';
    o[1] = named;
    return o + 2;
  }
  const bool html = r == '<' || r == '>' || r == '&';
  if (r < 0x20 || r >= 0x80 || (html && escapeHtml)) {
    const char text[6] = {'\\', 'u', kHex[(r >> 12) & 0xF], kHex[(r >> 8) & 0xF], kHex[(r >> 4) & 0xF], kHex[r & 0xF]};
    std::memcpy(o, text, sizeof text);
    return o + 6;
  }
  *o = static_cast<char>(r);
  return o + 1;
}

}  // namespace

Writer::Writer(std::string& out, WriterOptions opts) : out_(out), opts_(std::move(opts)) { resume(); }

Writer::Writer(std::string& out, WriterOptions opts, std::ostream& sink)
    : out_(out), opts_(std::move(opts)), sink_(&sink) {
  resume();
}

Writer::~Writer() {
  if (spare_) trim();
}

Writer Writer::Checker(std::string& scratch) {
  Writer w(scratch);
  w.check_ = true;
  return w;
}

void Writer::resume() {
  if (spare_) return;
  pos_ = end_ = out_.data() + out_.size();
}

void Writer::grow(std::size_t n) {
  // Fills what the string already holds before it grows, and then at least doubles it, so that
  // its zero filling and copying stay a small share of the writing.
  const std::size_t used = size();
  out_.resize(std::max({used + n, out_.capacity(), 2 * used, std::size_t{256}}));
  pos_ = out_.data() + used;
  end_ = out_.data() + out_.size();
  spare_ = true;
}

void Writer::trim() {
  if (!spare_) return;
  out_.resize(size());
  pos_ = end_ = out_.data() + out_.size();
  spare_ = false;
}

void Writer::flush() {
  if (!sink_) return;
  sink_->write(out_.data(), static_cast<std::streamsize>(size()));
  out_.clear();
  spare_ = false;
  resume();
}

std::unique_ptr<value::Sink> Writer::branch(std::string& out, bool first) const {
  if (check_ || depth_ == 0) return nullptr;
  auto b = std::make_unique<Writer>(out, opts_);
  b->lineStart_ = lineStart_;
  b->depth_ = depth_;
  b->first_ = first;
  return b;
}

void Writer::append(std::string_view text) {
  if (check_ || text.empty()) return;
  if (sink_ && size() + text.size() >= 64 * 1024) {
    // Large pieces go on as they are, after what has piled up.
    sink_->write(out_.data(), static_cast<std::streamsize>(size()));
    pos_ = out_.data();
    sink_->write(text.data(), static_cast<std::streamsize>(text.size()));
  } else {
    std::memcpy(room(text.size()), text.data(), text.size());
    pos_ += text.size();
  }
  first_ = false;
}

std::size_t Writer::lineLength() {
  if (opts_.indent.empty()) return 0;
  // The line break and the indentation of each depth come from one text that grows with the
  // deepest level seen.
  const std::size_t len = 1 + static_cast<std::size_t>(depth_) * opts_.indent.size();
  if (lineStart_.empty()) lineStart_ = '\n';
  while (lineStart_.size() < len) lineStart_ += opts_.indent;
  return len;
}

void Writer::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (depth_ == 0) {
    resume();
    return;
  }
  // Hands on what has piled up; the piece size keeps the pile small and the writes few.
  if (sink_ && size() >= 64 * 1024) {
    sink_->write(out_.data(), static_cast<std::streamsize>(size()));
    pos_ = out_.data();
  }
  const std::size_t line = lineLength();
  char* o = room(1 + line);
  if (!first_) *o++ = ',';
  std::memcpy(o, lineStart_.data(), line);
  pos_ = o + line;
  first_ = false;
}

void Writer::beginObject() {
  if (check_) return;
  beforeValue();
  *room(1) = '{';
  ++pos_;
  ++depth_;
  first_ = true;
}

void Writer::endObject() {
  if (check_) return;
  --depth_;
  const std::size_t line = first_ ? 0 : lineLength();
  char* o = room(1 + line);
  std::memcpy(o, lineStart_.data(), line);
  o[line] = '}';
  pos_ = o + line + 1;
  first_ = false;
  afterValue();
}

void Writer::beginArray() {
  if (check_) return;
  beforeValue();
  *room(1) = '[';
  ++pos_;
  ++depth_;
  first_ = true;
}

void Writer::endArray() {
  if (check_) return;
  --depth_;
  const std::size_t line = first_ ? 0 : lineLength();
  char* o = room(1 + line);
  std::memcpy(o, lineStart_.data(), line);
  o[line] = ']';
  pos_ = o + line + 1;
  first_ = false;
  afterValue();
}

void Writer::key(std::string_view name) {
  if (check_) return;
  const std::size_t line = lineLength();
  char* o = room(1 + line);
  if (!first_) *o++ = ',';
  std::memcpy(o, lineStart_.data(), line);
  pos_ = o + line;
  first_ = false;
  const std::size_t n = name.size();
  if (cleanRun(name.data(), n, opts_.escapeHtml) == n) {
    // The common case: a name that stands as it is.
    o = room(n + 4);
    *o++ = '"';
    std::memcpy(o, name.data(), n);
    o += n;
    *o++ = '"';
    *o++ = ':';
    if (!opts_.indent.empty()) *o++ = ' ';
    pos_ = o;
  } else {
    quoted(name);
    o = room(2);
    *o++ = ':';
    if (!opts_.indent.empty()) *o++ = ' ';
    pos_ = o;
  }
  afterKey_ = true;
}

void Writer::null() {
  if (check_) return;
  beforeValue();
  std::memcpy(room(4), "null", 4);
  pos_ += 4;
  afterValue();
}

void Writer::boolean(bool b) {
  if (check_) return;
  beforeValue();
  char* o = room(5);
  if (b) {
    std::memcpy(o, "true", 4);
    pos_ += 4;
  } else {
    std::memcpy(o, "false", 5);
    pos_ += 5;
  }
  afterValue();
}

void Writer::number(double d) {
  if (!check_) beforeValue();
  if (!std::isfinite(d)) {
    if (!failed_) {
      failed_ = true;
      failure_ = "json: unsupported value: " + fmt::FormatFloat(d);
    }
  } else if (!check_) {
    pos_ = writeNumber(d, room(kNumberRoom));
  }
  if (!check_) afterValue();
}

void Writer::integer(std::int64_t i) {
  if (check_) return;
  beforeValue();
  char* o = room(24);
  pos_ = std::to_chars(o, o + 24, i).ptr;
  afterValue();
}

void Writer::string(std::string_view s) {
  if (check_) return;
  beforeValue();
  quoted(s);
  afterValue();
}

void Writer::quoted(std::string_view s) {
  const bool html = opts_.escapeHtml;
  const char* p = s.data();
  const std::size_t n = s.size();
  // Room for the text as it is; each escape makes more.
  char* o = room(n + 2);
  *o++ = '"';
  std::size_t run = 0;  // start of the bytes not yet copied, all of which stand as they are
  std::size_t i = 0;
  while (true) {
    i += cleanRun(p + i, n - i, html);
    if (i == n) break;
    const auto c = static_cast<unsigned char>(p[i]);
    std::size_t len = 1;
    char32_t r = c;
    if (c >= 0x80) {
      len = utf8::decodeRune(s, i, r);
      if (len > 1 && r != 0x2028 && r != 0x2029) {
        i += len;  // valid UTF-8 stands as it is
        continue;
      }
      // An invalid byte (length 1 for a non-ASCII start) or a line/paragraph separator.
    }
    std::memcpy(o, p + run, i - run);
    o += i - run;
    pos_ = o;
    o = room(6 + (n - i) + 1);
    o = writeEscape(o, r, html);
    run = i += len;
  }
  std::memcpy(o, p + run, n - run);
  o += n - run;
  *o++ = '"';
  pos_ = o;
}

bool formatNumber(double d, std::string& out) {
  if (!std::isfinite(d)) return false;
  char buf[kNumberRoom];
  out.append(buf, static_cast<std::size_t>(writeNumber(d, buf) - buf));
  return true;
}

void appendString(std::string& out, std::string_view s, bool escapeHtml) {
  Writer w(out, {"", escapeHtml});
  w.string(s);
}

errors::Error encode(const value::Value& v, const WriterOptions& opts, std::string& out) {
  std::string text;
  Writer w(text, opts);
  value::WriteTo(w, v);
  if (w.failed()) return errors::New(w.failure());
  out = std::move(text);
  return {};
}

}  // namespace skyherd::json
