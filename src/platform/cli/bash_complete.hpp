#pragma once
// Bash completion done in the program: the command line read as bash and readline read it, and
// the entries that go back into COMPREPLY, each quoted so that the shell reads exactly the
// candidate after what readline keeps of the word. The bash script hands over the line up to the
// cursor and what it knows of readline's state, and puts the answer in place as it is.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/flags.hpp"

namespace skyherd::cli {

// Bash's COMP_WORDBREAKS as it starts: the characters after which readline begins the word it
// completes.
inline constexpr std::string_view kBashWordBreaks = " \t\n\"'@><=;|&(:";

// A text split into words as the shell reads them: blanks outside quotes end a word, quotes and
// backslashes are removed, $'...' is decoded.
struct BashWords {
  std::vector<std::string> values;  // the last one is the word the text ends in ("" after a blank)
  std::string raw;                  // that last word as written
  std::string quote;                // the quote left open at the end: "", "'", "\"" or "$'"
  std::size_t afterQuote = 0;       // bytes of `raw` after that quote
  // The last word holds nothing that the shell expands or treats specially outside quotes ($, `,
  // ;, *, ~ and the like): its value is the text.
  bool plain = true;
};
BashWords SplitBashWords(std::string_view text);

// Where the part of `line` that readline replaces on completion begins: after the quote left
// open, else after the last word-break character that is not quoted ("@" and "$" stay in it).
std::size_t ReadlineWordStart(std::string_view line, std::string_view wordBreaks = kBashWordBreaks);

struct BashRequest {
  std::string line;                 // the command line up to the cursor, the program's name first
  std::optional<std::string> text;  // what readline replaces, when readline said so itself
  std::string wordBreaks{kBashWordBreaks};
  int type = '\t';  // COMP_TYPE: '\t', '?' (list), '%' (menu), '*' (insert all), '!' and '@' (show all)
  int columns = 80;
};

struct BashReply {
  // Words: COMPREPLY is `words`. Files: bash lists the files ending in ".<ext>" for each
  // extension words[1..] and the folders that begin with words[0]; Dirs: the folders only.
  enum class Kind { Words, Files, Dirs } kind = Kind::Words;
  std::vector<std::string> options;  // for compopt -o: nospace, nosort, filenames, default
  std::vector<std::string> words;
};

// The candidates for the words after the program's name (the last one is being completed), as
// the hidden completion command finds them.
using CompletionSource = std::function<Completions(const std::vector<std::string>&)>;

BashReply CompleteBashLine(const BashRequest& request, const CompletionSource& source);

// The reply as the script reads it, one line each: the kind ("words", "files" or "dirs") with the
// options after it, then the words. No word holds a line feed.
std::string FormatBashReply(const BashReply& reply);

}  // namespace skyherd::cli
