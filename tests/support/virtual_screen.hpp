#pragma once
// A terminal screen for tests, to tell what a program's output leaves on it: a grid of a given
// width and unbounded height. It prints characters (a wide one takes two cells, a combining one
// none) and wraps at the right margin as terminals do (a line that fills a row waits for the
// next character before it wraps); it takes carriage return, line feed (to the start of the next
// row, as a terminal's output processing makes it), the cursor movements CSI A, B, C and D, the
// erasures CSI K and CSI J, and ignores colours (CSI m). A resize reflows the lines, as most
// terminals do: each line, with the rows it wrapped onto, is wrapped again at the new width, and
// the cursor keeps its place in its line. Anything else is noted as not understood.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace skyherd::testing {

class VirtualScreen {
 public:
  explicit VirtualScreen(std::size_t columns) : columns_(columns) {}

  void write(std::string_view bytes);
  void resize(std::size_t columns);
  // The rows with their blanks at the end cut, without the empty rows at the bottom; one line
  // feed after each.
  std::string text() const;
  // The bytes and sequences it did not understand, in order.
  const std::vector<std::string>& notUnderstood() const { return notUnderstood_; }

 private:
  struct Cell {
    std::string text;       // empty: blank
    int width = 1;          // 2 for the first cell of a wide character
    bool wideTail = false;  // the second cell of a wide character
    bool padding = false;   // left blank because a wide character did not fit at the margin
  };
  struct Row {
    std::vector<Cell> cells;
    bool wrapped = false;  // the line goes on in the next row
  };

  Row& row(std::size_t r);
  void print(std::string_view text, int width);
  void newline();
  void controlSequence(std::string_view params, char final);
  void eraseRow(std::size_t from);

  std::size_t columns_;
  std::vector<Row> rows_;
  std::size_t row_ = 0;
  std::size_t col_ = 0;  // columns_ when a character filled the row and the wrap is pending
  std::vector<std::string> notUnderstood_;
};

}  // namespace skyherd::testing
