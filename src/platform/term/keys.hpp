#pragma once
// Decoding of the bytes a terminal in raw mode sends for one key press.
#include <iosfwd>
#include <string>

namespace skyherd::term {

enum class KeyKind {
  Rune,  // a printable character; its UTF-8 bytes are in Key::text
  Enter,
  Backspace,  // Backspace or Ctrl-H
  Delete,
  Up,
  Down,
  Left,
  Right,
  Home,         // Home or Ctrl-A
  End,          // End or Ctrl-E
  KillToStart,  // Ctrl-U: erase from the start of the line to the cursor
  KillToEnd,    // Ctrl-K: erase from the cursor to the end of the line
  KillWord,     // Ctrl-W: erase the word before the cursor
  Interrupt,    // Ctrl-C
  EndOfInput,   // Ctrl-D, or the input stream ended
  // Any other control key, key pressed with Alt, or escape sequence: consumed whole, so that
  // none of its bytes is taken for text.
  Unknown,
};

struct Key {
  KeyKind kind = KeyKind::Unknown;
  std::string text;  // for Rune only
  bool operator==(const Key&) const = default;
};

// Reads the bytes of one key press from `in`. A control byte never belongs to the key before
// it: inside an escape sequence it ends the sequence (an unknown key) and is read as a key of
// its own, so Ctrl-C always interrupts. A character that would steer the terminal or reorder
// what it shows (C1 controls, bidirectional formatting, bytes that are not UTF-8) is no text.
Key ReadKey(std::istream& in);

}  // namespace skyherd::term
