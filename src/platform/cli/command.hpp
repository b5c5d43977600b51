#pragma once
// A tree of commands: finding the command a command line names, running its hooks in order,
// help and usage texts, suggestions, and the hidden completion commands.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/flags.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cli {

using Args = std::vector<std::string>;
// Pre-run hooks, actions and argument checks all have this shape.
using RunFuncE = std::function<errors::Error(Command&, const Args&)>;
using RunFunc = std::function<void(Command&, const Args&)>;
using PositionalArgs = RunFuncE;
using FlagErrorFunc = std::function<errors::Error(Command&, const errors::Error&)>;

// A titled section of help under which commands with this id are listed.
struct Group {
  std::string ID;
  std::string Title;
};

// Names of the hidden commands through which completion scripts ask for candidates.
inline constexpr std::string_view kCompleteCmd = "__complete";
inline constexpr std::string_view kCompleteNoDescCmd = "__completeNoDesc";
// The bash script's: "__completeBash <1|0 descriptions> <COMP_TYPE> <COLUMNS> <x and
// COMP_WORDBREAKS, or nothing when unset> <+ and readline's word, or -> <line up to the cursor>"
// answers with FormatBashReply (platform/cli/bash_complete.hpp).
inline constexpr std::string_view kCompleteBashCmd = "__completeBash";

class Command {
 public:
  // Usage line: the command's name, then a free-form synopsis ("delete {--id|--name}").
  std::string Use;
  std::vector<std::string> Aliases;
  std::vector<std::string> SuggestFor;  // extra words that suggest this command
  std::string Short, Long, Example;
  std::string GroupID;
  std::string Version;  // root only: enables --version/-v, printed as it is
  bool Hidden = false;
  bool DisableFlagParsing = false;     // all words become positional arguments
  bool DisableFlagsInUseLine = false;  // no " [flags]" after the usage line
  bool DisableSuggestions = false;
  int SuggestionsMinimumDistance = 0;  // 0 or less: 2
  PositionalArgs Args;                 // unset: any arguments (the root: no unknown words)
  std::vector<std::string> ValidArgs;  // fixed completions of the first argument
  CompletionFunc ValidArgsFunction;
  RunFuncE PersistentPreRunE;  // the nearest one up the tree runs, for every command below
  RunFuncE PreRunE;
  RunFuncE RunE;
  RunFunc Run;  // used when RunE is unset

  Command() = default;
  Command(std::string use, std::string shortText) : Use(std::move(use)), Short(std::move(shortText)) {}
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // Tree.
  Command* AddCommand(std::unique_ptr<Command> child);
  // Sub-commands made on demand: `add` adds them (with AddCommand) the first time anything asks
  // for the sub-commands, so that a command line builds only the commands on its path. Several
  // calls add in the order they were made.
  void AddCommandsOnDemand(std::function<void(Command&)> add);
  const std::vector<std::unique_ptr<Command>>& Commands() const;
  Command* Parent() const { return parent_; }
  Command& Root();
  bool HasParent() const { return parent_ != nullptr; }
  bool HasSubCommands() const { return !children_.empty() || addOnDemand_; }
  void AddGroup(Group group) { groups_.push_back(std::move(group)); }
  const std::vector<Group>& Groups() const { return groups_; }
  void SetHelpCommandGroupID(std::string id) { helpGroupID_ = std::move(id); }

  // Names.
  std::string Name() const;  // first word of Use
  bool HasAlias(std::string_view word) const;
  std::string CommandPath() const;  // "skyherd cluster show"
  std::string UseLine();
  std::string CalledAs() const { return calledAs_; }  // the word that selected it (alias or name)
  bool Runnable() const { return RunE || Run || defaultRunE(); }
  // The action of this command and of every command below it that has none of its own.
  void SetDefaultRunE(RunFuncE fn) { defaultRunE_ = std::move(fn); }
  bool IsAvailableCommand() const;  // listed in help and suggestions

  // Flags. Flags() holds the command's own flags and, once run, the inherited persistent ones.
  FlagSet& Flags() { return flags_; }
  FlagSet& PersistentFlags() { return persistentFlags_; }
  FlagSet LocalFlags();      // own flags, persistent ones included
  FlagSet InheritedFlags();  // persistent flags of the ancestors not redefined here
  // Marks a flag of Flags() or PersistentFlags() as required; fails for an unknown name.
  errors::Error MarkFlagRequired(std::string_view name);
  // Flag groups, checked after the pre-run hooks; each name must be a defined flag.
  void MarkFlagsRequiredTogether(std::vector<std::string> names);
  void MarkFlagsOneRequired(std::vector<std::string> names);
  void MarkFlagsMutuallyExclusive(std::vector<std::string> names);
  errors::Error RegisterFlagCompletionFunc(std::string_view flag, CompletionFunc fn);
  void SetFlagErrorFunc(FlagErrorFunc fn) { flagErrorFunc_ = std::move(fn); }

  // Streams (inherited from the parent when unset; defaults: standard output, error, input).
  void SetOut(std::ostream& out) { out_ = &out; }
  void SetErr(std::ostream& err) { err_ = &err; }
  void SetIn(std::istream& in) { in_ = &in; }
  std::ostream& OutOrStdout() const;
  std::ostream& ErrOrStderr() const;
  std::istream& InOrStdin() const;

  // Texts.
  std::string HelpString();
  std::string UsageString();
  // The nearest help function up the tree, else HelpString() to OutOrStdout(); then FlushOutput.
  errors::Error Help();
  // Replaces how Help() writes the help of this command and of every command below it.
  void SetHelpFunc(std::function<void(Command&)> fn) { helpFunc_ = std::move(fn); }
  // "\n\nDid you mean this?\n\t<name>\n..." or "" (uses SuggestionsMinimumDistance, default 2).
  std::string FindSuggestions(std::string_view typed);
  std::vector<std::string> SuggestionsFor(std::string_view typed);

  // Finds the command that `args` name and the arguments left for it.
  struct Found {
    Command* cmd;
    std::vector<std::string> args;
    errors::Error err;
  };
  Found Find(const std::vector<std::string>& args);

  // Runs the command line `args` (without the program name) from the root. Never prints an
  // error: the error comes back with the command that was running.
  struct Result {
    Command* cmd;
    errors::Error err;
  };
  Result ExecuteC(const std::vector<std::string>& args);

  // Adds -h/--help (and --version/-v where Version is set) unless defined already.
  void InitDefaultHelpFlag();
  void InitDefaultVersionFlag();
  // Adds the "help [command]" command to a root with sub-commands unless present.
  void InitDefaultHelpCmd();

  // Completion answer for `args` (the words after the program name, the last one being completed):
  // candidate lines, then ":<directive>".
  std::string CompletionAnswer(const std::vector<std::string>& args, bool withDescriptions);
  // The candidates of that answer: descriptions end at their first line feed, and are left out
  // without `withDescriptions`.
  Completions Complete(const std::vector<std::string>& args, bool withDescriptions);

 private:
  const RunFuncE* defaultRunE() const;
  void mergePersistentFlags();
  bool isInherited(const Flag* flag) const;
  Command* findNext(std::string_view word);
  errors::Error execute(const std::vector<std::string>& args);
  errors::Error runHooks(const cli::Args& args);
  errors::Error validateRequiredFlags();
  errors::Error validateFlagGroups();
  FlagErrorFunc flagErrorFunc() const;
  void initCompleteCmd();
  Completions argumentCompletions(const cli::Args& args, std::string_view toComplete);
  std::size_t namePadding() const;
  bool allChildrenHaveGroup() const;
  std::string commandList(std::string_view groupID) const;

  struct FlagGroup {
    enum Kind { RequiredTogether, OneRequired, MutuallyExclusive } kind;
    std::vector<std::string> names;
  };

  Command* parent_ = nullptr;
  // Filled on first look by addOnDemand_ (Commands() stays const for its callers).
  mutable std::vector<std::unique_ptr<Command>> children_;
  mutable std::function<void(Command&)> addOnDemand_;
  RunFuncE defaultRunE_;
  std::vector<Group> groups_;
  std::string helpGroupID_;
  Command* helpCommand_ = nullptr;
  FlagSet flags_, persistentFlags_;
  std::vector<FlagGroup> flagGroups_;
  FlagErrorFunc flagErrorFunc_;
  std::function<void(Command&)> helpFunc_;
  std::ostream* out_ = nullptr;
  std::ostream* err_ = nullptr;
  std::istream* in_ = nullptr;
  std::string calledAs_;
};

// Argument checks for Command::Args.
PositionalArgs NoArgs();
PositionalArgs ArbitraryArgs();
PositionalArgs ExactArgs(int n);
PositionalArgs MinimumNArgs(int n);
PositionalArgs MaximumNArgs(int n);
PositionalArgs RangeArgs(int min, int max);
PositionalArgs OnlyValidArgs();

// Completion scripts for a program whose tree answers the hidden completion commands: they call
// the program back and complete sub-commands, flags and the values the commands offer.
std::string BashCompletion(std::string_view program, bool withDescriptions);
std::string ZshCompletion(std::string_view program, bool withDescriptions);
std::string FishCompletion(std::string_view program, bool withDescriptions);
std::string PowerShellCompletion(std::string_view program, bool withDescriptions);

// The error of output that could not be written (a full disk, a closed pipe): it is reported as
// it is, whatever else is wrong with the command line.
class WriteError : public errors::ErrorBase {
 public:
  std::string message() const override { return "write error on standard output"; }
};

// Flushes what was written to a command's output; a write that failed on it is a WriteError.
errors::Error FlushOutput(std::ostream& out);

// Whether a parse error is the help request (-h/--help where no such flag is defined).
inline bool IsHelpRequest(const errors::Error& err) { return err.is<HelpRequested>() != nullptr; }

// Edit distance of two texts, optionally ignoring letter case.
int Levenshtein(std::string_view a, std::string_view b, bool ignoreCase);

}  // namespace skyherd::cli
