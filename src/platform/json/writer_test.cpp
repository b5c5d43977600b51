/*
 * Tests for the JSON writer and parser: number text, string escaping, indentation, how the writer
 * manages its string buffer, streaming to a sink, branching, and parsing. The number and string
 * tests compare the fast paths in writer.cpp with simple reference layouts, referenceNumber and
 * referenceString. Those comparisons run over edge values, random values, and every byte value
 * placed at many offsets. The shared helpers sample() and writeLarge feed the layout, buffer and
 * sink tests. Parse tests check member order, invalid UTF-8, malformed input and the nesting
 * limit.
 */
#include "platform/json/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fmt/number.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/scan.hpp"
#include "platform/utf8/utf8.hpp"
#include "platform/value/branch_test.hpp"

namespace skyherd::json {
namespace {

using value::Field;
using value::List;
using value::Members;
using value::Record;
using value::Value;

// Returns formatNumber's text and records a test failure when the number is refused, so a NaN or
// infinity here shows up as an error rather than an empty string.
std::string numberText(double d) {
  std::string s;
  EXPECT_TRUE(formatNumber(d, s)) << d;
  return s;
}

// The cases pin both switches of the layout: 1e20 stays plain and 1e21 turns to exponent form. At
// the low end, 1e-6 stays plain and 1e-7 takes the exponent with its padding zero dropped.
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

// The wire form laid out from the shortest digits, as the writer first did it.
std::string referenceNumber(double d) {
  const fmt::Digits digits = fmt::shortestDigits(d);
  const double a = std::fabs(d);
  // Zero goes to the fixed layout here because it lies below 1e-6 but is still written plainly.
  if (a == 0 || (a >= 1e-6 && a < 1e21)) return fmt::formatFixed(digits);
  std::string s = fmt::formatExponent(digits);
  const auto n = s.size();
  // Drops the padding zero of a one-digit negative exponent: "1e-07" has n = 5, s[1] = 'e', s[2] =
  // '-' and s[3] = '0', so erasing at index 3 gives "1e-7". With "1e-10", s[3] is '1' and nothing
  // is erased.
  if (n >= 4 && s[n - 4] == 'e' && s[n - 3] == '-' && s[n - 2] == '0') s.erase(n - 2, 1);
  return s;
}

TEST(JsonNumber, SameTextAsTheShortestDigitsLayout) {
  const double exact = 9007199254740992.0;  // 2^53
  // The fixed values sit where writeNumber changes path: around 2^53, where whole numbers stop
  // taking the integer branch, and around the 1e21 and 1e-6 edges. They also cover the int64
  // limits, the largest values and subnormals.
  std::vector<double> values = {
      exact,
      exact - 1,
      exact + 2,
      -exact,
      -exact + 1,
      std::nextafter(exact, 0),
      1e21,
      std::nextafter(1e21, 0),
      std::nextafter(1e21, 1e22),
      -1e21,
      1e-6,
      std::nextafter(1e-6, 0),
      std::nextafter(1e-6, 1),
      1e-7,
      -1e-7,
      9.999999e-7,
      0.5,
      -0.5,
      1e15 + 0.25,
      123456.789,
      4503599627370495.5,
      9223372036854775807.0,
      -9223372036854775808.0,
      18446744073709551616.0,
      1e300,
      2.2250738585072014e-308,
      4.9e-324,
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::lowest(),
  };
  // Random bit patterns reach every exponent; random whole numbers and short decimals are the
  // common values of answers.
  std::mt19937_64 random(14);
  for (int i = 0; i < 4000; ++i) {
    double bits;
    const std::uint64_t u = random();
    std::memcpy(&bits, &u, sizeof bits);
    // Random bits can form NaN or an infinity, which formatNumber refuses, so only finite patterns
    // are kept.
    if (std::isfinite(bits)) values.push_back(bits);
    // Shifting by random() % 64 spreads whole numbers over every magnitude up to 2^63, and the
    // sign alternates with i.
    values.push_back(static_cast<double>(static_cast<std::int64_t>(random() >> (random() % 64))) * (i % 2 ? 1 : -1));
    // Below 1000 with at most three fraction digits: the kind of short decimal most answers carry.
    values.push_back(static_cast<double>(random() % 1000000) / 1000);
  }
  // On failure the value is printed in hexfloat, which shows its exact bits.
  for (double d : values) EXPECT_EQ(numberText(d), referenceNumber(d)) << std::hexfloat << d;
}

TEST(JsonNumber, NonFiniteFails) {
  std::string s;
  EXPECT_FALSE(formatNumber(std::nan(""), s));
  EXPECT_FALSE(formatNumber(std::numeric_limits<double>::infinity(), s));
  EXPECT_FALSE(formatNumber(-std::numeric_limits<double>::infinity(), s));

  // encode writes into a local string first, so on a failure the caller's "kept" must survive
  // untouched.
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

// The escaping as the writer first did it, one byte at a time.
std::string referenceString(std::string_view s, bool escapeHtml) {
  static const char hex[] = "0123456789abcdef";
  auto unicode = [](std::string& out, char32_t r) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(r >> shift) & 0xF];
  };
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      char32_t r;
      const std::size_t len = utf8::decodeRune(s, i, r);
      if (len == 1 || r == 0x2028 || r == 0x2029)
        unicode(out, r);
      else
        out.append(s.substr(i, len));
      i += len;
      continue;
    }
    const char* named = c == '"'    ? "\\\""
                        : c == '\\' ? "\\\\"
                        : c == '\b' ? "\\b"
                        : c == '\f' ? "\\f"
                        : c == '\n' ? "\\n"
                        : c == '\r' ? "\\r"
                        : c == '\t' ? "\\t"
                                    : nullptr;
    if (named)
      out += named;
    else if (c < 0x20 || (escapeHtml && (c == '<' || c == '>' || c == '&')))
      unicode(out, c);
    else
      out += static_cast<char>(c);
    ++i;
  }
  return out + "\"";
}

// Bytes that need care and their clean neighbours.
const std::string kPieces[] = {
    "\"",
    "\\",
    "\n",
    "\t",
    "\b",
    "\f",
    "\r",
    std::string(1, '\0'),
    "\x01",
    "\x1f",
    " ",
    "\x7f",
    "!",
    "#",
    "[",
    "]",
    "<",
    ">",
    "&",
    ";",
    "=",
    "?",
    "%",
    "'",
    "\u00e9",
    "\u6f22",
    "\U0001F600",
    "\u2028",
    "\u2029",
    "\u2027",
    "\u202a",
    "\xef\xbf\xbd",  // valid UTF-8
    "\x80",
    "\xbf",
    "\xc0\xaf",
    "\xc3",
    "\xe2\x80",
    "\xed\xa0\x80",
    "\xf4\x90\x80\x80",
    "\xf0\x9f\x98",  // invalid
    "\xff",
    "\xfe",
};

// Each piece is placed at offsets 0 to 40 after clean bytes. All three scanners must stop at the
// same byte as a plain loop over needsCare. The repeated piece further on checks that a later
// match does not hide the first one.
TEST(JsonString, ScannersFindTheFirstByteThatNeedsCare) {
  for (bool html : {true, false})
    for (const std::string& piece : kPieces)
      for (std::size_t at = 0; at <= 40; ++at)
        for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{9}, std::size_t{17}}) {
          // A second piece further on must not hide the first one.
          const std::string s = std::string(at, 'a') + piece + std::string(after, 'b') + piece;
          std::size_t want = 0;
          while (want < s.size() && !needsCare(static_cast<unsigned char>(s[want]), html)) ++want;
          EXPECT_EQ(cleanRunBytes(s.data(), s.size(), html), want);
          EXPECT_EQ(cleanRunWords(s.data(), s.size(), html), want) << "at " << at << " html " << html;
          EXPECT_EQ(cleanRun(s.data(), s.size(), html), want) << "at " << at << " html " << html;
        }
}

// appendString must append after the existing "kept" rather than overwrite it. Offsets 0 to 34 and
// gaps of 7, 8 and 16 shift where the second and third pieces fall.
TEST(JsonString, SameTextAsTheByteLoopAroundBlockBorders) {
  for (bool html : {true, false})
    for (const std::string& piece : kPieces)
      for (std::size_t at = 0; at <= 34; ++at)
        for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{16}}) {
          const std::string s = std::string(at, 'x') + piece + std::string(after, 'y') + piece + piece;
          std::string out = "kept";
          appendString(out, s, html);
          EXPECT_EQ(out, "kept" + referenceString(s, html)) << "at " << at << " html " << html;
        }
  // Every byte value once, in one long string and one by one.
  std::string all;
  // Doubling the 256 bytes lets the truncated sequences at the end of the first copy run into the
  // start of the second.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (bool html : {true, false}) {
    std::string out;
    appendString(out, all + all, html);
    EXPECT_EQ(out, referenceString(all + all, html));
    for (char c : all) {
      out.clear();
      appendString(out, std::string_view(&c, 1), html);
      EXPECT_EQ(out, referenceString(std::string_view(&c, 1), html)) << int(static_cast<unsigned char>(c));
    }
  }
}

// Fields in this sample test what encode leaves out. "Unset" is null with its flag set and
// "Internal" has an empty wire name; neither appears in the output. "nothing" is null without the
// flag, so it is written. The tags come out sorted as Alpha, beta, zeta, with uppercase before
// lowercase.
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

// The three layouts are compact, tab with HTML escaping off (so "a<b" stays), and two blanks with
// escaping on. Empty containers close on the same line because first_ is still set when they end.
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

// The -9007199254740993 case lies beyond 2^53 and still comes out exact, because it goes through
// integer() rather than number(). The nested list shows the indentation text growing to three
// levels.
TEST(JsonWrite, ScalarsAndEmptyRecord) {
  const struct {
    Value in;
    const char* want;
  } cases[] = {
      {Value(), "null"},
      {Value(false), "false"},
      {Value(std::int64_t{-9007199254740993}), "-9007199254740993"},
      {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {Value(List{Value(List{Value(List{Value(1)})}), Value(2)}), "[\n\t[\n\t\t[\n\t\t\t1\n\t\t]\n\t],\n\t2\n]"},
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

// A document large enough to outgrow the writer's first buffer and its sink pieces.
void writeLarge(Writer& w) {
  // Each string carries <, >, a quote, é and a newline, so quoted() takes its escape path. Keys
  // alternate between a clean one and one holding U+2028, which sends key() to quoted().
  w.beginArray();
  for (int i = 0; i < 4000; ++i) {
    w.beginObject();
    w.key("name");
    w.string("item <" + std::to_string(i) + "> \"caf\u00e9\"\n");
    w.key(i % 2 ? "size" : "b\u2028k");
    w.number(i * 0.25);
    w.endObject();
  }
  w.endArray();
}

TEST(JsonWrite, StringHoldsTheWholeTextAfterEachValue) {
  // The writer takes up the string after "kept ", and once the top-level value ends, trim makes
  // out.size() equal w.size().
  std::string out = "kept ";
  {
    Writer w(out, {"  ", true});
    writeLarge(w);
    const std::size_t first = out.size();
    EXPECT_EQ(w.size(), first);
    EXPECT_EQ(out.substr(0, 7), "kept [\n");
    EXPECT_EQ(out.substr(first - 3), "}\n]");
    // What the caller adds between values stays, and the next value follows it.
    out += "\n";
    w.beginObject();
    w.key("k");
    // The 10 bytes are the caller's "\n", then "{", then "\n  ", then the quoted k (3 bytes), then
    // ':' and one blank.
    EXPECT_EQ(w.size(), first + 10);
    w.integer(1);
    w.endObject();
    EXPECT_EQ(out.substr(first), "\n{\n  \"k\": 1\n}");
  }
  // Only the first document is parsed: it skips "kept " and stops before the second one.
  std::string parsedText = out.substr(5, out.find("\n{\n  \"k") - 5);
  Value v;
  ASSERT_FALSE(parse(parsedText, v));
  EXPECT_EQ(v.asList().size(), 4000u);
  // A document left unfinished still leaves just its text when the writer goes.
  std::string part;
  {
    // The 10000-byte string outgrows the first grow(). The destructor still trims the spare bytes
    // even though the array is never closed.
    Writer w(part);
    w.beginArray();
    w.string(std::string(10000, 'x'));
  }
  EXPECT_EQ(part, "[\"" + std::string(10000, 'x') + "\"");
}

TEST(JsonWrite, SinkGetsTheSameTextInPieces) {
  for (const WriterOptions& opts : {WriterOptions{"", true}, WriterOptions{"\t", false}}) {
    std::string whole;
    Writer all(whole, opts);
    writeLarge(all);
    std::ostringstream sink;
    std::string pending;
    Writer w(pending, opts, sink);
    writeLarge(w);
    // Less is left pending than the whole text, because beforeValue hands the pile to the sink
    // each time it reaches 64 KiB. After flush nothing is pending, and the sink holds exactly the
    // unstreamed text.
    EXPECT_LT(pending.size(), whole.size());
    w.flush();
    EXPECT_EQ(pending, "");
    EXPECT_EQ(sink.str(), whole);
  }
}

TEST(JsonWrite, BranchesWriteTheNextElementsAsTheWriterDoes) {
  for (const WriterOptions& opts : {WriterOptions{"", true}, WriterOptions{"\t", false}, WriterOptions{"  ", true}}) {
    // The helper gets a label, a factory that builds a writer with or without a stream, and a
    // finishing step that flushes.
    value::ExpectBranchesWriteAsTheWriter(
        {"indent '" + opts.indent + "'",
         [opts](std::string& out, std::ostream* stream) -> std::unique_ptr<value::Sink> {
           if (stream) return std::make_unique<Writer>(out, opts, *stream);
           return std::make_unique<Writer>(out, opts);
         },
         [](value::Sink& w) { static_cast<Writer&>(w).flush(); }});
  }
}

TEST(JsonWrite, NoBranchOutsideAnArrayOrOfTheChecker) {
  std::string out, text;
  Writer w(out);
  // branch returns nullptr at depth 0 and for a checker, since check_ is set; inside an open array
  // it returns a writer.
  EXPECT_EQ(w.branch(text, true), nullptr);  // no open array
  w.beginArray();
  EXPECT_NE(w.branch(text, true), nullptr);
  std::string scratch;
  Writer check = Writer::Checker(scratch);
  check.beginArray();
  EXPECT_EQ(check.branch(text, true), nullptr);
}

TEST(JsonParse, KeepsMemberOrderAndReadsNumbersAsDoubles) {
  Value v;
  // The parser keeps members in the order it reads them.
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
  // Writing the parsed value sorts the map members by name.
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
  // An input cut off after a key fails with this message.
  EXPECT_EQ(parse("{\"a\":", v).message(), "unexpected end of JSON input");
}

TEST(JsonParse, RefusesNestingTooDeepToHandle) {
  Value v;
  // Nesting 1000 levels deep parses, while 100000 levels fails with "exceeded max depth".
  EXPECT_FALSE(parse(std::string(1000, '[') + std::string(1000, ']'), v));
  EXPECT_EQ(parse(std::string(100000, '[') + std::string(100000, ']'), v).message(), "exceeded max depth");
}

}  // namespace
}  // namespace skyherd::json
