#pragma once
// Markdown rendered as text for a terminal: headings, paragraphs, lists, quotes, code, links and
// emphasis, word-wrapped with a margin of two blanks. Styles are ANSI escape sequences, written
// only when colour is on.
#include <string>
#include <string_view>

#include "platform/errors/error.hpp"

namespace skyherd::markdown {

struct Options {
  bool colour = false;
  int width = 200;  // columns of a line, margin included
};

// Colour is on unless NO_COLOR is set to a non-empty text, or TERM is unset, empty or "dumb".
bool ColourAllowed();

// Renders with colour as ColourAllowed says and lines of at most 200 columns.
errors::Error Render(std::string_view text, std::string& out);
errors::Error RenderWith(std::string_view text, const Options& opts, std::string& out);

}  // namespace skyherd::markdown
