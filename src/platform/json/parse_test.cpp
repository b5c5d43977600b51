/*
 * Checks parse by comparing the compact encoding of each result with the expected text, so a
 * mismatch shows as readable JSON. It covers strict JSON, repaired invalid bytes, refusals with
 * their exact messages, and the depth limit. Every refused case also checks that the output value
 * keeps its earlier content.
 */
#include "platform/json/parse.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/json/writer.hpp"

namespace skyherd::json {
namespace {

std::string compact(const value::Value& v) {
  std::string out;
  errors::Error err = encode(v, WriterOptions{"", false}, out);
  return err ? "error: " + err.message() : out;
}

TEST(Parse, ReadsStrictJSON) {
  const struct {
    const char* in;
    const char* want;  // compact JSON of the value (maps sorted by name)
  } cases[] = {
      {R"({"b":[1,{"c":"d"}],"a":-0.5})", R"({"a":-0.5,"b":[1,{"c":"d"}]})"},
      {" \t\r\n[ true , false , null ] \n", "[true,false,null]"},
      {"\xEF\xBB\xBF{}", "{}"},  // a byte order mark first
      {"[-0, -0.0, 0e5, 1E2, 12345678901234567890, 1.5e-400]", "[0,-0,0,100,12345678901234567000,0]"},
      {R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20ac", "\ud83d\ude00", "é"])", R"(["\"\\/\b\f\n\r\t","é€","😀","é"])"},
      {R"({"a":1,"a":2,"b":3,"b":4,"c":5})", R"({"a":2,"b":4,"c":5})"},  // the last of each name
      {R"({"k":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","k":1,"long-name-past-the-short-form":2,)"
       R"("long-name-past-the-short-form":3,"x":4})",
       R"({"k":1,"long-name-past-the-short-form":3,"x":4})"},
      {"\"ab\xff\"", "\"ab\uFFFD\""},  // an invalid byte reads as U+FFFD
  };
  // Each case covers one area: member order, blanks, a byte order mark, numbers, escapes and
  // surrogate pairs, repeated names, and an invalid byte. Among the numbers, an integer -0 gives
  // 0, -0.0 keeps its sign, and 1.5e-400 underflows to 0.
  for (const auto& c : cases) {
    value::Value v;
    errors::Error err = parse(c.in, v);
    ASSERT_FALSE(err) << c.in << ": " << err.message();
    EXPECT_EQ(compact(v), c.want) << c.in;
  }
}

TEST(Parse, RefusesWhatIsNotJSON) {
  const struct {
    const char* in;
    const char* want;
  } cases[] = {
      {"", "unexpected end of JSON input"},
      {"[1,]", "invalid character \"]\" at offset 3 in JSON input"},
      {"[01]", "invalid character \"1\" at offset 2 in JSON input"},
      {"{\"a\" 1}", "invalid character \"1\" at offset 5 in JSON input"},
      {"[1] x", "invalid character \"x\" at offset 4 in JSON input"},
      {"\"a\tb\"", "invalid character \"\\t\" at offset 2 in JSON input"},
      {R"(["\ud800"])", "invalid character \"\\\"\" at offset 8 in JSON input"},
      {R"(["\x"])", "invalid character \"x\" at offset 3 in JSON input"},
      {"[tru]", "invalid character \"]\" at offset 4 in JSON input"},
      {"[1.]", "invalid character \"]\" at offset 3 in JSON input"},
      {"[1e999]", "number overflow parsing '1e999'"},  // the library's tag left out
  };
  // The value starts as "kept", so each case also shows that a refusal leaves it untouched;
  // offsets in the messages count from 0.
  for (const auto& c : cases) {
    value::Value v("kept");
    errors::Error err = parse(c.in, v);
    EXPECT_EQ(err.message(), c.want) << c.in;
    EXPECT_EQ(compact(v), "\"kept\"") << c.in;
  }
}

TEST(Parse, DepthIsBounded) {
  value::Value v;
  // 1000 levels, the limit itself, still parse; one more level with a value inside is refused as a
  // whole.
  EXPECT_FALSE(parse(std::string(1000, '[') + std::string(1000, ']'), v));
  EXPECT_EQ(parse(std::string(1001, '[') + "1" + std::string(1001, ']'), v).message(), "exceeded max depth");
}

}  // namespace
}  // namespace skyherd::json
