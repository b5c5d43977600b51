#pragma once
// Reads the synopsis part of a usage line ("{--id | --provider --region --name} [--metrics]")
// into the flags that must be given, the optional ones, the positional arguments and the groups
// of alternative flag sets. Usage lines are the program's own, so a text outside the grammar is
// a programming error: the parser throws std::logic_error for it.
//
// Grammar: "--name" a required flag; "word" a required argument; "[--name]" an optional flag;
// "[word]" an optional argument; "[alt | alt]" a group of which at most one alternative may be
// used; "{alt | alt}" the same, and one must be used. An alternative is a run of flags, each
// "--name" (required within it) or "[--name]" (optional).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skyherd::cli {
class FlagSet;
}

namespace skyherd::synopsisparser {

struct Flag {
  std::string Name;  // without the leading "--"
  bool Required = false;
};

struct Argument {
  std::string Name;
  int Index = 0;  // position among the positional arguments
  bool Required = false;
};

struct MutuallyExclusive {
  bool AtLeastOne = false;
  std::vector<std::vector<Flag>> Flags;  // the alternatives

  // The alternatives of which at least one flag was given, in order.
  std::vector<std::vector<Flag>> ChangedGroup(const cli::FlagSet& flags) const;
  // "[id], [provider region name]"
  std::string String() const;
};

struct Synopsis {
  std::vector<Flag> Flags;  // outside any group
  std::vector<Argument> Arguments;
  std::vector<MutuallyExclusive> MutuallyExclusives;
};

class Parser {
 public:
  explicit Parser(std::string synopsis) : originalSynopsis_(std::move(synopsis)) {}

  // Whether every bracket and brace is closed by its own kind, properly nested. Call before Parse.
  bool IsValidPair() const;
  Synopsis Parse();

  // Positions of the first "[" or "{" and of its matching closer; (-1, -1) when never closed.
  static std::pair<long, long> ExtractPair(std::string_view text);
  // The first "--name" in the text: the position after it and the flag (required).
  static std::pair<std::size_t, Flag> ParseFlag(std::string_view text);
  // The first word in the text: the position after it and the argument (required, next index).
  std::pair<std::size_t, Argument> ParseArgument(std::string_view text) const;
  // The text between square brackets: an optional flag, argument or group.
  void ParseOptional(std::string_view inner);
  static MutuallyExclusive ParseMutuallyExclusive(std::string_view inner, bool atLeastOne);

  const Synopsis& Result() const { return synopsis_; }

 private:
  std::string originalSynopsis_;
  Synopsis synopsis_;
};

// Shorthand: a parser over the text.
inline Parser NewParser(std::string synopsis) { return Parser(std::move(synopsis)); }

}  // namespace skyherd::synopsisparser
