/*
 * Tests Emit and keyLess by comparing exact output text. Each scalar table pairs an input with the
 * text Emit must give, minus the document's final line end. The cases cover when a string stays
 * plain, gets single or double quotes, or becomes a literal block, plus how numbers are spelled
 * and how nesting, empty collections and over-long keys are laid out.
 */
#include "platform/yaml/emitter.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace skyherd::yaml {
namespace {

using value::List;
using value::Members;
using value::Value;

// Strings that would read back as null, bool, number or timestamp get double quotes. A "T" time
// without a zone stays plain because isTimestamp requires a zone after "T". "12345678901.5e" stays
// plain because isFloat needs digits after "e".
TEST(YamlEmit, StringsQuotedOnlyWhereNeeded) {
  const struct {
    const char* in;
    const char* want;
  } cases[] = {
      {"plain text", "plain text"},
      {"", "\"\""},
      {"true", "\"true\""},
      {"yes", "\"yes\""},
      {"Off", "\"Off\""},
      {"null", "\"null\""},
      {"~", "\"~\""},
      {"123", "\"123\""},
      {"+1", "\"+1\""},
      {"0x1F", "\"0x1F\""},
      {"1e5", "\"1e5\""},
      {".5", "\".5\""},
      {"1_000", "\"1_000\""},
      {"10:30", "\"10:30\""},
      {"2024-11-28", "\"2024-11-28\""},
      {"2024-11-28T10:00:00Z", "\"2024-11-28T10:00:00Z\""},
      {"2024-11-28T10:00:00", "2024-11-28T10:00:00"},
      {"1.2.3", "1.2.3"},
      {"a: b", "'a: b'"},
      {"key:", "'key:'"},
      {"http://h:1/p", "http://h:1/p"},
      {"- x", "'- x'"},
      {"-x", "-x"},
      {"-", "'-'"},
      {"---", "'---'"},
      {"#c", "'#c'"},
      {"x #c", "'x #c'"},
      {"x#c", "x#c"},
      {"[x]", "'[x]'"},
      {"*x", "'*x'"},
      {"@x", "'@x'"},
      {"a,b", "a,b"},
      {"? x", "'? x'"},
      {"?x", "?x"},
      {" lead", "' lead'"},
      {"trail ", "'trail '"},
      {"it's", "it's"},
      {"'q", "'''q'"},
      {"\"q", "'\"q'"},
      {"tab\there", "\"tab\\there\""},
      {"caf\u00e9", "caf\u00e9"},
      {"\U0001F600", "\"\\U0001F600\""},
      // Escapes that every reader takes as the characters (yaml-cpp reads \N and \_ as bytes).
      {"next\u0085line", "\"next\\x85line\""},
      {"\u00a0", "\u00a0"},
      {"\u00a0\x01", "\"\u00a0\\x01\""},
      {"\u2028\u2029\x1b\x7f", "\"\\L\\P\\e\\x7F\""},
      {"<<", "<<"},
      {"12345678901.5e", "12345678901.5e"},  // long digit runs read without overflow
      {"99999999999999999999999:1", "\"99999999999999999999999:1\""},
      // Literal blocks alone in the document are indented as under a key at the left margin,
      // so that no line of theirs reads as the document's own ("---", blanks, line ends).
      {"y\n", "|\n  y"},
      {"a\nb", "|-\n  a\n  b"},
      {"  x\n", "|2\n    x"},
      {"\n\nz", "|2-\n\n\n  z"},
      {"---\nq", "|-\n  ---\n  q"},
      {"x\n\n", "|+\n  x\n"},
  };
  // For "\n\nz", the leading line end adds the indicator "2" and the missing trailing line end
  // adds "-". For "x\n\n", two trailing line ends select "+".
  for (const auto& c : cases) EXPECT_EQ(Emit(Value(c.in)), std::string(c.want) + "\n") << c.in;
}

// Whole doubles within the int64 or uint64 range print through appendInteger. 1e20 exceeds both
// the 9.2e18 and 1.8e19 bounds, so it falls to FormatFloat as "1e+20". 12345678.5 is not whole and
// gets the general form.
TEST(YamlEmit, Numbers) {
  const struct {
    double in;
    const char* want;
  } cases[] = {{2, "2"},        {-3, "-3"},      {0.0, "0"},
               {-0.0, "-0"},    {0.5, "0.5"},    {1e20, "1e+20"},
               {1e21, "1e+21"}, {1e-7, "1e-07"}, {12345678.5, "1.23456785e+07"}};
  for (const auto& c : cases) EXPECT_EQ(Emit(Value(c.in)), std::string(c.want) + "\n") << c.in;
}

// Keys come out in keyLess order, not insertion order. "n" is double-quoted because it reads back
// as a bool. A sequence under a key starts at the key's own indentation, and a map inside an item
// continues on the dash's line.
TEST(YamlEmit, BlockLayout) {
  Value doc(Members{
      {"f", Value(List{Value(List{Value(1.0), Value(2.0)}), Value(List{})})},
      {"a", Value(Members{{"e", Value(Members{})},
                          {"b", Value(List{Value(1.0), Value(Members{{"d", Value(List{})}, {"c", Value(2.0)}})})},
                          {"m", Value("x\ny")},
                          {"n", Value()}})},
      {"lines", Value(List{Value("x\n"), Value("\n\n")})},
  });
  EXPECT_EQ(Emit(doc),
            "a:\n"
            "  b:\n"
            "  - 1\n"
            "  - c: 2\n"
            "    d: []\n"
            "  e: {}\n"
            "  m: |-\n"
            "    x\n"
            "    y\n"
            "  \"n\": null\n"
            "f:\n"
            "- - 1\n"
            "  - 2\n"
            "- []\n"
            "lines:\n"
            "- |\n"
            "  x\n"
            "- |2+\n"
            "\n"
            "\n");
  EXPECT_EQ(Emit(Value()), "null\n");
  EXPECT_EQ(Emit(Value(List{})), "[]\n");
  // A key cannot be a literal block, so a key with a line end is double-quoted.
  EXPECT_EQ(Emit(Value(Members{{"multi\nline", Value(true)}})), "\"multi\\nline\": true\n");
}

// In this ordering, "_" sorts before letters and "B" before "a" by code point. "a_b" precedes "a1"
// because "_" has no digits and counts as 0 against 1. "a1" and "a01" both count as 1, so the
// shorter run wins.
TEST(YamlEmit, KeyOrder) {
  std::vector<std::string> keys{"b", "ab", "a10", "a9", "a_b", "a", "B", "_x", "a01", "a1"};
  std::stable_sort(keys.begin(), keys.end(), keyLess);
  EXPECT_EQ(keys, (std::vector<std::string>{"_x", "B", "a", "a_b", "a1", "a01", "a9", "a10", "ab", "b"}));
}

// Once a key's scalar passes 1024 characters, it is written after "? ", and ":" starts the next
// line at the frame's indentation.
TEST(YamlEmit, QuotedLinesAndLongKeysKeepTheLayout) {
  const std::string longKey(1100, 'k');
  const struct {
    const char* name;
    Value doc;
    std::string want;
  } cases[] = {
      {"double-quoted text with a line end", Value(Members{{"a", Value("x \n")}, {"b", Value(1.0)}}),
       "a: \"x \\n\"\nb: 1\n"},
      {"in a list", Value(List{Value("\x01\n"), Value(2.0)}), "- \"\\x01\\n\"\n- 2\n"},
      {"alone", Value("tab\t\n "), "\"tab\\t\\n \"\n"},
      {"long key", Value(Members{{longKey, Value(Members{{"x", Value(1.0)}})}, {"z", Value(2.0)}}),
       "? " + longKey + "\n:\n  x: 1\nz: 2\n"},
      {"long key, scalar value", Value(Members{{longKey, Value("v")}}), "? " + longKey + "\n: v\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Emit(c.doc), c.want) << c.name;
  // Thirty and forty nines both saturate at the int64 maximum, so their digit counts (31 and 41)
  // decide the order.
  std::vector<std::string> keys{"a" + std::string(40, '9'), "a" + std::string(30, '9'), "a2"};
  std::stable_sort(keys.begin(), keys.end(), keyLess);
  EXPECT_EQ(keys, (std::vector<std::string>{"a2", "a" + std::string(30, '9'), "a" + std::string(40, '9')}));
}

}  // namespace
}  // namespace skyherd::yaml
