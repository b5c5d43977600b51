/*
 * Builds the checks that commands run before they start. InputCheck parses the text of Use after
 * the first blank as a synopsis and hands it to Check, which joins the messages of CheckRequired
 * and then CheckMutuallyExclusive, one per line, into a single error. The Precheck functions and
 * conditions are closures over flag names that test which flags were set, and CombineRunFuncE
 * chains them. Functions given a context hold a reference to it and read interactive mode on every
 * call, so the context must outlive them.
 */
#include "pkg/cmdutil/cmdutil.hpp"

#include <memory>
#include <stdexcept>

#include "definitions/definitions.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmdutil {
namespace {

using synopsisparser::Synopsis;

// Names joined so that, inside "\"%v\"", each stands in its own double quotes.
std::string joinNames(const std::vector<std::string>& names) {
  // With {"a", "b"} the result is a", "b, so the format "\"%v\"" prints "a", "b"; an empty list
  // gives an empty string.
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? "\", \"" : "") + names[i];
  return out;
}

// Names whose flag was not set on the command line, in the order given; a flag set to an empty
// value, as in --id=, counts as set.
std::vector<std::string> unchanged(const cli::FlagSet& flags, const std::vector<std::string>& names) {
  std::vector<std::string> missing;
  for (const auto& n : names)
    if (!flags.Changed(n)) missing.push_back(n);
  return missing;
}

bool anyChanged(const cli::FlagSet& flags, const std::vector<std::string>& names) {
  return unchanged(flags, names).size() < names.size();
}

std::vector<std::string> requiredArgumentsMissing(const Synopsis& synopsis, const Args& args) {
  std::vector<std::string> missing;
  // A required argument is missing when there are too few arguments to reach its index or the one
  // at its index is empty, e.g. "tag-add name --provider" with arguments {""} reports name.
  for (const auto& a : synopsis.Arguments)
    if (a.Required && (a.Index >= static_cast<int>(args.size()) || args[a.Index].empty())) missing.push_back(a.Name);
  return missing;
}

std::vector<std::string> requiredFlagsMissing(const std::vector<synopsisparser::Flag>& flags,
                                              const cli::FlagSet& given) {
  std::vector<std::string> missing;
  for (const auto& f : flags)
    if (f.Required && !given.Changed(f.Name)) missing.push_back(f.Name);
  return missing;
}

}  // namespace

errors::Error NewFlagError(errors::Error err) { return errors::Make<FlagError>(std::move(err)); }

std::string UnknownCommandError::message() const {
  // The suggestions text is appended as is; when none is found the message ends after the command
  // path, e.g. unknown command "zzzz" for "skyherd cluster".
  return fmt::Sprintf("unknown command %q for %q%s", CommandName, Cmd->CommandPath(),
                      Cmd->FindSuggestions(CommandName));
}

// ---- checks driven by the usage line ----

RunFuncE InputCheck(const context::Context& ctx) {
  return [&ctx](Command& cmd, const Args&) -> errors::Error {
    auto blank = cmd.Use.find(' ');
    // A Use that is only the name, or the name followed by blanks such as "connect   ", has no
    // synopsis, and nothing is checked.
    if (blank == std::string::npos) return {};
    std::string text = cmd.Use.substr(blank + 1);
    if (text.find_first_not_of(" \t\r\n\v\f") == std::string::npos) return {};
    synopsisparser::Parser parser(text);
    // Brackets must pair before parsing; "{--id|--name]" throws here, with the usage text as the
    // exception text.
    if (!parser.IsValidPair()) throw std::logic_error(text);
    Synopsis synopsis = parser.Parse();
    // Each flag the synopsis names must be defined on the command; the first undefined one throws,
    // shown as a one-element list such as [force].
    for (const auto& f : synopsis.Flags)
      if (!cmd.Flags().Lookup(f.Name))
        throw std::logic_error(fmt::Sprintf("The flags %v in the usage message for the %q command are not defined.",
                                            std::vector<std::string>{f.Name}, cmd.Name()));
    return Check(synopsis, cmd, ctx.prompts.InteractiveModeEnabled());
  };
}

errors::Error Check(const Synopsis& synopsis, Command& cmd, bool interactive) {
  auto messages = CheckRequired(synopsis, cmd, interactive);
  auto exclusive = CheckMutuallyExclusive(synopsis, cmd.Flags(), interactive);
  messages.insert(messages.end(), exclusive.begin(), exclusive.end());
  if (messages.empty()) return {};
  std::string text;
  for (std::size_t i = 0; i < messages.size(); ++i) text += (i ? "\n" : "") + messages[i];
  return errors::New(text);
}

std::vector<std::string> CheckRequired(const Synopsis& synopsis, Command& cmd, bool interactive) {
  if (interactive) return {};
  std::vector<std::string> messages;
  auto args = requiredArgumentsMissing(synopsis, cmd.Flags().Args());
  if (!args.empty()) messages.push_back(fmt::Sprintf("required arguments(s) \"%v\" not set", joinNames(args)));
  auto flags = requiredFlagsMissing(synopsis.Flags, cmd.Flags());
  if (!flags.empty()) messages.push_back(fmt::Sprintf("required flag(s) \"%v\" not set", joinNames(flags)));
  // The interactive-mode hint follows the argument and flag messages, and appears only when at
  // least one of them was produced.
  if (!messages.empty())
    messages.push_back(fmt::Sprintf("if you want to use %q interactively, please run \"%v config set %v %v\"",
                                    cmd.Name(), definitions::ModuleName, "interactive_mode", "on"));
  return messages;
}

std::vector<std::string> CheckMutuallyExclusive(const Synopsis& synopsis, const cli::FlagSet& flags, bool interactive) {
  std::vector<std::string> messages;
  bool relaxed = interactive;
  for (const auto& group : synopsis.MutuallyExclusives) {
    auto used = group.ChangedGroup(flags);
    // This conflict is reported even in interactive mode; only the missing-value checks below are
    // relaxed.
    if (used.size() > 1) messages.push_back(group.String() + " are mutually exclusive");
    if (relaxed) continue;
    // A brace group such as {--id|--name} demands one member, so this message is added when none
    // was used.
    if (group.AtLeastOne && used.empty())
      messages.push_back(fmt::Sprintf("the mutually exclusive group %q has to been passed one", group.String()));
    // With exactly one member used, that member's own required flags must be set; in {--id |
    // --provider --region [--name]}, passing only --provider reports region.
    if (used.size() == 1) {
      auto missing = requiredFlagsMissing(used[0], flags);
      if (!missing.empty())
        messages.push_back(
            fmt::Sprintf("required flag(s) \"%v\" in mutually exclusive group not set", joinNames(missing)));
    }
  }
  return messages;
}

// ---- pre-run functions ----

RunFuncE CombineRunFuncE(std::vector<RunFuncE> fns) {
  // Runs the functions in order, skips empty ones and returns the first error; e.g. a, empty, b
  // failing, c runs only a and b.
  return [fns = std::move(fns)](Command& cmd, const Args& args) -> errors::Error {
    for (const auto& fn : fns)
      if (fn)
        if (auto err = fn(cmd, args)) return err;
    return {};
  };
}

RunFuncE WarpFlagErr(RunFuncE fn) {
  return [fn = std::move(fn)](Command& cmd, const Args& args) -> errors::Error {
    auto err = fn(cmd, args);
    // No error and an existing FlagError pass through, so an error is never wrapped twice; any
    // other error is wrapped so the entry point prints the usage.
    if (!err || err.is<FlagError>()) return err;
    return NewFlagError(err);
  };
}

RunFuncE PrecheckRequiredFlag(const context::Context& ctx, std::vector<std::string> names) {
  return [&ctx, names = std::move(names)](Command& cmd, const Args&) -> errors::Error {
    auto missing = unchanged(cmd.Flags(), names);
    // Any missing flag is excused in interactive mode, where it will be asked for later.
    if (missing.empty() || ctx.prompts.InteractiveModeEnabled()) return {};
    return fmt::Errorf(
        "required flag(s) \"%v\" needs to be specified, if you want to use %q interactively, "
        "please use \"%v config set %v %v\"",
        joinNames(missing), cmd.Name(), definitions::ModuleName, "interactive_mode", "on");
  };
}

RunFuncE PrecheckMandatoryFlags(std::vector<std::string> names) {
  return [names = std::move(names)](Command& cmd, const Args&) -> errors::Error {
    auto missing = unchanged(cmd.Flags(), names);
    if (missing.empty()) return {};
    return fmt::Errorf("required flag(s) \"%v\" needs to be specified", joinNames(missing));
  };
}

RunFuncE PrcheckMutuallyExclusive(const context::Context& ctx, std::vector<std::string> first,
                                  std::vector<std::string> second, std::vector<bool> atLeastOne) {
  return [&ctx, first, second, atLeastOne](Command& cmd, const Args&) -> errors::Error {
    bool firstUsed = anyChanged(cmd.Flags(), first), secondUsed = anyChanged(cmd.Flags(), second);
    if (firstUsed && secondUsed)
      return fmt::Errorf("%v are mutually exclusive flag set, they can not be set at the same time",
                         fmt::Sprintf("%v and  %v", first, second));
    // Only atLeastOne[0] is consulted; an empty vector means neither side is demanded, and in
    // interactive mode an unused pair is accepted.
    if (!atLeastOne.empty() && !ctx.prompts.InteractiveModeEnabled() && !firstUsed && !secondUsed && atLeastOne[0])
      return fmt::Errorf("the mutually exclusive group %v and %v must been passed one", first, second);
    return {};
  };
}

RunFuncE PrecheckLeastOneFlag(std::vector<std::string> names) {
  return [names = std::move(names)](Command& cmd, const Args&) -> errors::Error {
    // With an empty names list no flag can be changed, so the error is always returned.
    if (anyChanged(cmd.Flags(), names)) return {};
    return fmt::Errorf("flags \"%v\" needs to be specified at least one", joinNames(names));
  };
}

cli::PositionalArgs ExactArgs(const context::Context& ctx, int n) {
  return [&ctx, exact = cli::ExactArgs(n)](Command& cmd, const Args& args) -> errors::Error {
    if (ctx.prompts.InteractiveModeEnabled()) return {};
    return exact(cmd, args);
  };
}

RunFuncE RunFuncEWithCondition(Condition condition, RunFuncE fn) {
  return [=](Command& cmd, const Args& args) -> errors::Error {
    // The condition is evaluated first; an empty fn yields no error even when the condition holds.
    if (condition(cmd, args) && fn) return fn(cmd, args);
    return {};
  };
}

RunFuncE RunFuncEWithConditionWithError(Condition condition, std::string message, RunFuncE) {
  return [=](Command& cmd, const Args& args) -> errors::Error {
    // The message goes through "%v", so verbs inside it, such as %s, are printed literally.
    if (condition(cmd, args)) return fmt::Errorf("%v", message);
    return {};
  };
}

// ---- conditions ----

Condition AllMustMeet(std::vector<Condition> conditions) {
  return [=](Command& cmd, const Args& args) {
    for (const auto& c : conditions)
      if (!c(cmd, args)) return false;
    return true;
  };
}

Condition AllMustMeetFalse(std::vector<Condition> conditions) {
  return [=](Command& cmd, const Args& args) {
    for (const auto& c : conditions)
      if (c(cmd, args)) return true;
    return false;
  };
}

Condition HasChangedFlags(std::vector<std::string> names) {
  return [=](Command& cmd, const Args&) { return anyChanged(cmd.Flags(), names); };
}

Condition HasUnchangedFlags(std::vector<std::string> names) {
  return [=](Command& cmd, const Args&) { return !unchanged(cmd.Flags(), names).empty(); };
}

Condition FlagIsBool(std::string name, bool value) {
  // The flag must have been set on the command line; its default never matches, e.g. -y=false
  // satisfies FlagIsBool("yes", false).
  return [=](Command& cmd, const Args&) { return cmd.Flags().Changed(name) && cmd.Flags().GetBool(name) == value; };
}

// ---- tree and completion ----

std::vector<Command*> Search(Command& root, const std::function<bool(Command&)>& condition) {
  std::vector<Command*> found;
  if (condition(root)) found.push_back(&root);
  for (const auto& child : root.Commands()) {
    auto below = Search(*child, condition);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

void FlagAutocompletion(Command& cmd, std::string_view flag, CompletionOptions options) {
  struct State {
    std::vector<std::string> cached;
    std::function<std::vector<std::string>()> source;
  };
  auto state = std::make_shared<State>();
  if (auto* list = std::get_if<std::vector<std::string>>(&options))
    state->cached = std::move(*list);
  else
    state->source = std::get<1>(std::move(options));
  auto err = cmd.RegisterFlagCompletionFunc(flag, [state](Command&, const Args&, std::string_view) {
    // The source is called only while the cache is empty, so its first non-empty answer is kept
    // for good; a fixed empty list is answered empty every time.
    if (state->cached.empty() && state->source) state->cached = state->source();
    return cli::Completions{state->cached, cli::ShellCompDirective::NoFileComp};
  });
  // Registration fails for a flag the command does not define, which is treated as a programming
  // error.
  if (err) throw std::logic_error(err.message());
}

}  // namespace skyherd::cmdutil
