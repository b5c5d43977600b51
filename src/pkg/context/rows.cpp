#include "pkg/context/rows.hpp"

#include <cstring>

#include "platform/fmt/printable.hpp"

namespace skyherd::context {

namespace {

bool plainByte(unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; }

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Whether one of the eight bytes of `w` is below 0x20 or above 0x7E (tabs among them).
bool unusualByte(std::uint64_t w) {
  const std::uint64_t below = (w - kOnes * 0x20) & ~w;          // high bit set: byte below 0x20 (or above 0x7F)
  const std::uint64_t above = (w + kOnes * (0x7F - 0x7E)) | w;  // high bit set: byte above 0x7E
  return ((below | above) & kHighs) != 0;
}

}  // namespace

bool Rows::plainText(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  // Eight bytes at a time; a word with a tab or anything unusual is looked at byte by byte.
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (!unusualByte(w)) continue;
    for (int k = 0; k < 8; ++k)
      if (!plainByte(static_cast<unsigned char>(p[k]))) return false;
  }
  for (; n > 0; ++p, --n)
    if (!plainByte(static_cast<unsigned char>(*p))) return false;
  return true;
}

void Rows::appendOnOneLine(std::string_view text) {
  if (text.find('\n') == std::string_view::npos) return append(text);
  std::string line;
  fmt::AppendOnOneLine(line, text);
  append(line);
}

void Rows::addValue(std::string_view text) {
  const std::size_t begin = text_.size();
  appendOnOneLine(text);
  // Only a value whose line feeds were escaped may have become plain.
  endCell(text_.size() - begin != text.size() && plainText(std::string_view(text_).substr(begin)));
}

void Rows::addLines(std::span<const std::string> values) {
  const std::size_t begin = text_.size();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) append("\n");
    appendOnOneLine(values[i]);
  }
  endCell(plainText(std::string_view(text_).substr(begin)));
}

void Rows::append(const Rows& other) {
  const std::size_t cells = other.rowEnds_.empty() ? 0 : other.rowEnds_.back();
  const std::size_t bytes = cells == 0 ? 0 : other.cells_[cells - 1] >> 1;
  if (bytes >= kMaxText - text_.size()) throw std::length_error("table text past 2 GB");
  const auto textBase = static_cast<std::uint32_t>(text_.size() << 1);
  const auto cellBase = static_cast<std::uint32_t>(cells_.size());
  text_.append(other.text_, 0, bytes);
  for (std::size_t i = 0; i < cells; ++i) cells_.push_back(other.cells_[i] + textBase);
  for (const std::uint32_t end : other.rowEnds_) rowEnds_.push_back(end + cellBase);
}

Row Rows::row(std::size_t r) const {
  Row out;
  out.reserve(cellCount(r));
  for (std::size_t c = 0; c < cellCount(r); ++c) out.emplace_back(cell(r, c));
  return out;
}

}  // namespace skyherd::context
