#pragma once
// Decoding of the bytes a terminal in raw mode sends for one key press.
#include <iosfwd>
#include <string>

namespace skyherd::term {

enum class KeyKind {
  Rune,  // a printable character; its UTF-8 bytes are in Key::text
  Enter,
  Backspace,
  Delete,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Interrupt,   // Ctrl-C
  EndOfInput,  // Ctrl-D, or the input stream ended
  Unknown,     // any other control key or escape sequence (already consumed)
};

struct Key {
  KeyKind kind = KeyKind::Unknown;
  std::string text;  // for Rune only
  bool operator==(const Key&) const = default;
};

// Reads the bytes of one key press from `in`.
Key ReadKey(std::istream& in);

}  // namespace skyherd::term
