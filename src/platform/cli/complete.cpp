// The hidden completion commands: shell scripts call the program back with the words typed so
// far and print the candidates it answers.
#include <charconv>
#include <ostream>

#include "platform/cli/bash_complete.hpp"

#include "platform/cli/command.hpp"

namespace skyherd::cli {
namespace {

// rfind from position 0 can only match at the start; an empty prefix always matches.
bool startsWith(std::string_view s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// The flag whose value is being completed, when the word before it names one that takes a value.
Flag* pendingFlag(FlagSet& flags, std::vector<std::string>& args) {
  if (args.empty()) return nullptr;
  const std::string& last = args.back();
  // A word with '=' carries its own value, a word without a leading '-' is an argument, and "--"
  // ends the flags; none of these leaves a value pending.
  if (last.find('=') != std::string::npos || !startsWith(last, "-") || last == "--") return nullptr;
  // Only an exact two-character word such as "-o" is read as a shorthand, so a cluster such as
  // "-yf" never yields a pending flag.
  Flag* f = startsWith(last, "--") ? flags.Lookup(std::string_view(last).substr(2))
            : last.size() == 2     ? flags.ShorthandLookup(std::string_view(last).substr(1))
                                   : nullptr;
  // A flag with an implied value, such as a bool, takes no separate value word, so the partial
  // word is not its value.
  if (!f || !f->NoOptDefVal.empty()) return nullptr;
  // The flag word is dropped so that the Parse that follows does not fail with "flag needs an
  // argument".
  args.pop_back();
  return f;
}

void addFlagNames(const FlagSet& flags, std::string_view prefix, std::vector<std::string>& out) {
  for (Flag* f : flags.Sorted()) {
    // Slice and map flags can be given again, so they are still offered after being set; any other
    // flag is left out once Changed.
    bool repeatable = f->value->Type().find("Slice") != std::string::npos || f->value->Type() == "stringToString";
    if (f->Hidden || (f->Changed && !repeatable)) continue;
    // Each candidate is the name, a tab and the usage text; Complete removes the description later
    // when it is not wanted.
    if (startsWith("--" + f->Name, prefix)) out.push_back("--" + f->Name + "\t" + f->Usage);
    if (!f->Shorthand.empty() && startsWith("-" + f->Shorthand, prefix))
      out.push_back("-" + f->Shorthand + "\t" + f->Usage);
  }
}

int numberIn(std::string_view text, int fallback, int lo, int hi) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits in [lo, hi]: "12x" or "300" with hi 255 gives the fallback.
  return ec == std::errc() && end == text.data() + text.size() && value >= lo && value <= hi ? value : fallback;
}

// The bash script's request: its arguments as kCompleteBashCmd names them. A request that does
// not have that form is answered with nothing.
std::string bashAnswer(Command& self, const cli::Args& args) {
  // Exactly six arguments are expected; any other count gives an empty reply.
  if (args.size() != 6) return FormatBashReply({});
  BashRequest request;
  const bool withDescriptions = args[0] == "1";
  // Out-of-range or malformed text falls back to the tab character's code.
  request.type = numberIn(args[1], '\t', 0, 255);
  request.columns = numberIn(args[2], 80, 0, 100000);
  // The first character of the word-break argument is dropped; an empty argument leaves the
  // request's default.
  if (!args[3].empty()) request.wordBreaks = args[3].substr(1);
  // The current text is taken only from an argument starting with '+', with the '+' removed;
  // otherwise it keeps its default.
  if (startsWith(args[4], "+")) request.text = args[4].substr(1);
  request.line = args[5];
  // Completion always starts from the root, so the line is resolved from the top of the tree
  // whichever command received the request.
  Command& root = self.Root();
  return FormatBashReply(CompleteBashLine(
      request, [&](const std::vector<std::string>& words) { return root.Complete(words, withDescriptions); }));
}

}  // namespace

// Sub-command names (before the first argument), then the fixed or computed argument values.
Completions Command::argumentCompletions(const cli::Args& args, std::string_view toComplete) {
  Completions result{{}, ShellCompDirective::Default};
  // Sub-command names are offered only while no positional argument has been typed.
  if (args.empty())
    for (const auto& c : Commands())
      if ((c->IsAvailableCommand() || c.get() == helpCommand_) && startsWith(c->Name(), toComplete)) {
        result.candidates.push_back(c->Name() + "\t" + c->Short);
        result.directive = ShellCompDirective::NoFileComp;
      }
  // When ValidArgs is set, ValidArgsFunction is never called. The fixed values are offered only
  // for the first argument, so a later position gets no candidates and keeps the Default
  // directive.
  if (!ValidArgs.empty()) {
    if (args.empty())
      for (const auto& v : ValidArgs)
        if (startsWith(v, toComplete)) result.candidates.push_back(v);
    if (!result.candidates.empty()) result.directive = ShellCompDirective::NoFileComp;
  } else if (ValidArgsFunction) {
    auto more = ValidArgsFunction(*this, args, toComplete);
    result.candidates.insert(result.candidates.end(), more.candidates.begin(), more.candidates.end());
    // The function's directive replaces any set while listing sub-command names.
    result.directive = more.directive;
  }
  return result;
}

Completions Command::Complete(const std::vector<std::string>& words, bool withDescriptions) {
  std::string toComplete = words.empty() ? "" : words.back();
  // The last word is the one being completed, and the others are the typed words. An empty list
  // leaves both empty.
  std::vector<std::string> typed(words.begin(), words.end() - (words.empty() ? 0 : 1));
  Completions result{{}, ShellCompDirective::Default};
  auto found = Root().Find(typed);
  Command& cmd = *found.cmd;
  std::vector<std::string> args = found.args;
  // Help and version flags are added first, so they can be offered and so that parsing accepts
  // them.
  cmd.InitDefaultHelpFlag();
  cmd.InitDefaultVersionFlag();

  Flag* flag = nullptr;
  if (!cmd.DisableFlagParsing) {
    // For "--output=y" the flag is named before the '=' and only "y" is completed. Candidates are
    // bare values, which the shell scripts join back onto the "--output=".
    if (startsWith(toComplete, "-") && toComplete.find('=') != std::string::npos) {
      auto eq = toComplete.find('=');
      std::string_view name = std::string_view(toComplete).substr(0, eq);
      flag = startsWith(name, "--") ? cmd.flags_.Lookup(name.substr(2)) : cmd.flags_.ShorthandLookup(name.substr(1));
      toComplete = toComplete.substr(eq + 1);
    } else {
      flag = pendingFlag(cmd.flags_, args);
    }
  }
  // A failed lookup or parse gives only the Error directive: "--bad x" answers ":1" with no
  // candidates.
  bool failed = found.err || (!cmd.DisableFlagParsing && cmd.flags_.Parse(args));
  // After a successful parse only the positional words remain in args.
  if (!cmd.DisableFlagParsing && !failed) args = cmd.flags_.Args();

  if (failed) {
    result.directive = ShellCompDirective::Error;
  } else if (flag) {
    // A flag without a Completion function leaves no candidates and the Default directive, as
    // "--file" shows.
    if (flag->Completion) result = flag->Completion(cmd, args, toComplete);
  } else if (startsWith(toComplete, "-") && !cmd.DisableFlagParsing) {
    // Local flags are listed before inherited ones, each group sorted by name.
    addFlagNames(cmd.LocalFlags(), toComplete, result.candidates);
    addFlagNames(cmd.InheritedFlags(), toComplete, result.candidates);
    result.directive = ShellCompDirective::NoFileComp;
  } else {
    result = cmd.argumentCompletions(args, toComplete);
  }

  // A description is cut at its first newline after the tab. Without descriptions the tab and
  // everything after it are removed.
  for (auto& candidate : result.candidates) {
    auto tab = candidate.find('\t');
    if (tab != std::string::npos) {
      auto lineEnd = candidate.find('\n', tab);
      if (lineEnd != std::string::npos) candidate.resize(lineEnd);
      if (!withDescriptions) candidate.resize(tab);
    }
  }
  return result;
}

std::string Command::CompletionAnswer(const std::vector<std::string>& words, bool withDescriptions) {
  Completions result = Complete(words, withDescriptions);
  std::string out;
  for (const auto& candidate : result.candidates) out += candidate + "\n";
  // One candidate per line, then ':' and the directive's number; the tests show NoFileComp
  // printing as ":4".
  return out + ":" + std::to_string(static_cast<int>(result.directive)) + "\n";
}

void Command::initCompleteCmd() {
  // Returns early if the command already exists, so calling this more than once adds a single
  // command.
  for (const auto& c : Commands())
    if (c->Name() == kCompleteCmd) return;
  // The lookup above compares Name() with the bare word, so Name() must drop the " [command-line]"
  // part of this use line.
  auto complete = std::make_unique<Command>(std::string(kCompleteCmd) + " [command-line]",
                                            "Request shell completion choices for the specified command-line");
  // Each alias selects a different answer format in RunE, through CalledAs().
  complete->Aliases = {std::string(kCompleteNoDescCmd), std::string(kCompleteBashCmd)};
  complete->Hidden = true;
  // Flag parsing is off, so typed flags such as "--output=y" reach RunE as plain words.
  complete->DisableFlagParsing = true;
  complete->DisableFlagsInUseLine = true;
  // At least one word, the partial one, is required, even if it is empty.
  complete->Args = MinimumNArgs(1);
  complete->RunE = [](Command& self, const cli::Args& args) -> errors::Error {
    if (self.CalledAs() == kCompleteBashCmd) {
      self.OutOrStdout() << bashAnswer(self, args);
      return {};
    }
    self.OutOrStdout() << self.CompletionAnswer(args, self.CalledAs() != kCompleteNoDescCmd);
    return {};
  };
  AddCommand(std::move(complete));
}

}  // namespace skyherd::cli
