// The fast reader's block scans against their byte-by-byte forms, with the bytes that end a
// run, escapes and multi-byte characters placed across the 8-, 16- and 64-byte borders.
#include "platform/json/reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace skyherd::json {
namespace {

using namespace reader_detail;

// Printable filler that never ends a run: every byte from a blank to '~' but the quote and the
// backslash, so that a word scan that flags a neighbour of '"', '\\' or 0x20 shows.
std::string filler(std::size_t n) {
  std::string s;
  for (char c = ' '; s.size() < n; c = c == '~' ? ' ' : static_cast<char>(c + 1))
    if (c != '"' && c != '\\') s += c;
  return s;
}

TEST(PlainRun, EveryFormStopsAtTheFirstByteThatEndsARun) {
  const std::string enders[] = {"\"", "\\", std::string(1, '\0'), "\x1f", "\x7f\x80", "\xff", ""};
  for (const std::string& ender : enders) {
    for (std::size_t at = 0; at <= 40; ++at) {
      const std::string text = filler(at) + ender + filler(24);
      const char* b = text.data();
      const char* e = b + text.size();
      const std::size_t want = ender.empty() ? text.size() : at + (ender == "\x7f\x80" ? 1 : 0);
      const std::string where =
          "ender " + std::to_string(static_cast<unsigned char>(ender[0])) + " at " + std::to_string(at);
      EXPECT_EQ(plainRunBytes(b, e) - b, static_cast<std::ptrdiff_t>(want)) << where;
      EXPECT_EQ(plainRunWords(b, e) - b, static_cast<std::ptrdiff_t>(want)) << where;
#if defined(__SSE2__)
      EXPECT_EQ(plainRunSse2(b, e) - b, static_cast<std::ptrdiff_t>(want)) << where;
#endif
      EXPECT_EQ(plainRun(b, e) - b, static_cast<std::ptrdiff_t>(want)) << where;
    }
  }
}

TEST(ReadString, EscapesAndCharactersAcrossBlockBorders) {
  const struct {
    const char* text;  // as it stands between the quotes
    const char* want;
  } pieces[] = {
      {R"(\")", "\""},           {R"(\\)", "\\"},          {R"(\/\b\f\n\r\t)", "/\b\f\n\r\t"},
      {R"(\u00e9\u20AC)", "é€"}, {R"(\ud83d\ude00)", "😀"}, {"é😀", "é😀"},
      {R"(a\"\\b)", "a\"\\b"},
  };
  for (const auto& piece : pieces) {
    for (std::size_t at = 0; at <= 34; ++at) {
      const std::string head = filler(at);
      const std::string text = "\"" + head + piece.text + "xyz\" ";
      const char* p = text.data() + 1;
      std::string scratch;
      std::string_view got;
      ASSERT_TRUE(readString(p, text.data() + text.size(), scratch, got)) << text;
      EXPECT_EQ(got, head + piece.want + "xyz") << text;
      EXPECT_EQ(p, text.data() + text.size() - 1) << text;
      // Without a backslash the value is the text itself, not a copy.
      if (std::string_view(piece.text).find('\\') == std::string_view::npos) {
        EXPECT_EQ(got.data(), text.data() + 1) << text;
      }
    }
  }
}

TEST(ReadString, RefusesBadBytesAndEscapesAcrossBlockBorders) {
  const std::string bad[] = {
      "\x01",          // a raw control character
      "\x7f\xff",      // not UTF-8
      "\xc3",          // a sequence cut short
      "\xed\xa0\x80",  // a surrogate written out
      "\xc0\xaf",      // an overlong form
      R"(\ud800x)",    // a high surrogate alone
      R"(\udc00)",     // a low surrogate first
      R"(\u12G4)",    R"(\x)",
  };
  for (const std::string& b : bad) {
    for (std::size_t at = 0; at <= 34; ++at) {
      for (const std::string& before : {std::string(), std::string("\\n")}) {
        const std::string text = "\"" + before + filler(at) + b + "xyz\"";
        const char* p = text.data() + 1;
        std::string scratch;
        std::string_view got;
        EXPECT_FALSE(readString(p, text.data() + text.size(), scratch, got)) << text;
      }
    }
  }
  for (std::size_t n = 0; n <= 34; ++n) {  // no closing quote
    const std::string text = "\"" + filler(n);
    const char* p = text.data() + 1;
    std::string scratch;
    std::string_view got;
    EXPECT_FALSE(readString(p, text.data() + text.size(), scratch, got)) << text;
  }
}

TEST(ReadNumber, IntegersReadAsTheNearestDouble) {
  std::string nines, digits;
  for (int n = 1; n <= 20; ++n) {
    nines += '9';
    digits += static_cast<char>('0' + n % 10);
    for (const std::string& text : {nines, "-" + nines, digits, "-" + digits, "1" + std::string(n - 1, '0')}) {
      const char* p = text.data();
      double d = 0;
      ASSERT_TRUE(readNumber(p, text.data() + text.size(), d)) << text;
      EXPECT_EQ(d, std::strtod(text.c_str(), nullptr)) << text;
      EXPECT_EQ(p, text.data() + text.size()) << text;
    }
  }
  for (const char* zero : {"0", "-0"}) {
    const char* p = zero;
    double d = 1;
    ASSERT_TRUE(readNumber(p, zero + std::strlen(zero), d));
    EXPECT_FALSE(std::signbit(d)) << zero;
  }
}

TEST(CountObjects, CountsTheObjectsOfOneArrayWhateverItsStringsHold) {
  // Elements, and how many of them are objects; each is tried after strings of every length so
  // that its quotes, backslashes and brackets fall on each side of the block borders.
  const struct {
    const char* elements;
    std::size_t objects;
  } cases[] = {
      {"", 0},
      {R"({})", 1},
      {R"({"a":"}{]["},{"b":1})", 2},
      {R"({"a":"\"}"},"\\",{"c":"\\\"{"})", 2},
      {R"([{},{}],{"d":{"e":[{}]}},"{",1,null)", 1},
      {R"("]","}",{"x":"\\\\"},{})", 2},
  };
  for (const auto& c : cases) {
    for (std::size_t pad = 0; pad <= 140; ++pad) {
      std::string text = "\"" + filler(pad) + "\"";
      if (*c.elements) text += std::string(",") + c.elements;
      text += "],{}]";  // the array ends before the last object
      const char* b = text.data();
      const char* e = b + text.size();
      EXPECT_EQ(countObjectsPlain(b, e), c.objects) << text;
#if defined(__SSE2__)
      EXPECT_EQ(countObjectsSse2(b, e), c.objects) << text;
#endif
    }
  }
}

// Splits the array whose text starts at p (after its '[') in stretches cut at `cuts`, as a long
// array is split on several threads.
Split splitInStretches(const char* start, const char*& p, const char* end, std::vector<std::size_t> cuts,
                       std::vector<std::string_view>& items) {
  Split r = splitFirst(p, end, items);
  if (r != Split::More) return r;
  ArrayJoin join{p};
  const char* from = p;
  cuts.push_back(static_cast<std::size_t>(end - start));
  for (std::size_t cut : cuts) {
    const char* to = std::max(from, start + cut);
    if ((r = join.take(readStretch(from, to, escapedAt(start, from)), items, p)) != Split::More) return r;
    from = to;
  }
  return Split::More;
}

TEST(SplitArray, StretchesReadApartGiveTheSameElements) {
  // Strings with brackets, commas, quotes and backslashes long enough to cross the block borders.
  const std::string pad = filler(70);
  const std::string texts[] = {
      R"([ {"a":")" + pad + R"(],}{\"\\"} , [1,[2,{"b":[]}]],"x\\\",]", -1.5e3 ,true,null,{} ,"\\\\)" + pad +
          R"("],{"after":[1,2]})",
      R"([[],[[]],{"c":{"d":{"e":")" + pad + pad + R"("}}},")" + pad + R"(\"",0])",
      R"([")" + std::string(130, '\\') + R"(",{"k":"\\\"}"},"]"])",
      "[\n\t{}\r\n]",
      "[7]",
      "[]",
  };
  for (const std::string& text : texts) {
    const char* start = text.data() + 1;
    const char* end = text.data() + text.size();
    std::vector<std::string_view> want;
    const char* wantEnd = start;
    ASSERT_TRUE(splitArray(wantEnd, end, want)) << text;
    const std::size_t n = text.size() - 1;
    for (std::size_t first = 0; first <= n; ++first)
      for (std::size_t second = first; second <= n; second += first % 5 == 0 ? 1 : 61) {
        std::vector<std::string_view> items;
        const char* p = start;
        const Split r = splitInStretches(start, p, end, {first, second}, items);
        const std::string where =
            text.substr(0, 40) + " cut at " + std::to_string(first) + "," + std::to_string(second);
        ASSERT_EQ(r, Split::Ended) << where;
        EXPECT_EQ(items, want) << where;
        EXPECT_EQ(p, wantEnd) << where;
      }
  }
}

TEST(SplitArray, StretchesRefuseWhatIsNotAnArray) {
  for (const std::string text : {"[1,,2]", "[1,2,]", "[{},{}}", "[{},[1,2]", "[{\"a\":\"]\"", "[1,\xEF\xBB\xBF 2]"}) {
    const char* start = text.data() + 1;
    const char* end = text.data() + text.size();
    for (std::size_t cut = 0; cut <= text.size() - 1; ++cut) {
      std::vector<std::string_view> items;
      const char* p = start;
      EXPECT_NE(splitInStretches(start, p, end, {cut}, items), Split::Ended) << text << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace skyherd::json
