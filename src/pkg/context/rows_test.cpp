/*
 * Exercises Rows only through its public calls: each test builds rows with addCell, addLines, add
 * and endRow, then reads them back through row, cell, cellCount and plain and compares them to
 * what was added. The cases cover empty cells and empty rows, cells left after the last endRow,
 * the escaping of line feeds and the plain flag it gives, appending one Rows to another, and the
 * word-at-a-time scan of plainText.
 */
#include "pkg/context/rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace skyherd::context {
namespace {

TEST(Rows, CellsComeBackAsAdded) {
  Rows rows;
  rows.addCell("a");
  rows.addCell("");
  rows.addLines(std::vector<std::string>{"two", "lines", ""});
  rows.endRow();
  rows.endRow();  // a row without cells
  rows.add({"", "", "x"});
  // size() counts only ended rows, so this cell shows up only after the endRow further down, as
  // row 3.
  rows.addCell("unfinished");  // belongs to no row until endRow

  ASSERT_EQ(rows.size(), 3u);
  // The empty last value of addLines leaves a trailing line feed, because the three values are
  // joined by two line feeds.
  EXPECT_EQ(rows.row(0), (Row{"a", "", "two\nlines\n"}));
  EXPECT_EQ(rows.row(1), Row{});
  EXPECT_EQ(rows.row(2), (Row{"", "", "x"}));
  EXPECT_EQ(rows.cellCount(1), 0u);
  EXPECT_EQ(rows.cell(0, 3), "");  // past the row's end
  EXPECT_EQ(rows.cell(1, 0), "");
  EXPECT_TRUE(rows.plain(0, 0));
  EXPECT_TRUE(rows.plain(0, 1));
  // A cell from addLines with more than one value holds line feeds, so it is never plain.
  EXPECT_FALSE(rows.plain(0, 2));
  // Row 1 has no cells, so any column, here 5, reads as an empty plain cell.
  EXPECT_TRUE(rows.plain(1, 5));

  rows.endRow();
  EXPECT_EQ(rows.row(3), Row{"unfinished"});
  // After clear the next row is row 0 again, with text and cell offsets starting from nothing.
  rows.clear();
  EXPECT_TRUE(rows.empty());
  rows.add({"b"});
  EXPECT_EQ(rows.row(0), Row{"b"});
}

TEST(Rows, AValueKeepsToOneLineAndListedValuesToTheirLines) {
  const struct {
    const char* name;
    std::vector<std::string> values;
    bool listed;  // addLines, else addCell of the one value
    std::string cell;
    bool plain;
  } cases[] = {
      {"a value with a line feed", {"t1\nt9"}, false, "t1\\x0at9", true},
      {"line feeds only", {"\n\n"}, false, "\\x0a\\x0a", true},
      {"and other characters", {"é\n\x1b"}, false, "é\\x0a\x1b", false},
      {"values listed", {"a", "b\nc", ""}, true, "a\nb\\x0ac\n", false},
      {"one value listed", {"x\n"}, true, "x\\x0a", true},
      {"none listed", {}, true, "", true},
  };
  // Each value goes in as the second cell after a plain one, so its offsets start past text
  // already stored. The escape "\x0a" is printable, so a value whose only unusual bytes are line
  // feeds, such as "t1\nt9", turns plain, while é or ESC keep it not plain.
  for (const auto& c : cases) {
    Rows rows;
    rows.addCell("before");
    if (c.listed)
      rows.addLines(c.values);
    else
      rows.addCell(c.values.front());
    rows.endRow();
    EXPECT_EQ(rows.cell(0, 1), c.cell) << c.name;
    EXPECT_EQ(rows.plain(0, 1), c.plain) << c.name;
    EXPECT_EQ(rows.cell(0, 0), "before") << c.name;
  }
}

// Every row's cells with their plain flags.
std::vector<std::vector<std::pair<std::string, bool>>> cellsOf(const Rows& rows) {
  // Rows has no equality, so the tests compare this copy instead; it reads only ended rows, so an
  // unfinished cell never shows.
  std::vector<std::vector<std::pair<std::string, bool>>> out(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows.cellCount(r); ++c) out[r].emplace_back(rows.cell(r, c), rows.plain(r, c));
  return out;
}

TEST(Rows, AppendKeepsCellsFlagsAndRowBoundaries) {
  const std::vector<Row> none;
  const std::vector<Row> some = {{"a", "two\nlines"}, {}, {"", "é", ""}};
  const std::vector<Row> more = {{}, {"\x1b[31m", "x"}, {""}, {}};
  const std::vector<Row> blank = {Row{}};      // one row without cells
  const std::vector<Row> empties = {Row{""}};  // one row of an empty cell
  const struct {
    std::vector<Row> head, tail;
    Row unfinished;  // cells of the appended rows after their last row: not appended
  } cases[] = {
      {none, none, {}},   {some, none, {}},        {none, some, {}},
      {some, more, {}},   {more, some, {"loose"}}, {none, none, {"loose"}},
      {blank, blank, {}}, {empties, blank, {""}},  {blank, empties, {}},
  };
  for (const auto& c : cases) {
    Rows head, tail, want;
    for (const Row& r : c.head) {
      head.add(r);
      want.add(r);
    }
    for (const Row& r : c.tail) {
      tail.add(r);
      want.add(r);
    }
    // These cells follow the tail's last ended row. append copies text only up to the end of that
    // row's last cell, so they are left out, as `want` expects.
    for (const auto& cell : c.unfinished) tail.addCell(cell);
    head.append(tail);
    EXPECT_EQ(cellsOf(head), cellsOf(want)) << c.head.size() << "+" << c.tail.size();
    // Rows added afterwards follow on.
    head.add({"after", "\t"});
    // Appending the same tail again checks that its cell ends are shifted by the head's now longer
    // text, and its row ends by the head's cell count.
    head.append(tail);
    want.add({"after", "\t"});
    for (const Row& r : c.tail) want.add(r);
    EXPECT_EQ(cellsOf(head), cellsOf(want)) << c.head.size() << "+" << c.tail.size();
  }
}

TEST(Rows, PlainTextIsOneLineOfPrintableASCII) {
  // Forty bytes make five whole words of eight with no tail, and the tab sends its word to the
  // byte-by-byte check.
  const std::string longPlain = "abcdefghijklmnopqrstuvwxyz ~!\t0123456789";
  const struct {
    std::string text;
    bool plain;
  } cases[] = {
      {"", true},
      {"abc", true},
      {longPlain, true},
      {"\t\t\t\t\t\t\t\t\t", true},
      {"line\nend", false},
      {longPlain + "\n", false},
      {"\x7f", false},
      {longPlain + "\x7f", false},
      {"\x1f" + longPlain, false},
      {"abcdefg\x1b", false},   // in a word of eight
      {"abcdefgh\x1b", false},  // in the tail
      {"Zürich station", false},
      {"abcdefgh\xff"
       "abcdefgh",
       false},
      {"abcdefgh\x80"
       "abcdefgh",
       false},
      {std::string("abcd\0efgh", 9), false},
  };
  // The nine tabs take the byte-by-byte path in the first word yet stay plain. \x1b at index 7 or
  // index 8 is caught in a word or in the tail. \xff and \x80 sit in the second of two words.
  for (const auto& c : cases) EXPECT_EQ(Rows::plainText(c.text), c.plain) << c.text;
  // Every position of an unusual byte in a longer text.
  for (std::size_t i = 0; i < longPlain.size(); ++i)
    for (char bad : {'\n', '\x01', '\x7f', '\x80', '\xc3'}) {
      // The index lands in every word of longPlain. 0x80 and 0xC3 have their high bit set, and
      // 0x7F is one past the printable range.
      std::string text = longPlain;
      text[i] = bad;
      EXPECT_FALSE(Rows::plainText(text)) << i << " " << int(bad);
    }
}

}  // namespace
}  // namespace skyherd::context
