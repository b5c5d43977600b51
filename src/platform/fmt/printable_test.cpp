#include "platform/fmt/printable.hpp"

#include <gtest/gtest.h>

namespace skyherd::fmt {
namespace {

TEST(Printable, ControlsBecomeVisibleEscapes) {
  const struct {
    std::string in, want;
  } cases[] = {
      {"plain text, tab\tand\nline", "plain text, tab\tand\\x0aline"},
      {"separators \xe2\x80\xa8line \xe2\x80\xa9paragraph", "separators \\u2028line \\u2029paragraph"},
      {"red \x1b[31mX\x1b[0m", "red \\x1b[31mX\\x1b[0m"},
      {"title \x1b]0;owned\x07", "title \\x1b]0;owned\\x07"},
      {"cr\rback\bdel\x7f nul", std::string("cr\\x0dback\\x08del\\x7f nul")},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"c1 csi \xc2\x9b"
       "31m next \xc2\x85",
       "c1 csi \\u009b31m next \\u0085"},
      {"8-bit csi \x9b"
       "31m, bad \xff",
       "8-bit csi \\x9b31m, bad \\xff"},
      {"evil\xe2\x80\xae"
       "txt.exe \xe2\x81\xa6x\xe2\x81\xa9",
       "evil\\u202etxt.exe \\u2066x\\u2069"},
      {"marks \xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "marks \\u200e\\u200f\\u061c"},
      {"kept: é ü 日本 ✓ \xef\xbf\xbd", "kept: é ü 日本 ✓ \xef\xbf\xbd"},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.in), c.want) << c.in;
}

// A whole message keeps its own line breaks; everything else is escaped as in a quoted value.
TEST(Printable, LineFeedsKeptOnlyWhenAsked) {
  const std::string text = "first\nsecond\r\n\xe2\x80\xa8\x1b";
  EXPECT_EQ(Printable(text, LineFeeds::Keep), "first\nsecond\\x0d\n\\u2028\\x1b");
  EXPECT_EQ(Printable(text), "first\\x0asecond\\x0d\\x0a\\u2028\\x1b");
  EXPECT_EQ(PrintableCut(text, 7, LineFeeds::Keep), "first\ns... (18 bytes in all)");
  // A value kept on one line inside a text of several lines shows as Printable shows the value.
  std::string oneLine = "kept\n";
  AppendOnOneLine(oneLine, text);
  EXPECT_EQ(oneLine, "kept\nfirst\\x0asecond\r\\x0a\xe2\x80\xa8\x1b");
  EXPECT_EQ(Printable(oneLine.substr(5), LineFeeds::Keep), Printable(text));
}

TEST(Printable, LongTextIsCutAtACharacterAndNamesItsSize) {
  const struct {
    std::string in;
    std::size_t limit;
    std::string want;
  } cases[] = {
      {"short", 10, "short"},
      {"exactly10!", 10, "exactly10!"},
      {"0123456789abc", 10, "0123456789... (13 bytes in all)"},
      {"12345678é9", 9, "12345678... (11 bytes in all)"},
      {"\x1b\x1b\x1b\x1b", 2, "\\x1b\\x1b... (4 bytes in all)"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableCut(c.in, c.limit), c.want) << c.in;
}

}  // namespace
}  // namespace skyherd::fmt
