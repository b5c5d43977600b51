#pragma once
// What commands use to check their command line before they run and to report what is wrong:
// the usage-line driven InputCheck, small pre-run functions and conditions to combine into a
// pre-run chain, the two errors that make the entry point print a usage or suggestions, the
// tree search, and flag completion lists. Most checks relax in interactive mode, where missing
// values are asked for later.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pkg/context/context.hpp"
#include "pkg/synopsisparser/synopsisparser.hpp"
#include "platform/cli/command.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cmdutil {

using cli::Args;
using cli::Command;
using RunFuncE = cli::RunFuncE;  // a pre-run function; an empty one counts as absent
using Condition = std::function<bool(Command&, const Args&)>;

// An error after which the entry point prints the command's usage. Its text is the wrapped one's.
class FlagError : public errors::ErrorBase {
 public:
  explicit FlagError(errors::Error err) : Err(std::move(err)) {}
  std::string message() const override { return Err.message(); }
  std::shared_ptr<const errors::ErrorBase> unwrap() const override { return Err.base(); }
  errors::Error Err;
};
errors::Error NewFlagError(errors::Error err);

// A sub-command that does not exist: "unknown command %q for %q%s" with the word, the command
// path and the suggestions text.
class UnknownCommandError : public errors::ErrorBase {
 public:
  UnknownCommandError(Command* cmd, std::string name) : Cmd(cmd), CommandName(std::move(name)) {}
  std::string message() const override;
  Command* Cmd;
  std::string CommandName;
};

// Checks driven by the usage line: the command's Use after its name is parsed as a synopsis.
// A defective usage line (unbalanced brackets, a flag it names that the command lacks) is a
// programming error: std::logic_error.
// In interactive mode (the context's) missing required flags and arguments are left to the
// questions.
RunFuncE InputCheck(const context::Context& ctx);
errors::Error Check(const synopsisparser::Synopsis& synopsis, Command& cmd, bool interactive);
std::vector<std::string> CheckRequired(const synopsisparser::Synopsis& synopsis, Command& cmd, bool interactive);
std::vector<std::string> CheckMutuallyExclusive(const synopsisparser::Synopsis& synopsis, const cli::FlagSet& flags,
                                                bool interactive);

// Pre-run functions.
RunFuncE CombineRunFuncE(std::vector<RunFuncE> fns);
RunFuncE WarpFlagErr(RunFuncE fn);
RunFuncE PrecheckRequiredFlag(const context::Context& ctx, std::vector<std::string> names);
RunFuncE PrecheckMandatoryFlags(std::vector<std::string> names);
RunFuncE PrcheckMutuallyExclusive(const context::Context& ctx, std::vector<std::string> first,
                                  std::vector<std::string> second, std::vector<bool> atLeastOne = {});
RunFuncE PrecheckLeastOneFlag(std::vector<std::string> names);
RunFuncE RunFuncEWithCondition(Condition condition, RunFuncE fn);
RunFuncE RunFuncEWithConditionWithError(Condition condition, std::string message, RunFuncE fn);
// An argument check (Command::Args): exactly n arguments, unless interactive mode is on.
cli::PositionalArgs ExactArgs(const context::Context& ctx, int n);

// Conditions.
Condition AllMustMeet(std::vector<Condition> conditions);
Condition AllMustMeetFalse(std::vector<Condition> conditions);  // true when any one holds
Condition HasChangedFlags(std::vector<std::string> names);
Condition HasUnchangedFlags(std::vector<std::string> names);
Condition FlagIsBool(std::string name, bool value);

// Every command of the tree for which the condition holds: depth-first, each command before
// its sub-commands, sub-commands in the order added.
std::vector<Command*> Search(Command& root, const std::function<bool(Command&)>& condition);

// Registers the completion list of a flag: a fixed list, or a function called when a completion
// of the flag is asked for, until it yields a non-empty list (which is then kept). File names are
// never offered.
using CompletionOptions = std::variant<std::vector<std::string>, std::function<std::vector<std::string>()>>;
void FlagAutocompletion(Command& cmd, std::string_view flag, CompletionOptions options);

}  // namespace skyherd::cmdutil
