/*
 * Keeps the screen as rows of cells that row() adds on demand, with the cursor at row_ and col_.
 * write splits the bytes into CSI sequences, carriage returns, line feeds and UTF-8 characters,
 * and hands them to controlSequence, newline and print. print marks a row it leaves at the margin
 * as wrapped; resize follows those marks to rebuild whole lines before laying them out at the new
 * width, and text renders the cells. col_ may equal columns_ after a row fills, so each path that
 * indexes cells with it clamps it or wraps first.
 */
#include "support/virtual_screen.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/term/screen.hpp"
#include "platform/utf8/utf8.hpp"

namespace skyherd::testing {

// Rows grow only downward, each with columns_ cells.
VirtualScreen::Row& VirtualScreen::row(std::size_t r) {
  while (rows_.size() <= r) rows_.push_back(Row{std::vector<Cell>(columns_), false});
  return rows_[r];
}

void VirtualScreen::write(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b) {
      std::size_t end = i + 1;
      if (end < bytes.size() && bytes[end] == '[') {
        ++end;
        while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3f) ++end;
        if (end < bytes.size() && bytes[end] >= 0x40 && bytes[end] <= 0x7e) {
          controlSequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
          i = end + 1;
          continue;
        }
      }
      // An escape without a complete CSI is noted with the byte after it, e.g. ESC 7 as two bytes;
      // an unfinished CSI at the end of the bytes is noted whole, as a sequence split over two
      // writes is not joined.
      notUnderstood_.emplace_back(bytes.substr(i, std::min(end + 1, bytes.size()) - i));
      i = std::min(end + 1, bytes.size());
      continue;
    }
    if (c == '\r') {
      col_ = 0;
      ++i;
      continue;
    }
    if (c == '\n') {
      newline();
      ++i;
      continue;
    }
    char32_t rune;
    std::size_t len = utf8::decodeRune(bytes, i, rune);
    // Other control bytes, DEL, an undecodable byte and C1 controls are noted, not printed.
    if (c < 0x20 || c == 0x7f || (rune == utf8::kReplacementChar && len == 1) || (rune >= 0x80 && rune <= 0x9f)) {
      notUnderstood_.emplace_back(bytes.substr(i, len));
    } else {
      print(bytes.substr(i, len), term::RuneWidth(rune));
    }
    i += len;
  }
}

void VirtualScreen::newline() {
  ++row_;
  col_ = 0;
  row(row_);
}

void VirtualScreen::print(std::string_view text, int width) {
  Row* r = &row(row_);
  if (width == 0) {  // joins the character before it
    std::size_t at = std::min(col_, columns_);
    while (at > 0 && r->cells[at - 1].wideTail) --at;
    if (at > 0) r->cells[at - 1].text += text;
    return;
  }
  // At a pending wrap (col_ == columns_) nothing is padded. E.g. 10 columns, col_ 9, width 2: cell
  // 9 becomes padding and the character starts the next row.
  if (col_ + static_cast<std::size_t>(width) > columns_) {
    for (std::size_t k = col_; k < columns_; ++k) r->cells[k] = Cell{"", 1, false, true};
    r->wrapped = true;
    newline();
    // newline may grow rows_ and move it, so the row is looked up again.
    r = &row(row_);
  }
  r->cells[col_] = Cell{std::string(text), width, false, false};
  if (width == 2) r->cells[col_ + 1] = Cell{"", 1, true, false};
  col_ += static_cast<std::size_t>(width);
}

void VirtualScreen::eraseRow(std::size_t from) {
  Row& r = row(row_);
  for (std::size_t k = from; k < columns_; ++k) r.cells[k] = Cell{};
  // The line ends here, so resize no longer joins this row with the next.
  r.wrapped = false;
}

void VirtualScreen::controlSequence(std::string_view params, char final) {
  const bool plain = params.empty() || params == "0";
  // Only the first number counts ("5;3" gives 5); 0 or none means 1.
  std::size_t n = params.empty() ? 1 : std::strtoul(std::string(params).c_str(), nullptr, 10);
  if (n == 0) n = 1;
  // E.g. 80 columns, col_ 80, CSI 2 D leaves col_ at 77.
  const std::size_t col = std::min(col_, columns_ - 1);  // a pending wrap ends with any of these
  switch (final) {
    case 'A':
      row_ = row_ >= n ? row_ - n : 0;
      col_ = col;
      return;
    case 'B':
      row_ += n;
      // There is no bottom margin: the rows moved onto are created.
      row(row_);
      col_ = col;
      return;
    case 'C':
      col_ = std::min(col + n, columns_ - 1);
      return;
    case 'D':
      col_ = col >= n ? col - n : 0;
      return;
    case 'K':
      // Only the erase-to-end form is handled; others are noted below.
      if (!plain) break;
      col_ = col;
      eraseRow(col);
      return;
    case 'J':
      if (!plain) break;
      col_ = col;
      eraseRow(col);
      // Rows below the cursor's are dropped.
      rows_.resize(row_ + 1);
      return;
    case 'm':
      return;
    default:
      break;
  }
  notUnderstood_.push_back("\x1b[" + std::string(params) + final);
}

void VirtualScreen::resize(std::size_t columns) {
  // The lines, each the cells of the rows it wrapped onto, and the cursor's place in its line.
  std::vector<std::vector<Cell>> lines;
  std::size_t cursorLine = 0, cursorAt = 0;
  // Tails and padding are rebuilt by the layout below, so only characters and blanks are carried.
  auto kept = [](const Cell& cell) { return !cell.wideTail && !cell.padding; };
  bool continued = false;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const Row& current = rows_[r];
    if (!continued) lines.emplace_back();
    auto& line = lines.back();
    std::size_t used = 0;  // a row that ends its line ends at its last character
    for (std::size_t k = 0; k < columns_; ++k)
      if (current.wrapped || !current.cells[k].text.empty() || current.cells[k].wideTail) used = k + 1;
    if (r == row_) {
      const std::size_t at = std::min(col_, columns_);
      cursorLine = lines.size() - 1;
      // Kept cells before the cursor plus blank columns past the row's end. E.g. a first row "ab"
      // with the cursor at column 5 gives 2 + 3 = 5.
      cursorAt = line.size() + (at > used ? at - used : 0);
      for (std::size_t k = 0; k < std::min(at, used); ++k) cursorAt += kept(current.cells[k]);
    }
    for (std::size_t k = 0; k < used; ++k)
      if (kept(current.cells[k])) line.push_back(current.cells[k]);
    continued = current.wrapped;
  }
  // Blanks are added so the cursor lands inside its line.
  if (!lines.empty() && lines[cursorLine].size() < cursorAt) lines[cursorLine].resize(cursorAt);

  columns_ = columns;
  rows_.clear();
  row_ = col_ = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    Row* r = &row(rows_.size());
    std::size_t col = 0;
    // k runs one past the end so a cursor at the end of its line is placed too.
    for (std::size_t k = 0; k <= lines[l].size(); ++k) {
      if (l == cursorLine && k == cursorAt) {
        row_ = rows_.size() - 1;
        col_ = col;
      }
      if (k == lines[l].size()) break;
      const Cell& cell = lines[l][k];
      // Wraps as print does, padding a wide character's missing room.
      if (col + static_cast<std::size_t>(cell.width) > columns_) {
        for (std::size_t c = col; c < columns_; ++c) r->cells[c] = Cell{"", 1, false, true};
        r->wrapped = true;
        r = &row(rows_.size());
        col = 0;
      }
      r->cells[col] = cell;
      if (cell.width == 2) r->cells[col + 1] = Cell{"", 1, true, false};
      col += static_cast<std::size_t>(cell.width);
    }
  }
}

std::string VirtualScreen::text() const {
  std::vector<std::string> lines;
  for (const Row& r : rows_) {
    std::string line;
    for (const Cell& cell : r.cells)
      if (!cell.wideTail) line += cell.text.empty() ? " " : cell.text;
    // On an all-blank row npos + 1 wraps to 0, erasing the whole row.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

}  // namespace skyherd::testing
