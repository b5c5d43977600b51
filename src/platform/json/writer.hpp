#pragma once
// The one JSON writer of the program: request bodies, the text form of models, the json output
// mode and the error line all go through it. Two switches: indentation and HTML escaping.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/errors/error.hpp"
#include "platform/value/sink.hpp"
#include "platform/value/value.hpp"

namespace skyherd::json {

struct WriterOptions {
  std::string indent;      // "" compact; "\t" tab per level; "  " two blanks per level
  bool escapeHtml = true;  // write <, >, & as \u003c, \u003e, \u0026
};

// Streaming writer appending to a string. Commas, colons, line ends and indentation are handled
// here. After a non-finite number the writer is failed(); its text is then meaningless.
// While a document is being written the string may hold spare bytes past the text (size() tells
// the text's length); each time a whole top-level value is done, and when the writer goes, the
// string holds exactly the text.
class Writer final : public value::Sink {
 public:
  explicit Writer(std::string& out, WriterOptions opts = {});
  // Hands the text to `sink` in pieces as it grows (call flush() at the end); `out` holds only
  // what has not been handed on yet.
  Writer(std::string& out, WriterOptions opts, std::ostream& sink);
  ~Writer();
  Writer(const Writer&) = default;
  Writer& operator=(const Writer&) = delete;
  // Writes nothing and only checks that every number can be written: the pass that proves a
  // value writable before any of it goes to a sink.
  static Writer Checker(std::string& scratch);
  void flush();
  void beginObject() override;
  void endObject() override;
  void key(std::string_view name) override;
  void beginArray() override;
  void endArray() override;
  void null() override;
  void boolean(bool b) override;
  void number(double d) override;  // shortest round-trip form (see formatNumber)
  void integer(std::int64_t i) override;
  void string(std::string_view s) override;
  std::unique_ptr<value::Sink> branch(std::string& out, bool first) const override;
  void append(std::string_view text) override;
  bool failed() const { return failed_; }
  // Text of the first failure, e.g. "json: unsupported value: NaN".
  const std::string& failure() const { return failure_; }
  // Length of the text in the string so far.
  std::size_t size() const { return static_cast<std::size_t>(pos_ - out_.data()); }

 private:
  // Room for n more bytes at pos_.
  char* room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - pos_) < n) grow(n);
    return pos_;
  }
  void grow(std::size_t n);
  void trim();    // the string holds exactly the text
  void resume();  // takes up the string as it is now, before a top-level value
  void beforeValue();
  void afterValue() {
    if (depth_ == 0) trim();
  }
  std::size_t lineLength();  // length of the line break and indentation at this depth, 0 if compact
  void quoted(std::string_view s);
  std::string& out_;
  char* pos_ = nullptr;  // end of the text in out_
  char* end_ = nullptr;  // end of the bytes of out_ the writer may fill
  WriterOptions opts_;
  std::string lineStart_;  // "\n" and the indentation of the deepest level so far
  std::ostream* sink_ = nullptr;
  bool check_ = false;
  int depth_ = 0;
  bool first_ = true;  // no member or element yet at this level
  bool afterKey_ = false;
  bool spare_ = false;  // out_ holds spare bytes past the text
  bool failed_ = false;
  std::string failure_;
};

// The wire form of a number: shortest text that reads back as the same double; whole values
// without fraction; exponent form (1e+21, 1e-7) only from 1e21 up or below 1e-6.
// Returns false for NaN and infinities.
bool formatNumber(double d, std::string& out);

// Appends the JSON string literal of s (quotes included). Invalid UTF-8 bytes become \ufffd;
// U+2028/U+2029 are always escaped.
void appendString(std::string& out, std::string_view s, bool escapeHtml);

// Encodes a value as a whole into out; fails with an error for a number that is not finite
// (out is then left unchanged).
errors::Error encode(const value::Value& v, const WriterOptions& opts, std::string& out);

}  // namespace skyherd::json
