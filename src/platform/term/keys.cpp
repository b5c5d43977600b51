#include "platform/term/keys.hpp"

#include <istream>

#include "platform/fmt/printable.hpp"

namespace skyherd::term {

namespace {

constexpr int kEscape = 0x1b;
// Parameter bytes kept of a control sequence: more than any key sends.
constexpr size_t kMaxParams = 16;

Key kind(KeyKind k) { return Key{k, {}}; }

bool isControl(int c) { return (c >= 0 && c < 0x20) || c == 0x7f; }
bool isFinal(int c) { return c >= 0x40 && c <= 0x7e; }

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

// The rest of a CSI sequence, after ESC [.
Key readControlSequence(std::istream& in) {
  std::string params;
  bool tooLong = false;
  for (;;) {
    int c = in.peek();
    if (c == EOF) {
      in.get();
      return kind(KeyKind::EndOfInput);
    }
    if (isFinal(c)) {
      in.get();
      return tooLong ? kind(KeyKind::Unknown) : fromFinal(static_cast<char>(c), params);
    }
    if (c < 0x20 || c > 0x3f) return kind(KeyKind::Unknown);  // not a sequence byte: left for the next key
    in.get();
    if (params.size() == kMaxParams) tooLong = true;
    if (!tooLong) params.push_back(static_cast<char>(c));  // parameter and intermediate bytes
  }
}

// Number of continuation bytes after a UTF-8 lead byte, or -1 for a byte that cannot lead.
int continuationCount(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 1;
  if (lead >= 0xe0 && lead <= 0xef) return 2;
  if (lead >= 0xf0 && lead <= 0xf4) return 3;
  return -1;
}

// A character from its lead byte on; text only when the terminal would show it as it is.
Key readRune(std::istream& in, unsigned char lead) {
  int n = continuationCount(lead);
  if (n < 0) return kind(KeyKind::Unknown);
  std::string text(1, static_cast<char>(lead));
  for (int i = 0; i < n; ++i) {
    int c = in.peek();
    if (c == EOF || (c & 0xc0) != 0x80) return kind(KeyKind::Unknown);  // broken sequence
    text.push_back(static_cast<char>(in.get()));
  }
  size_t len = 0;
  if (fmt::EscapedAt(text, 0, len) || len != text.size()) return kind(KeyKind::Unknown);
  return Key{KeyKind::Rune, text};
}

// What follows ESC: a CSI or SS3 sequence, or a key pressed with Alt (ESC and the key), which
// is consumed whole. A control byte after ESC is a key of its own.
Key readEscape(std::istream& in) {
  int c = in.peek();
  if (c == EOF || (isControl(c) && c != 0x7f)) return kind(KeyKind::Unknown);
  in.get();
  if (c == '[') return readControlSequence(in);
  if (c == 'O') {
    int final = in.peek();
    if (final == EOF) {
      in.get();
      return kind(KeyKind::EndOfInput);
    }
    if (!isFinal(final)) return kind(KeyKind::Unknown);
    return fromFinal(static_cast<char>(in.get()), "");
  }
  if (c >= 0x80) readRune(in, static_cast<unsigned char>(c));
  return kind(KeyKind::Unknown);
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
    case 0x01:
      return kind(KeyKind::Home);
    case 0x05:
      return kind(KeyKind::End);
    case 0x0b:
      return kind(KeyKind::KillToEnd);
    case 0x15:
      return kind(KeyKind::KillToStart);
    case 0x17:
      return kind(KeyKind::KillWord);
    case kEscape:
      return readEscape(in);
    default:
      break;
  }
  if (c < 0x20) return kind(KeyKind::Unknown);
  if (c < 0x80) return Key{KeyKind::Rune, std::string(1, static_cast<char>(c))};
  return readRune(in, static_cast<unsigned char>(c));
}

}  // namespace skyherd::term
