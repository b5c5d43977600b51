#pragma once
// Table rows kept compactly: the cells of all rows in one character buffer, with their ends.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace skyherd::context {

using Row = std::vector<std::string>;

class Rows {
 public:
  Rows() = default;
  Rows(std::initializer_list<Row> rows) {
    for (const auto& r : rows) add(r);
  }

  // Appends a cell holding one value (an id, a name, a number) to the row being made. The cell
  // is one line: a line feed in the value is kept as the escape fmt::Printable shows it as, so
  // that no value can start a line that reads as a row of its own.
  void addCell(std::string_view text) {
    if (!plainText(text)) return addValue(text);
    append(text);
    endCell(true);
  }
  // Appends a cell that lists values one per line (the tags of a project, the groups of a
  // cluster), each kept to its line as addCell keeps a value. No values: an empty cell.
  void addLines(std::span<const std::string> values);
  // Ends the row being made (a row may have no cells).
  void endRow() { rowEnds_.push_back(static_cast<std::uint32_t>(cells_.size())); }
  // Appends a whole row.
  void add(const Row& row) {
    for (const auto& c : row) addCell(c);
    endRow();
  }

  // Appends the rows of `other` (its ended rows).
  void append(const Rows& other);

  // Room for `bytes` more characters, `cells` more cells and `rows` more rows.
  void reserve(std::size_t bytes, std::size_t cells, std::size_t rows = 0) {
    text_.reserve(text_.size() + bytes);
    cells_.reserve(cells_.size() + cells);
    rowEnds_.reserve(rowEnds_.size() + rows);
  }

  // The number of ended rows; cells added after the last endRow() belong to none yet.
  std::size_t size() const { return rowEnds_.size(); }
  bool empty() const { return rowEnds_.empty(); }
  void clear() {
    text_.clear();
    cells_.clear();
    rowEnds_.clear();
  }

  // Number of cells of row `r`.
  std::size_t cellCount(std::size_t r) const { return rowEnds_[r] - firstCell(r); }
  // Cell `c` of row `r` as the table lays it out: a line feed in it ends one of the lines of
  // addLines, and a value's own line feeds are "\x0a"; empty past the row's last cell.
  std::string_view cell(std::size_t r, std::size_t c) const {
    if (c >= cellCount(r)) return {};
    const std::size_t i = firstCell(r) + c;
    const std::size_t begin = i == 0 ? 0 : cells_[i - 1] >> 1;
    return std::string_view(text_).substr(begin, (cells_[i] >> 1) - begin);
  }
  // Whether cell `c` of row `r` is one line of printable ASCII (tabs allowed): shown as it is,
  // one column per byte. Cells past the row's end are empty, hence plain.
  bool plain(std::size_t r, std::size_t c) const { return c >= cellCount(r) || (cells_[firstCell(r) + c] & 1) == 0; }
  // A copy of row `r`.
  Row row(std::size_t r) const;

  // Whether the text is one line of printable ASCII (bytes 0x20 to 0x7E and tabs).
  static bool plainText(std::string_view text);

 private:
  std::size_t firstCell(std::size_t r) const { return r == 0 ? 0 : rowEnds_[r - 1]; }
  void append(std::string_view text) {
    if (text.size() >= kMaxText - text_.size()) throw std::length_error("table text past 2 GB");
    text_.append(text);
  }
  // Appends a value, kept to one line.
  void appendOnOneLine(std::string_view text);
  // addCell of a value that is not plainText.
  void addValue(std::string_view text);
  // Ends the cell whose text was appended last; `plain`: that text is plainText.
  void endCell(bool plain) { cells_.push_back(static_cast<std::uint32_t>(text_.size() << 1) | (plain ? 0 : 1)); }

  // The cells' text stays below 2 GB, so that a cell takes four bytes (far more than any table
  // of the program holds: answers are much smaller).
  static constexpr std::size_t kMaxText = std::size_t{1} << 31;

  std::string text_;
  std::vector<std::uint32_t> cells_;    // per cell: its end in text_ << 1 | 1 when not plain
  std::vector<std::uint32_t> rowEnds_;  // per row: the index after its last cell in cells_
};

}  // namespace skyherd::context
