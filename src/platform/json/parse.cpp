/*
 * Parses JSON text into a value::Value along two paths. The fast path feeds the event reader of
 * reader.hpp into ValueBuilder, which builds the value on a stack of open containers. Any refusal
 * there, whether bad syntax, invalid UTF-8 or too deep a nesting, hands the text to nlohmann's
 * ordered_json parser after invalid UTF-8 bytes are replaced. That reference path writes every
 * error message, and its depth callback turns nesting beyond kMaxDepth into a DepthError. On
 * either path, out is assigned only on success.
 */
#include "platform/json/parse.hpp"

#include <nlohmann/json.hpp>

#include "platform/fmt/fmt.hpp"
#include "platform/json/reader.hpp"
#include "platform/utf8/utf8.hpp"

namespace skyherd::json {

namespace {

using Json = nlohmann::ordered_json;

// The depth callback throws this to leave the reference parser at once; parse catches it.
struct TooDeep {};

// Converts the reference parser's tree. Every kind of number becomes a double, so
// 12345678901234567890 comes out as 12345678901234567000. Any type not listed gets the same
// default Value that null gives.
value::Value toValue(const Json& j) {
  switch (j.type()) {
    case Json::value_t::object: {
      value::Members members;
      members.reserve(j.size());
      for (const auto& [k, v] : j.items()) members.emplace_back(k, toValue(v));
      return value::Value(std::move(members));
    }
    case Json::value_t::array: {
      value::List list;
      list.reserve(j.size());
      for (const auto& v : j) list.push_back(toValue(v));
      return value::Value(std::move(list));
    }
    case Json::value_t::string:
      return value::Value(j.get_ref<const std::string&>());
    case Json::value_t::boolean:
      return value::Value(j.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return value::Value(j.get<double>());
    default:
      return value::Value();
  }
}

// Builds a value from the events of the fast reader. It gives up (and leaves the text to the
// reference parser) beyond the depth that parser takes.
class ValueBuilder {
 public:
  bool null() { return add(value::Value()); }
  bool boolean(bool b) { return add(value::Value(b)); }
  bool number(double d) { return add(value::Value(d)); }
  bool string(std::string_view s) { return add(value::Value(std::string(s))); }
  bool key(std::string_view k) {
    // The name waits in the frame until the member's value arrives through add.
    stack_.back().key.assign(k);
    return true;
  }
  bool startObject(const char*) { return open(false); }
  bool startArray(const char*) { return open(true); }
  bool endObject() {
    // This runs before the members are moved out; the tests expect the last of each repeated name
    // to stay.
    value::dropDuplicateNames(stack_.back().members);
    return close(value::Value(std::move(stack_.back().members)));
  }
  bool endArray() { return close(value::Value(std::move(stack_.back().list))); }

  value::Value result;

 private:
  struct Frame {
    bool array;
    value::List list;
    value::Members members;
    std::string key;
  };
  bool open(bool array) {
    // Refusing a container past kMaxDepth stops the read with Stopped. Like any result but Ok,
    // that sends the text to the reference parser, which reports the depth.
    if (stack_.size() >= static_cast<std::size_t>(kMaxDepth)) return false;
    stack_.push_back(Frame{array, {}, {}, {}});
    return true;
  }
  bool close(value::Value v) {
    // The finished container is popped first, so add files it into its parent, or into result at
    // the top.
    stack_.pop_back();
    return add(std::move(v));
  }
  bool add(value::Value v) {
    if (stack_.empty()) {
      result = std::move(v);
    } else if (stack_.back().array) {
      stack_.back().list.push_back(std::move(v));
    } else {
      // Moving the key out leaves it empty for the frame's next member.
      stack_.back().members.emplace_back(std::move(stack_.back().key), std::move(v));
    }
    return true;
  }
  std::vector<Frame> stack_;
};

}  // namespace

std::string LibraryMessage(const std::exception& e) {
  std::string_view text = e.what();
  if (text.starts_with("[json.exception.")) {
    const auto close = text.find("] ");
    if (close != std::string_view::npos) text.remove_prefix(close + 2);
  }
  return std::string(text);
}

errors::Error parse(std::string_view text, value::Value& out) {
  ValueBuilder fast;
  if (read(text, fast) == ReadResult::Ok) {
    out = std::move(fast.result);
    return {};
  }
  // Invalid UTF-8, deep nesting and malformed text take the reference path.
  // Invalid bytes inside strings read as the replacement character instead of failing the text.
  const std::string valid = utf8::toValidUtf8(text);
  try {
    auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
      if (depth > kMaxDepth) throw TooDeep{};
      return true;
    };
    out = toValue(Json::parse(valid, limitDepth));
    return {};
  } catch (const TooDeep&) {
    return errors::Make<DepthError>();
  } catch (const Json::parse_error& e) {
    // byte is one-based. A value past the text means the input ended early; otherwise byte - 1 is
    // the offset of the offending character. For example, [1,] fails at byte 4 and reports "]" at
    // offset 3.
    if (e.byte > valid.size()) return errors::New("unexpected end of JSON input");
    const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
    return errors::New(
        fmt::Sprintf("invalid character %q at offset %d in JSON input", std::string_view(valid).substr(at, 1), at));
  } catch (const Json::exception& e) {
    // Other library errors, such as a number overflow on 1e999, keep the library's wording without
    // its tag.
    return errors::New(LibraryMessage(e));
  }
}

}  // namespace skyherd::json
