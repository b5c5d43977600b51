#include "platform/json/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json/parse.hpp"

namespace skyherd::json {
namespace {

using value::Field;
using value::List;
using value::Members;
using value::Record;
using value::Value;

std::string numberText(double d) {
  std::string s;
  EXPECT_TRUE(formatNumber(d, s)) << d;
  return s;
}

TEST(JsonNumber, ShortestFormWithExponentOnlyAtTheEdges) {
  const struct {
    double in;
    const char* want;
  } cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {3, "3"},
      {-42, "-42"},
      {3.5, "3.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {123456789, "123456789"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {-1.2345e22, "-1.2345e+22"},
      {1e-6, "0.000001"},
      {1.234e-6, "0.000001234"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {1e-10, "1e-10"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.in), c.want) << c.in;
}

TEST(JsonNumber, NonFiniteFails) {
  std::string s;
  EXPECT_FALSE(formatNumber(std::nan(""), s));
  EXPECT_FALSE(formatNumber(std::numeric_limits<double>::infinity(), s));
  EXPECT_FALSE(formatNumber(-std::numeric_limits<double>::infinity(), s));

  std::string out = "kept";
  Record r{"R", {Field{"Size", "size", {}, false, Value(std::nan(""))}}};
  auto err = encode(Value(r), {}, out);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "json: unsupported value: NaN");
  EXPECT_EQ(out, "kept");
}

TEST(JsonString, Escapes) {
  const struct {
    std::string in;
    bool html;
    const char* want;
  } cases[] = {
      {"plain", true, R"("plain")"},
      {"a\"b\\c", true, R"("a\"b\\c")"},
      {"\n\r\t\b\f", true, R"("\n\r\t\b\f")"},
      {std::string("\x01\x1f", 2), true, R"("\u0001\u001f")"},
      {std::string("\0", 1), true, R"("\u0000")"},
      {"\x7f", true, "\"\x7f\""},
      {"<a>&", true, R"("\u003ca\u003e\u0026")"},
      {"<a>&", false, R"("<a>&")"},
      {"x\u2028y\u2029", false, R"("x\u2028y\u2029")"},
      {"caf\u00e9 \u6f22 \U0001F600", true, "\"caf\u00e9 \u6f22 \U0001F600\""},
      {"\xff", true, R"("\ufffd")"},
      {"a\xe2\x82", true, R"("a\ufffd\ufffd")"},                    // truncated sequence: each byte
      {"\xed\xa0\x80", true, R"("\ufffd\ufffd\ufffd")"},            // surrogate half
      {"\xc0\xaf", true, R"("\ufffd\ufffd")"},                      // overlong slash
      {"\xf4\x90\x80\x80", true, R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
      {"\xef\xbf\xbd", true, "\"\xef\xbf\xbd\""},                   // a real U+FFFD stays as it is
  };
  for (const auto& c : cases) {
    std::string out;
    appendString(out, c.in, c.html);
    EXPECT_EQ(out, c.want) << c.in;
  }
}

Value sample() {
  Record inner{"Inner", {Field{"Name", "name", {}, false, Value("x")}}};
  Members tags{{"zeta", Value(1)}, {"Alpha", Value(true)}, {"beta", Value()}};
  return Value(Record{"Outer",
                      {
                          Field{"Id", "id", {}, false, Value("a<b")},
                          Field{"Unset", "unset", {}, true, Value()},
                          Field{"Internal", "", {}, false, Value("never")},
                          Field{"Size", "size", {}, false, Value(2.5)},
                          Field{"Inner", "inner", {}, false, Value(inner)},
                          Field{"Tags", "tags", {}, false, Value(tags)},
                          Field{"List", "list", {}, false, Value(List{Value(1), Value("two")})},
                          Field{"EmptyList", "emptyList", {}, false, Value(List{})},
                          Field{"EmptyMap", "emptyMap", {}, false, Value(Members{})},
                          Field{"Nothing", "nothing", {}, false, Value()},
                      }});
}

TEST(JsonWrite, LayoutByIndentation) {
  const struct {
    WriterOptions opts;
    const char* want;
  } cases[] = {
      {{"", true},
       R"({"id":"a\u003cb","size":2.5,"inner":{"name":"x"},"tags":{"Alpha":true,"beta":null,)"
       R"("zeta":1},"list":[1,"two"],"emptyList":[],"emptyMap":{},"nothing":null})"},
      {{"\t", false},
       "{\n\t\"id\": \"a<b\",\n\t\"size\": 2.5,\n\t\"inner\": {\n\t\t\"name\": \"x\"\n\t},\n"
       "\t\"tags\": {\n\t\t\"Alpha\": true,\n\t\t\"beta\": null,\n\t\t\"zeta\": 1\n\t},\n"
       "\t\"list\": [\n\t\t1,\n\t\t\"two\"\n\t],\n\t\"emptyList\": [],\n\t\"emptyMap\": {},\n"
       "\t\"nothing\": null\n}"},
      {{"  ", true},
       "{\n  \"id\": \"a\\u003cb\",\n  \"size\": 2.5,\n  \"inner\": {\n    \"name\": \"x\"\n  },\n"
       "  \"tags\": {\n    \"Alpha\": true,\n    \"beta\": null,\n    \"zeta\": 1\n  },\n"
       "  \"list\": [\n    1,\n    \"two\"\n  ],\n  \"emptyList\": [],\n  \"emptyMap\": {},\n"
       "  \"nothing\": null\n}"},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_FALSE(encode(sample(), c.opts, out));
    EXPECT_EQ(out, c.want) << "indent '" << c.opts.indent << "'";
  }
}

TEST(JsonWrite, ScalarsAndEmptyRecord) {
  const struct {
    Value in;
    const char* want;
  } cases[] = {
      {Value(), "null"},
      {Value(false), "false"},
      {Value(std::int64_t{-9007199254740993}), "-9007199254740993"},
      {Value(1e21), "1e+21"},
      {Value("s"), "\"s\""},
      {Value(Record{"Empty", {}}), "{}"},
      {Value(List{Value(List{}), Value(Members{})}), "[\n\t[],\n\t{}\n]"},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_FALSE(encode(c.in, {"\t", true}, out));
    EXPECT_EQ(out, c.want);
  }
}

TEST(JsonParse, KeepsMemberOrderAndReadsNumbersAsDoubles) {
  Value v;
  ASSERT_FALSE(parse(R"({"b": [1, 2.5, "x", true, null], "a": {"z": 1, "y": 2}})", v));
  ASSERT_TRUE(v.isMap());
  const auto& m = v.asMap();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].first, "b");
  EXPECT_EQ(m[1].first, "a");
  const auto& list = m[0].second.asList();
  ASSERT_EQ(list.size(), 5u);
  EXPECT_TRUE(list[0].isNumber());
  EXPECT_EQ(list[0].asNumber(), 1);
  EXPECT_EQ(list[1].asNumber(), 2.5);
  EXPECT_EQ(list[2].asString(), "x");
  EXPECT_TRUE(list[3].asBool());
  EXPECT_TRUE(list[4].isNull());
  EXPECT_EQ(m[1].second.asMap()[0].first, "z");

  // Writing the parsed value sorts map members by name.
  std::string out;
  ASSERT_FALSE(encode(v, {}, out));
  EXPECT_EQ(out, R"({"a":{"y":2,"z":1},"b":[1,2.5,"x",true,null]})");
}

TEST(JsonParse, InvalidUtf8InStringsReadsAsReplacementCharacters) {
  Value v;
  ASSERT_FALSE(parse("[\"a\xff\xc3\"]", v));
  EXPECT_EQ(v.asList()[0].asString(), "a\ufffd\ufffd");
}

TEST(JsonParse, MalformedTextFailsAndLeavesTheValue) {
  for (const char* text : {"", "{", "{\"a\":}", "[1,]", "nul", "{} x"}) {
    Value v("kept");
    EXPECT_TRUE(parse(text, v)) << text;
    EXPECT_EQ(v.asString(), "kept");
  }
  Value v;
  EXPECT_EQ(parse("{\"a\":", v).message(), "unexpected end of JSON input");
}

TEST(JsonParse, RefusesNestingTooDeepToHandle) {
  Value v;
  EXPECT_FALSE(parse(std::string(1000, '[') + std::string(1000, ']'), v));
  EXPECT_EQ(parse(std::string(100000, '[') + std::string(100000, ']'), v).message(), "exceeded max depth");
}

}  // namespace
}  // namespace skyherd::json
