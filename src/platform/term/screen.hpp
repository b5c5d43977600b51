#pragma once
// What the widgets draw on a terminal: the columns a text takes, and a block of lines drawn
// again in place.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace skyherd::term {

// Columns a character takes on a terminal: none for combining marks and other characters of no
// width of their own, two for the wide ones (East Asian wide and fullwidth forms, most emoji),
// else one.
int RuneWidth(char32_t rune);

// Columns a text takes on a terminal: its characters' widths; colour sequences take none.
std::size_t TextWidth(std::string_view text);

// A block of lines that a widget keeps on the terminal and draws again in place. A redraw goes
// up to the block's first row, counted in screen rows at the terminal's width at that moment
// (a line wider than the terminal wraps onto several rows, wide characters take two columns and
// move to the next row whole; a terminal that was resized has wrapped the block again at its new
// width, the cursor keeping its place in its line), erases everything from there down and writes
// the new lines. The lines hold printable text and colour sequences only.
class Block {
 public:
  static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

  explicit Block(std::ostream& out) : out_(out) {}

  // Draws `lines` over the block at `columns` wide, the cursor left before the byte `cursor`
  // of the last line (at its end by default).
  void draw(std::vector<std::string> lines, std::size_t columns, std::size_t cursor = kEnd);
  // Writes `text` at the cursor, which is at the end of the last line.
  void append(std::string_view text);
  // Draws `lines` over the block and moves below it: the block stays as the answer.
  void finish(std::vector<std::string> lines, std::size_t columns);

 private:
  std::ostream& out_;
  std::vector<std::string> lines_;
  std::size_t cursor_ = 0;  // byte of the last line the cursor stands before
};

}  // namespace skyherd::term
