/*
 * Tests yaml::Writer and Emit against the reference emitter by turning each value into an Outcome
 * two ways: `before` goes through the reference's JSON round trip, `now` runs a Checker pass and
 * then Emit. The two must agree in both text and error. A fixed table of edge cases and 3000
 * seeded random documents from Generator feed that comparison. Further tests check that output
 * streams through a pending buffer into an ostream, that the checker reports failure, depth and
 * null-document flags, where branching is allowed, and that keyLess orders keys as the reference
 * does on both its ASCII and decoded paths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

#include "platform/value/branch_test.hpp"
#include "platform/yaml/emitter.hpp"
#include "platform/yaml/reference_emitter_test.hpp"

namespace skyherd::yaml {
namespace {

using value::Field;
using value::List;
using value::Members;
using value::Record;
using value::Value;

// Non-finite numbers make the JSON encoding fail, so cases built from these check that both sides
// report the same error text and no YAML.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Text and error are compared together: on failure the reference returns "" with its error, and
// `now` returns "" with the checker's failure, so only a matching message passes.
struct Outcome {
  std::string text;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

// Lets gtest print both fields of a mismatching Outcome, the text on its own lines.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "error \"" << o.error << "\", text:\n" << o.text;
}

Outcome before(const Value& v) {
  Outcome o;
  o.text = reference::viaJSON(v, o.error);
  return o;
}

// The checking pass, then the writer, as the yaml mode uses them.
Outcome now(const Value& v) {
  // The checker walks the whole value first; only when it has not failed is Emit called, so a
  // value that fails anywhere yields no partial text, as in the reference.
  Writer check = Writer::Checker();
  value::WriteTo(check, v);
  if (check.failed()) return {"", check.failure()};
  return {Emit(v), ""};
}

// Each pair becomes a field whose two leading strings are both the key, in the given order with
// duplicates kept, so "record fields" can show that the last field of a name is the one that
// counts.
Value record(std::vector<std::pair<std::string, Value>> fields) {
  Record r{"R", {}};
  for (auto& [key, v] : fields) r.fields.push_back(Field{key, key, std::nullopt, false, std::move(v)});
  return Value(std::move(r));
}

// Wraps `inner` in `levels` one-element lists: nested(2, 1.0) is [[1.0]]. The depth cases use 1000
// to 1200 levels to sit on both sides of the checker's limit.
Value nested(int levels, Value inner) {
  for (int i = 0; i < levels; ++i) inner = Value(List{std::move(inner)});
  return inner;
}

TEST(YamlWriter, WritesWhatTheJSONFormReadsBackAs) {
  // 1100 characters is past kMaxImplicitKey (1024), so the reference writes this key as an
  // explicit "? " key.
  const std::string longKey(1100, 'k');
  const struct {
    const char* name;
    // The number cases straddle the reference's switches: 9.1e18 is below 9.2e18 and prints as an
    // int64, 9.3e18 and 1.7e19 take the uint64 path, while 1.9e19 and -1e19 fall through to
    // FormatFloat.
    Value in;
  } cases[] = {
      {"whole numbers", Value(List{Value(0.0), Value(-0.0), Value(3.0), Value(-7.0), Value(1e15), Value(9.1e18),
                                   Value(9.3e18), Value(1.7e19), Value(1.9e19), Value(-1e19), Value(1e20)})},
      {"exponents", Value(List{Value(1e21), Value(-1e21), Value(1e-7), Value(1e-6), Value(5e-324),
                               Value(1.7976931348623157e308), Value(0.1), Value(12345678.5), Value(2.5e-300)})},
      {"beyond 2^53", Value(List{Value(9007199254740993.0), Value(std::int64_t{9007199254740993}),
                                 Value(std::numeric_limits<std::int64_t>::max()),
                                 Value(std::numeric_limits<std::int64_t>::min()), Value(std::int64_t{-42})})},
      {"invalid UTF-8",
       Value(List{Value("a\xff"
                        "b"),
                  Value("\xc3"), Value("\xed\xa0\x80"), Value("\xf4\x90\x80\x80 x"), Value("x\xfe\n\xff\n")})},
      {"separators and controls", Value(List{Value("a\xe2\x80\xa8"
                                                   "b"),
                                             Value("\xe2\x80\xa9"), Value("nul\0x"), Value(std::string("nul\0x", 5)),
                                             Value("\x1b[31m"), Value("\x7f"), Value("\xc2\x85"), Value("\xc2\xa0"),
                                             Value("\xef\xbb\xbf"
                                                   "bom")})},
      {"strings that read as something else",
       Value(List{Value("true"), Value("No"), Value("~"), Value("0o17"), Value("1_0"), Value("2024-02-30"),
                  Value("1:2:3"), Value(".inf"), Value("-.5e3"), Value("2024-01-01 10:00:00.5")})},
      {"multi-line", Value(List{Value("a\nb"), Value("a\n"), Value("a\n\n"), Value("\n"), Value(" a\nb"),
                                Value("a \nb"), Value("a\n b"), Value("a\r\nb"), Value("a\tb\nc")})},
      {"long keys",
       Value(Members{{longKey, Value(List{Value(1.0)})}, {longKey + "\n", Value("v")}, {"k", Value(Members{})}})},
      {"empty maps and lists",
       Value(List{Value(Members{}), Value(List{}), Value(Members{{"a", Value(List{})}, {"b", Value(Members{})}}),
                  Value(List{Value(List{})})})},
      {"lists of lists", Value(List{Value(List{Value(List{Value(1.0), Value(List{Value("x")})}), Value(2.0)}),
                                    Value(List{Value(Members{{"a", Value(List{Value(List{})})}})})})},
      {"maps in lists", Value(List{Value(Members{{"b", Value(1.0)}, {"a", Value(Members{{"c", Value("x\ny")}})}}),
                                   Value(Members{{"z", Value(List{Value(Members{{"q", Value()}})})}})})},
      {"natural key order", Value(Members{{"a1", Value(1.0)},
                                          {"a01", Value(2.0)},
                                          {"a10", Value(3.0)},
                                          {"a9", Value(4.0)},
                                          {"A", Value(5.0)},
                                          {"_", Value(6.0)},
                                          {"a001", Value(7.0)},
                                          {"\xc3\xa9", Value(8.0)},
                                          {"e", Value(9.0)},
                                          {"a" + std::string(30, '9'), Value(10.0)}})},
      {"duplicate names",
       Value(Members{{"b", Value(1.0)}, {"a", Value(2.0)}, {"b", Value(List{Value(3.0)})}, {"a", Value()}})},
      {"names that meet as U+FFFD", Value(Members{{"\xfe", Value(1.0)},
                                                  {"\xfe"
                                                   "A",
                                                   Value(2.0)},
                                                  {"\xff", Value(3.0)},
                                                  {"\xef\xbf\xbd", Value(4.0)},
                                                  {"\xc3", Value(5.0)}})},
      {"record fields", record({{"zeta", Value(1.0)},
                                {"alpha", Value("a")},
                                {"a2", Value()},
                                {"a10", Value(true)},
                                {"alpha", Value("again")}})},
      {"record with an omitted field",
       Value(Record{"R",
                    {Field{"X", "x", std::nullopt, true, Value(1.0)}, Field{"Y", "", std::nullopt, false, Value(2.0)},
                     Field{"Z", "z", std::nullopt, false, Value(false)}}})},
      {"scalars alone", Value("plain")},
      {"null alone", Value()},
      {"literal alone", Value("x\ny\n")},
      {"not finite", Value(List{Value(1.0), Value(Members{{"b", Value(kNaN)}, {"a", Value(kInf)}})})},
      {"not finite, last in key order first in byte order", Value(Members{{"a10", Value(-kInf)}, {"a9", Value(kNaN)}})},
      {"not finite in a duplicate", Value(Members{{"a", Value(kNaN)}, {"a", Value(1.0)}})},
      {"depth: the innermost container at the limit", nested(1000, Value(List{Value(1.0)}))},
      {"depth: an empty container past the limit", nested(1001, Value(List{}))},
      {"depth: a scalar past the limit", nested(1001, Value(1.0))},
      {"depth: a map past the limit", nested(1001, Value(Members{{"a", Value(1.0)}}))},
      {"depth: far past the limit", nested(1200, Value(List{}))},
      {"depth and a number that is not finite", Value(List{nested(1005, Value(1.0)), Value(kNaN)})},
  };
  // Every case runs even after a mismatch, and the case name tells which one failed.
  for (const auto& c : cases) EXPECT_EQ(now(c.in), before(c.in)) << c.name;
}

// Small random documents made of the parts that decide the layout and the quoting.
class Generator {
 public:
  // A fixed seed makes the random documents the same on every run, so a failing document index can
  // be reproduced.
  explicit Generator(unsigned seed) : rng_(seed) {}

  // At depth 0, pick(6) allows only cases 0 to 5, so containers appear only while depth > 0 and
  // nesting stops at the depth first passed in. Strings take two of the choices (cases 4 and 5),
  // which makes them the most frequent kind.
  Value value(int depth) {
    switch (pick(depth > 0 ? 9 : 6)) {
      case 0:
        return Value();
      case 1:
        return Value(pick(2) == 0);
      case 2:
        return Value(number());
      case 3:
        // Shifting a random 64-bit value right by 0 to 63 bits spreads magnitudes from 0 or -1 up
        // to the full int64 range, with both signs.
        return Value(static_cast<std::int64_t>(rng_()) >> pick(64));
      case 4:
      case 5:
        return Value(text(4));
      case 6: {
        List list;
        for (int i = pick(4); i > 0; --i) list.push_back(value(depth - 1));
        return Value(std::move(list));
      }
      case 7: {
        Members members;
        // Keys come from text(2) and are not deduplicated, so maps with repeated names occur and
        // exercise the last-of-a-name rule.
        for (int i = pick(5); i > 0; --i) members.emplace_back(text(2), value(depth - 1));
        return Value(std::move(members));
      }
      default: {
        Record r{"R", {}};
        for (int i = pick(5); i > 0; --i) {
          std::string key = text(2);
          // About one field in five gets true as its fourth member, the flag the "record with an
          // omitted field" case also sets to true.
          r.fields.push_back(Field{key, key, std::nullopt, pick(5) == 0, value(depth - 1)});
        }
        return Value(std::move(r));
      }
    }
  }

 private:
  // Returns 0 to n-1 by modulo, so n must be positive.
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  // Mixes four sources: listed edge values (signed zeros, 2^53 and 2^53+1, 1e21, 1e-7), random bit
  // patterns, scaled integers and short decimals.
  double number() {
    static const double kSome[] = {0.0, -0.0, 1e21, 1e-7, 9007199254740992.0, 9007199254740993.0, 1e300, -2.5, 0.1};
    switch (pick(4)) {
      case 0:
        return kSome[pick(std::size(kSome))];
      case 1: {
        double d;
        std::uint64_t bits = rng_();
        std::memcpy(&d, &bits, sizeof d);
        // Non-finite patterns become 1.5, which keeps most random documents from ending in the
        // JSON encoding error.
        return std::isfinite(d) ? d : 1.5;
      }
      case 2:
        // An integer below 100000 scaled by 2^-20 to 2^119 gives fractions, whole numbers near the
        // int64 and uint64 limits, and larger values.
        return std::ldexp(static_cast<double>(rng_() % 100000), pick(140) - 20);
      default:
        // Thousandths from -1000 to 1000: a draw of 1500 gives (1500 - 1000000) / 1000 = -998.5.
        return static_cast<double>(static_cast<std::int64_t>(rng_() % 2000001) - 1000000) / 1000;
    }
  }

  // Joins 0 to `parts` pieces, so empty strings are common. The pieces mix indicators, words that
  // read as other types, blanks, breaks, controls and invalid UTF-8.
  std::string text(int parts) {
    static const char* const kParts[] = {"a",
                                         "b1",
                                         "01",
                                         "9",
                                         "10",
                                         "A",
                                         "_",
                                         "x y",
                                         " ",
                                         "  ",
                                         "\n",
                                         "\t",
                                         ":",
                                         ": ",
                                         "#",
                                         " #",
                                         "-",
                                         "- ",
                                         "?",
                                         "'",
                                         "\"",
                                         "\\",
                                         "true",
                                         "null",
                                         "~",
                                         "1e3",
                                         ".5",
                                         "0x1F",
                                         "2024-11-28",
                                         "10:30",
                                         "\xc3\xa9",
                                         "\xe2\x80\xa8",
                                         "\xf0\x9f\x98\x80",
                                         "\xff",
                                         "\xc3",
                                         "\x01",
                                         "\x7f",
                                         "\xef\xbb\xbf",
                                         "---",
                                         "...",
                                         "[",
                                         "{}",
                                         "&",
                                         "*",
                                         "!",
                                         "|",
                                         ">",
                                         "%",
                                         "@",
                                         "`",
                                         ",",
                                         "\r",
                                         "\xc2\x85"};
    std::string s;
    for (int i = pick(parts + 1); i > 0; --i) s += kParts[pick(std::size(kParts))];
    // About one string in fifty gets 1030 more characters, which pushes it past the 1024-character
    // implicit key limit.
    if (pick(50) == 0) s += std::string(1030, 'k');
    return s;
  }

  std::mt19937_64 rng_;
};

// ASSERT_EQ stops at the first mismatch, and the message names the document's index.
TEST(YamlWriter, RandomDocumentsMatchTheJSONRoundTrip) {
  Generator gen(14);
  for (int i = 0; i < 3000; ++i) {
    const Value v = gen.value(4);
    const Outcome want = before(v);
    ASSERT_EQ(now(v), want) << "document " << i;
  }
}

// Writes 5000 items through a Writer that fills `pending` and hands it to `os`. While writing,
// `pending` is expected to stay under 64 KiB plus 256 bytes; flush must empty it, and the streamed
// text must equal Emit of the same value.
TEST(YamlWriter, StreamsInPiecesAndChecksWithoutWriting) {
  List items;
  for (int i = 0; i < 5000; ++i)
    items.push_back(Value(Members{{"id", Value("item-" + std::to_string(i))},
                                  {"n", Value(i)},
                                  {"tags", Value(List{Value("a\nb"), Value(Members{})})}}));
  const Value doc(std::move(items));
  std::string pending;
  std::ostringstream os;
  Writer w(pending, os);
  value::WriteTo(w, doc);
  EXPECT_LT(pending.size(), 64u * 1024 + 256);  // handed on in pieces, not held
  w.flush();
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(os.str(), Emit(doc));
  EXPECT_FALSE(w.failed());

  // Expected checker results per input. A null alone sets nullDocument, but a null inside a list
  // does not. The failure names the first non-finite number in write order, -Inf here. 1002 levels
  // of lists is too deep.
  const struct {
    const char* name;
    Value in;
    std::string failure;
    bool tooDeep;
    bool nullDocument;
  } checks[] = {
      {"fine", doc, "", false, false},
      {"null", Value(), "", false, true},
      {"null in a list", Value(List{Value()}), "", false, false},
      {"not finite", Value(List{Value(-kInf), Value(kNaN)}), "json: unsupported value: -Inf", false, false},
      {"too deep", nested(1002, Value()), "exceeded max depth", true, false},
  };
  // A fresh Checker is used for each input, so no flag carries over between cases.
  for (const auto& c : checks) {
    Writer check = Writer::Checker();
    value::WriteTo(check, c.in);
    EXPECT_EQ(check.failure(), c.failure) << c.name;
    EXPECT_EQ(check.tooDeep(), c.tooDeep) << c.name;
    EXPECT_EQ(check.nullDocument(), c.nullDocument) << c.name;
  }
}

// Gives the shared branch test a factory that builds a Writer with or without a stream, and a
// callback that flushes it.
TEST(YamlWriter, BranchesWriteTheNextElementsAsTheWriterDoes) {
  value::ExpectBranchesWriteAsTheWriter({"yaml",
                                         [](std::string& out, std::ostream* stream) -> std::unique_ptr<value::Sink> {
                                           if (stream) return std::make_unique<Writer>(out, *stream);
                                           return std::make_unique<Writer>(out);
                                         },
                                         [](value::Sink& w) { static_cast<Writer&>(w).flush(); }});
}

// branch is expected to return nullptr with nothing open and inside a map, and non-null once the
// innermost open container is a sequence. The checker returns nullptr even inside a sequence.
TEST(YamlWriter, NoBranchOutsideASequenceOrOfTheChecker) {
  std::string out, text;
  Writer w(out);
  EXPECT_EQ(w.branch(text, true), nullptr);  // nothing open
  w.beginObject();
  EXPECT_EQ(w.branch(text, true), nullptr);  // a map
  w.key("k");
  w.beginArray();
  EXPECT_NE(w.branch(text, true), nullptr);
  Writer check = Writer::Checker();
  check.beginArray();
  EXPECT_EQ(check.branch(text, true), nullptr);
}

// Each pair is compared in both orders against the reference. The pair is then checked again with
// a two-byte "é" prefix on both sides: since the prefixes are equal, the result must match the
// unprefixed one while going through the decoded-rune path.
TEST(YamlWriter, KeyOrderTakesTheASCIIAndTheDecodedPathAlike) {
  // Each pair compares as before, and the same way behind a non-ASCII rune (the decoded path).
  const struct {
    const char* a;
    const char* b;
  } pairs[] = {{"a1", "a01"},     {"a9", "a10"},
               {"a_b", "ab"},     {"B", "a"},
               {"x10y", "x9z"},   {"a100", "a0100"},
               {"a", "ab"},       {"", "a"},
               {"1", "a"},        {"a0", "a00"},
               {"10", "9"},       {"a01b", "a1a"},
               {"z", "\xc3\xa9"}, {"\xc3\x80", "\xc3\xa9"},
               {"\xff", "\xfe"}};
  for (const auto& p : pairs) {
    const std::string a = p.a, b = p.b, ua = "\xc3\xa9" + a, ub = "\xc3\xa9" + b;
    EXPECT_EQ(keyLess(a, b), reference::keyLess(a, b)) << a << " " << b;
    EXPECT_EQ(keyLess(b, a), reference::keyLess(b, a)) << a << " " << b;
    EXPECT_EQ(keyLess(ua, ub), keyLess(a, b)) << a << " " << b;
    EXPECT_EQ(keyLess(ub, ua), keyLess(b, a)) << a << " " << b;
  }
}

}  // namespace
}  // namespace skyherd::yaml
