#pragma once
// Compile-time text building for the message catalogue: a text literal usable as a template
// argument, joining of literals, and filling of a one-placeholder template. The results live in
// static constant storage, so the catalogue costs nothing at start-up.
#include <array>
#include <cstddef>
#include <string_view>

namespace skyherd::messages::detail {

// A text literal that can be passed as a template argument.
template <std::size_t N>
struct Literal {
  char chars[N]{};
  consteval Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
  }
  static constexpr std::size_t size = N - 1;
  constexpr std::string_view view() const { return {chars, size}; }
};

template <Literal... Parts>
struct Joined {
  static constexpr auto chars = [] {
    std::array<char, (Parts.size + ... + 0)> out{};
    std::size_t at = 0;
    for (std::string_view part : {Parts.view()...})
      for (char c : part) out[at++] = c;
    return out;
  }();
};

// The parts one after the other.
template <Literal... Parts>
inline constexpr std::string_view Join{Joined<Parts...>::chars.data(), Joined<Parts...>::chars.size()};

// Position of the single "%v" or "%s" of a template; a template with no placeholder or with
// a second directive does not compile.
consteval std::size_t PlaceholderAt(std::string_view tmpl) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i + 1 < tmpl.size(); ++i) {
    if (tmpl[i] != '%') continue;
    if (found != std::string_view::npos || (tmpl[i + 1] != 'v' && tmpl[i + 1] != 's'))
      throw "a filled template takes exactly one %v or %s";
    found = i;
  }
  if (found == std::string_view::npos) throw "a filled template takes exactly one %v or %s";
  return found;
}

template <Literal Template, Literal Operand>
struct Filled {
  static constexpr std::size_t at = PlaceholderAt(Template.view());
  static constexpr auto chars = [] {
    std::array<char, Template.size - 2 + Operand.size> out{};
    std::size_t n = 0;
    for (char c : Template.view().substr(0, at)) out[n++] = c;
    for (char c : Operand.view()) out[n++] = c;
    for (char c : Template.view().substr(at + 2)) out[n++] = c;
    return out;
  }();
};

// The template with the operand in place of its placeholder, as a formatted text would read.
// The operand is not scanned again: its own directives stay for the text's user to fill.
template <Literal Template, Literal Operand>
inline constexpr std::string_view Fill{Filled<Template, Operand>::chars.data(),
                                       Filled<Template, Operand>::chars.size()};

}  // namespace skyherd::messages::detail
