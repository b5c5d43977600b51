#pragma once
// A block-style YAML writer: "key: value" lines, nested maps indented by two blanks, sequence
// items "- " at their parent's indentation, empty collections as "{}" and "[]", map keys in
// natural order, and strings quoted only where a plain scalar would read back as something else.
// It writes what a document's JSON text reads back as: numbers as the doubles that text holds
// (a zero with its sign), strings with each invalid UTF-8 byte as U+FFFD, one member per name.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/sink.hpp"
#include "platform/value/value.hpp"

namespace skyherd::yaml {

// Writes YAML as the events come, holding only the state of the open maps and sequences. The
// walkers hand it members in its key order (keyLess), one per name. A document ends with a line
// end ("null\n" for a lone null).
class Writer final : public value::Sink {
 public:
  explicit Writer(std::string& out);
  // Hands the text to `sink` in pieces as it grows (call flush() at the end); `out` holds only
  // what has not been handed on yet.
  Writer(std::string& out, std::ostream& sink);
  // Writes nothing and only checks that the document can be written: every number finite, the
  // nesting within what a reader of its JSON text takes. It takes the members in the order and
  // number the JSON writer writes them, so that the first failure is the one that writer meets.
  static Writer Checker();

  void flush();
  void beginObject() override;
  void endObject() override;
  void key(std::string_view name) override;
  void beginArray() override;
  void endArray() override;
  void null() override;
  void boolean(bool b) override;
  // Whole numbers as integers ("-0" for a negative zero, as the JSON form), others in the
  // shortest general form ("2.5", "1e+21", "1e-07"); not finite: ".nan", ".inf", "-.inf", and the
  // writer is failed().
  void number(double d) override;
  // The double the integer's JSON text reads back as (exact up to 2^53).
  void integer(std::int64_t i) override;
  void string(std::string_view s) override;
  KeyLess keyOrder() const override;
  std::unique_ptr<value::Sink> branch(std::string& out, bool first) const override;
  void append(std::string_view text) override;
  bool oneMemberPerName() const override { return !check_; }

  // A number was not finite, or the document nests too deep.
  bool failed() const { return !failure_.empty(); }
  // Text of the failure: the first number that is not finite ("json: unsupported value: NaN"),
  // else "exceeded max depth".
  const std::string& failure() const { return failure_; }
  bool tooDeep() const { return tooDeep_ && !numberFailed_; }
  // The document is a lone null.
  bool nullDocument() const { return nullDocument_; }

 private:
  enum class Place : std::uint8_t { Top, AfterKey, AfterDash };
  struct Frame {
    bool map;
    bool open;  // its first member or item is written
    Place place;
    int indent;  // of its lines
  };
  Writer(std::string* out, std::ostream* sink, bool check);
  // Before a key, an item or a nested begin: checks the depth, writes "- " of a sequence item.
  // Returns false for a checker.
  bool beforeNode();
  void openFrame(Frame& f);
  Place place() const;
  int scalarIndent() const;
  void scalar(std::string_view text);  // after beforeNode(): " text" and its line end
  void push(bool map);
  void end();

  std::string* out_;
  std::ostream* sink_ = nullptr;
  bool check_ = false;
  std::vector<Frame> stack_;
  std::string scratch_;
  std::string failure_;
  bool numberFailed_ = false;
  bool tooDeep_ = false;
  bool nullDocument_ = false;
};

// The YAML document of v (value::WriteTo into a Writer), ending with a line end ("null\n" for a
// null value).
std::string Emit(const value::Value& v);

// The order of map keys: letters after other characters, runs of digits by their number.
bool keyLess(std::string_view a, std::string_view b);

}  // namespace skyherd::yaml
