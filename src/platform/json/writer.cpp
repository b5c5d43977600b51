#include "platform/json/writer.hpp"

#include <cmath>
#include <ostream>

#include "platform/fmt/number.hpp"
#include "platform/fmt/utf8.hpp"

namespace skyherd::json {

Writer::Writer(std::string& out, WriterOptions opts) : out_(out), opts_(std::move(opts)) {}

Writer::Writer(std::string& out, WriterOptions opts, std::ostream& sink)
    : out_(out), opts_(std::move(opts)), sink_(&sink) {}

Writer Writer::Checker(std::string& scratch) {
  Writer w(scratch);
  w.check_ = true;
  return w;
}

void Writer::flush() {
  if (!sink_) return;
  sink_->write(out_.data(), static_cast<std::streamsize>(out_.size()));
  out_.clear();
}

void Writer::newline() {
  if (opts_.indent.empty()) return;
  out_ += '\n';
  if (opts_.indent.size() == 1)
    out_.append(static_cast<std::size_t>(depth_), opts_.indent[0]);
  else
    for (int i = 0; i < depth_; ++i) out_ += opts_.indent;
}

void Writer::beforeValue() {
  // Hands on what has piled up; the piece size keeps the pile small and the writes few.
  if (sink_ && out_.size() >= 64 * 1024) flush();
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (depth_ > 0) {
    if (!first_) out_ += ',';
    newline();
  }
  first_ = false;
}

void Writer::beginObject() {
  if (check_) return;
  beforeValue();
  out_ += '{';
  ++depth_;
  first_ = true;
}

void Writer::endObject() {
  if (check_) return;
  --depth_;
  if (!first_) newline();
  out_ += '}';
  first_ = false;
}

void Writer::beginArray() {
  if (check_) return;
  beforeValue();
  out_ += '[';
  ++depth_;
  first_ = true;
}

void Writer::endArray() {
  if (check_) return;
  --depth_;
  if (!first_) newline();
  out_ += ']';
  first_ = false;
}

void Writer::key(std::string_view name) {
  if (check_) return;
  if (!first_) out_ += ',';
  newline();
  first_ = false;
  appendString(out_, name, opts_.escapeHtml);
  out_ += opts_.indent.empty() ? ":" : ": ";
  afterKey_ = true;
}

void Writer::null() {
  if (check_) return;
  beforeValue();
  out_ += "null";
}

void Writer::boolean(bool b) {
  if (check_) return;
  beforeValue();
  out_ += b ? "true" : "false";
}

void Writer::number(double d) {
  if (check_) {
    if (!std::isfinite(d) && !failed_) {
      failed_ = true;
      failure_ = "json: unsupported value: " + fmt::FormatFloat(d);
    }
    return;
  }
  beforeValue();
  if (!formatNumber(d, out_) && !failed_) {
    failed_ = true;
    failure_ = "json: unsupported value: " + fmt::FormatFloat(d);
  }
}

void Writer::integer(std::int64_t i) {
  if (check_) return;
  beforeValue();
  out_ += std::to_string(i);
}

void Writer::string(std::string_view s) {
  if (check_) return;
  beforeValue();
  appendString(out_, s, opts_.escapeHtml);
}

bool formatNumber(double d, std::string& out) {
  if (!std::isfinite(d)) return false;
  const double a = std::fabs(d);
  const fmt::Digits digits = fmt::shortestDigits(d);
  if (a == 0 || (a >= 1e-6 && a < 1e21)) {
    out += fmt::formatFixed(digits);
    return true;
  }
  std::string s = fmt::formatExponent(digits);
  // One-digit exponents lose their padding zero: 1e-07 becomes 1e-7.
  const auto n = s.size();
  if (n >= 4 && s[n - 4] == 'e' && s[n - 3] == '-' && s[n - 2] == '0') s.erase(n - 2, 1);
  out += s;
  return true;
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, char32_t r) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(r >> shift) & 0xF];
}

// Appends an ASCII byte, escaped where JSON or the HTML switch requires it.
void appendAscii(std::string& out, char c, bool escapeHtml) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  const bool html = c == '<' || c == '>' || c == '&';
  if (static_cast<unsigned char>(c) < 0x20 || (html && escapeHtml)) {
    appendUnicodeEscape(out, static_cast<unsigned char>(c));
    return;
  }
  out += c;
}

}  // namespace

void appendString(std::string& out, std::string_view s, bool escapeHtml) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    // A run of bytes that stand as they are goes in one piece.
    std::size_t run = i;
    while (run < s.size()) {
      const auto c = static_cast<unsigned char>(s[run]);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') break;
      ++run;
    }
    if (run > i) {
      out.append(s.data() + i, run - i);
      i = run;
      continue;
    }
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      appendAscii(out, s[i], escapeHtml);
      ++i;
      continue;
    }
    char32_t r;
    const std::size_t len = fmt::decodeRune(s, i, r);
    if (len == 1 || r == 0x2028 || r == 0x2029) {
      // An invalid byte (length 1 for a non-ASCII start) or a line/paragraph separator.
      appendUnicodeEscape(out, r);
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  out += '"';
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
