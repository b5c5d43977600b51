#include "platform/term/keys.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace skyherd::term {
namespace {

Key rune(std::string s) { return Key{KeyKind::Rune, std::move(s)}; }
Key key(KeyKind k) { return Key{k, {}}; }

TEST(ReadKey, DecodesOneKeyPerCall) {
  struct Case {
    std::string bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"a", {rune("a")}},
      {" ", {rune(" ")}},
      {"\r", {key(KeyKind::Enter)}},
      {"\n", {key(KeyKind::Enter)}},
      {"\x7f", {key(KeyKind::Backspace)}},
      {"\x08", {key(KeyKind::Backspace)}},
      {"\x03", {key(KeyKind::Interrupt)}},
      {"\x04", {key(KeyKind::EndOfInput)}},
      {"", {key(KeyKind::EndOfInput)}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {key(KeyKind::Up), key(KeyKind::Down), key(KeyKind::Right), key(KeyKind::Left)}},
      {"\x1bOA\x1bOB", {key(KeyKind::Up), key(KeyKind::Down)}},
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~", {key(KeyKind::Home), key(KeyKind::End), key(KeyKind::Home), key(KeyKind::End)}},
      {"\x1b[3~", {key(KeyKind::Delete)}},
      {"\x1b[1;5Cx", {key(KeyKind::Right), rune("x")}},  // a modified arrow still moves
      // Line editing: Ctrl-A, Ctrl-E, Ctrl-K, Ctrl-U, Ctrl-W.
      {"\x01\x05\x0b\x15\x17",
       {key(KeyKind::Home), key(KeyKind::End), key(KeyKind::KillToEnd), key(KeyKind::KillToStart),
        key(KeyKind::KillWord)}},
      // Unknown sequences and keys pressed with Alt are consumed whole, so none of their bytes
      // becomes text and the next key decodes cleanly.
      {"\x1b[15~y", {key(KeyKind::Unknown), rune("y")}},
      {"\x1bzy", {key(KeyKind::Unknown), rune("y")}},
      {"\x1b\xc3\xa9y", {key(KeyKind::Unknown), rune("y")}},
      {"\x1b\x7fy", {key(KeyKind::Unknown), rune("y")}},
      {"\x1b[" + std::string(100, '1') + "~y", {key(KeyKind::Unknown), rune("y")}},
      {"\t\x02\x1c", {key(KeyKind::Unknown), key(KeyKind::Unknown), key(KeyKind::Unknown)}},
      // A control byte is a key of its own, even in the middle of a sequence.
      {"\x1b\x03", {key(KeyKind::Unknown), key(KeyKind::Interrupt)}},
      {"\x1b[1;\x03", {key(KeyKind::Unknown), key(KeyKind::Interrupt)}},
      {"\x1bO\r", {key(KeyKind::Unknown), key(KeyKind::Enter)}},
      {"\x1b\x1b[A", {key(KeyKind::Unknown), key(KeyKind::Up)}},
      // UTF-8: two, three and four bytes.
      {"\xc3\xa9", {rune("\xc3\xa9")}},
      {"\xe2\x82\xac", {rune("\xe2\x82\xac")}},
      {"\xf0\x9f\x90\x91", {rune("\xf0\x9f\x90\x91")}},
      // Broken sequences: a stray continuation byte, a lead byte followed by ASCII.
      {"\x80"
       "a",
       {key(KeyKind::Unknown), rune("a")}},
      {"\xc3"
       "a",
       {key(KeyKind::Unknown), rune("a")}},
      // Characters that would steer the terminal or reorder the line: a C1 control, a
      // bidirectional override, an overlong form, a surrogate.
      {"\xc2\x9by", {key(KeyKind::Unknown), rune("y")}},
      {"\xe2\x80\xaey", {key(KeyKind::Unknown), rune("y")}},
      {"\xe0\x80\xaey", {key(KeyKind::Unknown), rune("y")}},
      {"\xed\xa0\x80y", {key(KeyKind::Unknown), rune("y")}},
      {"\x1b[", {key(KeyKind::EndOfInput)}},
      {"\x1bO", {key(KeyKind::EndOfInput)}},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.bytes);
    for (size_t i = 0; i < c.keys.size(); ++i) {
      Key k = ReadKey(in);
      EXPECT_EQ(k.kind, c.keys[i].kind) << "bytes " << ::testing::PrintToString(c.bytes) << " key " << i;
      EXPECT_EQ(k.text, c.keys[i].text) << "bytes " << ::testing::PrintToString(c.bytes) << " key " << i;
    }
    EXPECT_EQ(ReadKey(in).kind, KeyKind::EndOfInput) << "bytes left of " << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace skyherd::term
