// Key bytes as a terminal would send them, typed at the key widgets: the decoder takes at least
// one byte per key and gives text only of characters a terminal shows as they are; the text and
// password inputs and the two choices write no control to the terminal but line ends and their
// own cursor, erase and colour sequences, and a text answer holds only such characters too.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fmt/printable.hpp"
#include "platform/term/keys.hpp"
#include "platform/term/widgets.hpp"

namespace {

using namespace skyherd;

// Whether every character of `text` is shown as it is.
bool shownAsIs(std::string_view text) {
  for (std::size_t i = 0, len = 0; i < text.size(); i += len)
    if (fmt::EscapedAt(text, i, len)) return false;
  return true;
}

// Whether the controls in `out` are line ends and the widgets' own sequences, all else shown as
// it is.
bool onlyOwnControls(std::string_view out) {
  for (std::size_t i = 0, len = 1; i < out.size(); i += len) {
    len = 1;
    if (out[i] == '\r' || out[i] == '\n') continue;
    if (out.substr(i, 2) == "\x1b[") {
      len = 2;
      while (i + len < out.size() && (std::isdigit(static_cast<unsigned char>(out[i + len])) || out[i + len] == ';'))
        ++len;
      if (i + len >= out.size() || std::string_view("ACDJKm").find(out[i + len]) == std::string_view::npos)
        return false;
      ++len;
      continue;
    }
    if (fmt::EscapedAt(out, i, len)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream in(bytes);
    for (std::size_t keys = 0;; ++keys) {
      if (keys > size + 1) std::abort();  // a key that took no byte
      term::Key k = term::ReadKey(in);
      if (k.kind == term::KeyKind::EndOfInput && in.eof()) break;
      if (k.kind == term::KeyKind::Rune && (k.text.empty() || !shownAsIs(k.text))) std::abort();
    }
  }
  const term::Choice choice{"Pick:", {"red", "green \xe6\x9d\xb1", "a\x1b]0;title\x07", std::string(100, 'w')}, 2};
  for (int widget = 0; widget < 4; ++widget) {
    std::istringstream in(bytes);
    std::ostringstream out;
    term::Console console{&in, &out, true, -1, 20};
    std::string answer;
    std::size_t one = 0;
    std::vector<std::size_t> many;
    errors::Error e;
    if (widget < 2)
      e = term::ReadText(console, {"Name:", "dflt", widget == 1, nullptr}, answer);
    else if (widget == 2)
      e = term::SelectOne(console, choice, one);
    else
      e = term::SelectMany(console, choice, many);
    if (!onlyOwnControls(out.str())) std::abort();
    if (!e && !shownAsIs(answer)) std::abort();
  }
  return 0;
}
