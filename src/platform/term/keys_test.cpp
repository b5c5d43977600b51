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
      // Unknown sequences are consumed whole, so the next key decodes cleanly.
      {"\x1b[15~y", {key(KeyKind::Unknown), rune("y")}},
      {"\x1bz", {key(KeyKind::Unknown), rune("z")}},
      {"\t", {key(KeyKind::Unknown)}},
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
      {"\x1b[", {key(KeyKind::EndOfInput)}},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.bytes);
    for (size_t i = 0; i < c.keys.size(); ++i) {
      Key k = ReadKey(in);
      EXPECT_EQ(k.kind, c.keys[i].kind) << "bytes " << ::testing::PrintToString(c.bytes) << " key " << i;
      EXPECT_EQ(k.text, c.keys[i].text) << "bytes " << ::testing::PrintToString(c.bytes) << " key " << i;
    }
  }
}

}  // namespace
}  // namespace skyherd::term
