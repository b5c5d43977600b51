#include "platform/term/screen.hpp"

#include <algorithm>
#include <iterator>
#include <ostream>

#include "platform/utf8/utf8.hpp"

namespace skyherd::term {

namespace {

struct Range {
  char32_t first, last;
};

// Characters of no width: combining marks, zero-width spaces and joiners, variation selectors.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036f}, {0x0483, 0x0489}, {0x0591, 0x05bd}, {0x0610, 0x061a}, {0x064b, 0x065f},
    {0x0e31, 0x0e31}, {0x0e34, 0x0e3a}, {0x0e47, 0x0e4e}, {0x1160, 0x11ff}, {0x1ab0, 0x1aff},
    {0x1dc0, 0x1dff}, {0x200b, 0x200f}, {0x20d0, 0x20ff}, {0xfe00, 0xfe0f}, {0xfe20, 0xfe2f},
    {0xfeff, 0xfeff}, {0xe0100, 0xe01ef},
};

// Wide characters: East Asian wide and fullwidth forms and the emoji shown wide.
constexpr Range kWide[] = {
    {0x1100, 0x115f},   {0x231a, 0x231b},   {0x2329, 0x232a},   {0x23e9, 0x23ec},   {0x23f0, 0x23f0},
    {0x23f3, 0x23f3},   {0x25fd, 0x25fe},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267f, 0x267f},
    {0x2693, 0x2693},   {0x26a1, 0x26a1},   {0x26aa, 0x26ab},   {0x26bd, 0x26be},   {0x26c4, 0x26c5},
    {0x26ce, 0x26ce},   {0x26d4, 0x26d4},   {0x26ea, 0x26ea},   {0x26f2, 0x26f3},   {0x26f5, 0x26f5},
    {0x26fa, 0x26fa},   {0x26fd, 0x26fd},   {0x2705, 0x2705},   {0x270a, 0x270b},   {0x2728, 0x2728},
    {0x274c, 0x274c},   {0x274e, 0x274e},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27b0, 0x27b0},   {0x27bf, 0x27bf},   {0x2b1b, 0x2b1c},   {0x2b50, 0x2b50},   {0x2b55, 0x2b55},
    {0x2e80, 0x303e},   {0x3041, 0x33ff},   {0x3400, 0x4dbf},   {0x4e00, 0x9fff},   {0xa000, 0xa4cf},
    {0xa960, 0xa97f},   {0xac00, 0xd7a3},   {0xf900, 0xfaff},   {0xfe10, 0xfe19},   {0xfe30, 0xfe6f},
    {0xff00, 0xff60},   {0xffe0, 0xffe6},   {0x16fe0, 0x16fe4}, {0x17000, 0x18aff}, {0x1b000, 0x1b2ff},
    {0x1f004, 0x1f004}, {0x1f0cf, 0x1f0cf}, {0x1f18e, 0x1f18e}, {0x1f191, 0x1f19a}, {0x1f200, 0x1f202},
    {0x1f210, 0x1f23b}, {0x1f240, 0x1f248}, {0x1f250, 0x1f251}, {0x1f260, 0x1f265}, {0x1f300, 0x1f320},
    {0x1f32d, 0x1f335}, {0x1f337, 0x1f37c}, {0x1f37e, 0x1f393}, {0x1f3a0, 0x1f3ca}, {0x1f3cf, 0x1f3d3},
    {0x1f3e0, 0x1f3f0}, {0x1f3f4, 0x1f3f4}, {0x1f3f8, 0x1f43e}, {0x1f440, 0x1f440}, {0x1f442, 0x1f4fc},
    {0x1f4ff, 0x1f53d}, {0x1f54b, 0x1f54e}, {0x1f550, 0x1f567}, {0x1f57a, 0x1f57a}, {0x1f595, 0x1f596},
    {0x1f5a4, 0x1f5a4}, {0x1f5fb, 0x1f64f}, {0x1f680, 0x1f6c5}, {0x1f6cc, 0x1f6cc}, {0x1f6d0, 0x1f6d2},
    {0x1f6d5, 0x1f6d7}, {0x1f6dc, 0x1f6df}, {0x1f6eb, 0x1f6ec}, {0x1f6f4, 0x1f6fc}, {0x1f7e0, 0x1f7eb},
    {0x1f7f0, 0x1f7f0}, {0x1f90c, 0x1f93a}, {0x1f93c, 0x1f945}, {0x1f947, 0x1f9ff}, {0x1fa70, 0x1faff},
    {0x20000, 0x2fffd}, {0x30000, 0x3fffd},
};

template <std::size_t N>
bool within(const Range (&table)[N], char32_t r) {
  auto it = std::upper_bound(std::begin(table), std::end(table), r,
                             [](char32_t v, const Range& range) { return v < range.first; });
  return it != std::begin(table) && r <= std::prev(it)->last;
}

// Where a character of a line lands: a row of the line and a column, which equals the width when
// a character filled the row and the wrap waits for the next one.
struct Place {
  std::size_t row = 0;
  std::size_t col = 0;
};

// The character at text[i]: its length in bytes in `len`, and its columns (none for a colour
// sequence, which counts as one character).
std::size_t characterAt(std::string_view text, std::size_t i, std::size_t& len) {
  if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
    len = 2;
    while (i + len < text.size() && !(text[i + len] >= 0x40 && text[i + len] <= 0x7e)) ++len;
    len = std::min(len + 1, text.size() - i);
    return 0;
  }
  char32_t rune;
  len = utf8::decodeRune(text, i, rune);
  return static_cast<std::size_t>(RuneWidth(rune));
}

// Walks the characters of `line` before byte `end` at `columns` wide, and gives where the cursor
// stands before byte `end`: on the next row when the character there does not fit.
Place placeOf(std::string_view line, std::size_t end, std::size_t columns) {
  Place p;
  for (std::size_t i = 0, len = 0; i < line.size() && i <= end; i += len) {
    const std::size_t width = characterAt(line, i, len);
    if (width > 0 && p.col + width > columns) {
      p.row += 1;
      p.col = 0;
    }
    if (i == end) break;
    p.col += width;
  }
  return p;
}

}  // namespace

int RuneWidth(char32_t rune) {
  if (rune < 0x300) return 1;
  if (within(kZeroWidth, rune)) return 0;
  return within(kWide, rune) ? 2 : 1;
}

std::size_t TextWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t i = 0, len = 0; i < text.size(); i += len) width += characterAt(text, i, len);
  return width;
}

void Block::draw(std::vector<std::string> lines, std::size_t columns, std::size_t cursor) {
  columns = std::max<std::size_t>(columns, 1);
  std::size_t up = 0;  // rows from the cursor up to the block's first row
  for (std::size_t i = 0; i + 1 < lines_.size(); ++i) up += placeOf(lines_[i], lines_[i].size(), columns).row + 1;
  if (!lines_.empty()) up += placeOf(lines_.back(), cursor_, columns).row;

  std::string o = "\r";
  if (up > 0) o += "\x1b[" + std::to_string(up) + "A";
  o += "\x1b[J";
  for (std::size_t i = 0; i < lines.size(); ++i) (o += i ? "\n" : "") += lines[i];
  lines_ = std::move(lines);
  if (lines_.empty()) lines_.emplace_back();
  const std::string& last = lines_.back();
  cursor_ = std::min(cursor, last.size());
  if (cursor_ < last.size()) {
    const Place end = placeOf(last, last.size(), columns), at = placeOf(last, cursor_, columns);
    if (end.row > at.row) o += "\x1b[" + std::to_string(end.row - at.row) + "A";
    o += "\r";
    if (at.col > 0) o += "\x1b[" + std::to_string(at.col) + "C";
  }
  out_ << o;
  out_.flush();
}

void Block::append(std::string_view text) {
  lines_.back() += text;
  cursor_ = lines_.back().size();
  out_ << text;
  out_.flush();
}

void Block::finish(std::vector<std::string> lines, std::size_t columns) {
  draw(std::move(lines), columns);
  out_ << "\n";
  out_.flush();
  lines_.clear();
  cursor_ = 0;
}

}  // namespace skyherd::term
