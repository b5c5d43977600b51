#pragma once
// The renderer over any parser with md4c's interface: the seam through which the tests and the
// fuzz target make calls that md4c itself does not (leaves of what was never entered, entries
// never left, missing details), so that the renderer is shown to hold whatever a parser calls.
#include <md4c.h>

#include <string>
#include <string_view>

#include "pkg/markdown/markdown.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::markdown {

// md_parse's signature.
using ParseFunction = int (*)(const MD_CHAR* text, MD_SIZE size, const MD_PARSER* parser, void* userdata);

// RenderWith() with `parse` in place of md4c's md_parse; the flags it is given are md4c's ones.
// The text it is given always ends in a line feed.
errors::Error RenderWithParser(std::string_view text, const Options& opts, ParseFunction parse, std::string& out);

// md4c's md_parse, from the system's library opened once.
errors::Error Md4cParser(ParseFunction& parse);

}  // namespace skyherd::markdown
