#include "platform/term/keys.hpp"

#include <istream>

namespace skyherd::term {

namespace {

constexpr int kEsc = 0x1b;

Key kind(KeyKind k) { return Key{k, {}}; }

// Final byte of a CSI sequence (ESC [ params final) or an SS3 sequence (ESC O final).
Key fromFinal(char final, const std::string& params) {
  switch (final) {
    case 'A':
      return kind(KeyKind::Up);
    case 'B':
      return kind(KeyKind::Down);
    case 'C':
      return kind(KeyKind::Right);
    case 'D':
      return kind(KeyKind::Left);
    case 'H':
      return kind(KeyKind::Home);
    case 'F':
      return kind(KeyKind::End);
    case '~':
      if (params == "1" || params == "7") return kind(KeyKind::Home);
      if (params == "4" || params == "8") return kind(KeyKind::End);
      if (params == "3") return kind(KeyKind::Delete);
      return kind(KeyKind::Unknown);
    default:
      return kind(KeyKind::Unknown);
  }
}

Key readEscape(std::istream& in) {
  int intro = in.peek();
  if (intro != '[' && intro != 'O') return kind(KeyKind::Unknown);
  in.get();
  if (intro == 'O') {
    int c = in.get();
    return c == EOF ? kind(KeyKind::EndOfInput) : fromFinal(static_cast<char>(c), "");
  }
  std::string params;
  for (;;) {
    int c = in.get();
    if (c == EOF) return kind(KeyKind::EndOfInput);
    if (c >= 0x40 && c <= 0x7e) return fromFinal(static_cast<char>(c), params);
    params.push_back(static_cast<char>(c));  // parameter and intermediate bytes
  }
}

// Number of continuation bytes after a UTF-8 lead byte, or -1 for a byte that cannot lead.
int continuationCount(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 1;
  if (lead >= 0xe0 && lead <= 0xef) return 2;
  if (lead >= 0xf0 && lead <= 0xf4) return 3;
  return -1;
}

Key readRune(std::istream& in, unsigned char lead) {
  int n = continuationCount(lead);
  if (n < 0) return kind(KeyKind::Unknown);
  std::string text(1, static_cast<char>(lead));
  for (int i = 0; i < n; ++i) {
    int c = in.peek();
    if (c == EOF || (c & 0xc0) != 0x80) return kind(KeyKind::Unknown);  // broken sequence
    text.push_back(static_cast<char>(in.get()));
  }
  return Key{KeyKind::Rune, text};
}

}  // namespace

Key ReadKey(std::istream& in) {
  int c = in.get();
  switch (c) {
    case EOF:
    case 0x04:
      return kind(KeyKind::EndOfInput);
    case 0x03:
      return kind(KeyKind::Interrupt);
    case '\r':
    case '\n':
      return kind(KeyKind::Enter);
    case 0x7f:
    case 0x08:
      return kind(KeyKind::Backspace);
    case kEsc:
      return readEscape(in);
    default:
      break;
  }
  if (c < 0x20) return kind(KeyKind::Unknown);
  if (c < 0x80) return Key{KeyKind::Rune, std::string(1, static_cast<char>(c))};
  return readRune(in, static_cast<unsigned char>(c));
}

}  // namespace skyherd::term
