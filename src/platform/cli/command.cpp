/*
 * Implements the command tree: children added directly or through deferred builder callbacks,
 * persistent flags copied down the parent chain, finding the command a command line names, running
 * it, suggestions and the positional-argument checks. ExecuteC hands off to the root, Find walks
 * the words from the root down, and execute parses that command's flags, handles help and version,
 * checks Args, then runHooks runs the pre-run hooks, the flag validations and the action. Several
 * steps share lazy state: Commands() consumes addOnDemand_ once, findNext records calledAs_, and
 * mergePersistentFlags must run before flags_ is read, because inherited persistent flags are only
 * copied in on demand.
 */
#include "platform/cli/command.hpp"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "platform/cli/values.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cli {

using fmt::Quote;

// Ownership moves into children_, and the returned pointer stays valid while the parent lives,
// because a growing vector moves the unique_ptrs, not the Commands. Materializing pending children
// first keeps a later Commands() call from appending them after this one.
Command* Command::AddCommand(std::unique_ptr<Command> child) {
  if (child.get() == this) throw std::logic_error("command can't be a child of itself");
  Commands();  // the ones made on demand come first
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

// A second call wraps both callbacks, so adding A and then B yields a callback that runs A(c) and
// then B(c).
void Command::AddCommandsOnDemand(std::function<void(Command&)> add) {
  if (!addOnDemand_) {
    addOnDemand_ = std::move(add);
    return;
  }
  addOnDemand_ = [first = std::move(addOnDemand_), then = std::move(add)](Command& c) {
    first(c);
    then(c);
  };
}

const std::vector<std::unique_ptr<Command>>& Command::Commands() const {
  if (addOnDemand_) {
    // The callback is moved out and the member cleared before it runs because the callback calls
    // AddCommand, which calls Commands() again; with the member still set that would recurse
    // without end. The explicit nullptr is needed because a moved-from std::function is left in an
    // unspecified state.
    auto add = std::move(addOnDemand_);
    addOnDemand_ = nullptr;
    add(const_cast<Command&>(*this));  // commands are never const objects: only seen as such
  }
  return children_;
}

// The walk starts at this command, so the nearest default wins; the returned pointer points into
// that ancestor's member.
const RunFuncE* Command::defaultRunE() const {
  for (const Command* c = this; c; c = c->parent_)
    if (c->defaultRunE_) return &c->defaultRunE_;
  return nullptr;
}

Command& Command::Root() { return parent_ ? parent_->Root() : *this; }

// When Use has no space, npos makes substr take all of it: "delete {--id|--name}" gives "delete",
// "show" gives "show".
std::string Command::Name() const { return Use.substr(0, Use.find(' ')); }

bool Command::HasAlias(std::string_view word) const {
  return std::find(Aliases.begin(), Aliases.end(), word) != Aliases.end();
}

std::string Command::CommandPath() const { return parent_ ? parent_->CommandPath() + " " + Name() : Name(); }

std::string Command::UseLine() {
  // The parent's path is combined with the full Use, synopsis included, and " [flags]" is added
  // only if Use does not already mention it.
  std::string line = parent_ ? parent_->CommandPath() + " " + Use : Use;
  if (DisableFlagsInUseLine) return line;
  // Merging first lets inherited persistent flags count as available flags.
  mergePersistentFlags();
  if (flags_.HasAvailableFlags() && line.find("[flags]") == std::string::npos) line += " [flags]";
  return line;
}

bool Command::IsAvailableCommand() const {
  // Calling Commands() here builds on-demand children, so checking availability can construct
  // sub-trees.
  if (Hidden || (parent_ && parent_->helpCommand_ == this)) return false;
  return Runnable() ||
         std::any_of(Commands().begin(), Commands().end(), [](const auto& c) { return c->IsAvailableCommand(); });
}

std::ostream& Command::OutOrStdout() const { return out_ ? *out_ : parent_ ? parent_->OutOrStdout() : std::cout; }

std::ostream& Command::ErrOrStderr() const { return err_ ? *err_ : parent_ ? parent_->ErrOrStderr() : std::cerr; }

std::istream& Command::InOrStdin() const { return in_ ? *in_ : parent_ ? parent_->InOrStdin() : std::cin; }

// ---- flags ----

void Command::mergePersistentFlags() {
  // Adds this command's own persistent flags as well as every ancestor's, walking upward from this
  // command.
  for (Command* c = this; c; c = c->parent_)
    for (const auto& f : c->persistentFlags_.All()) flags_.AddFlag(f);
}

bool Command::isInherited(const Flag* flag) const {
  for (Command* c = parent_; c; c = c->parent_)
    if (c->persistentFlags_.Lookup(flag->Name) == flag) return true;
  return false;
}

FlagSet Command::LocalFlags() {
  mergePersistentFlags();
  FlagSet local;
  // SortFlags is copied so help lists local flags in the same order as the full set.
  local.SortFlags = flags_.SortFlags;
  for (const auto& f : flags_.All())
    if (!isInherited(f.get())) local.AddFlag(f);
  for (const auto& f : persistentFlags_.All()) local.AddFlag(f);
  return local;
}

FlagSet Command::InheritedFlags() {
  FlagSet local = LocalFlags();
  FlagSet inherited;
  // Nearer ancestors are walked first; any name redefined locally is left out.
  for (Command* c = parent_; c; c = c->parent_)
    for (const auto& f : c->persistentFlags_.All())
      if (!local.Lookup(f->Name)) inherited.AddFlag(f);
  return inherited;
}

errors::Error Command::MarkFlagRequired(std::string_view name) {
  // Flags() is searched before PersistentFlags(); the Required mark is set on the flag object that
  // validateRequiredFlags later finds in flags_.
  Flag* f = flags_.Lookup(name);
  if (!f) f = persistentFlags_.Lookup(name);
  if (!f) return errors::New("no such flag -" + std::string(name));
  f->Required = true;
  return {};
}

void Command::MarkFlagsRequiredTogether(std::vector<std::string> names) {
  flagGroups_.push_back({FlagGroup::RequiredTogether, std::move(names)});
}

void Command::MarkFlagsOneRequired(std::vector<std::string> names) {
  flagGroups_.push_back({FlagGroup::OneRequired, std::move(names)});
}

void Command::MarkFlagsMutuallyExclusive(std::vector<std::string> names) {
  flagGroups_.push_back({FlagGroup::MutuallyExclusive, std::move(names)});
}

errors::Error Command::RegisterFlagCompletionFunc(std::string_view name, CompletionFunc fn) {
  Flag* f = flags_.Lookup(name);
  if (!f) f = persistentFlags_.Lookup(name);
  if (!f) return errors::New("RegisterFlagCompletionFunc: flag '" + std::string(name) + "' does not exist");
  if (f->Completion)
    return errors::New("RegisterFlagCompletionFunc: flag '" + std::string(name) + "' already registered");
  f->Completion = std::move(fn);
  return {};
}

void Command::InitDefaultHelpFlag() {
  mergePersistentFlags();
  if (flags_.Lookup("help")) return;
  // A null target keeps the value inside the flag, where execute reads it with GetBool; the "h"
  // shorthand is dropped if another flag already uses it.
  flags_.BoolVar(nullptr, "help", flags_.ShorthandLookup("h") ? "" : "h", false, "help for " + Name());
}

void Command::InitDefaultVersionFlag() {
  if (Version.empty()) return;
  mergePersistentFlags();
  if (flags_.Lookup("version")) return;
  flags_.BoolVar(nullptr, "version", flags_.ShorthandLookup("v") ? "" : "v", false, "version for " + Name());
}

errors::Error Command::validateRequiredFlags() {
  std::vector<std::string> missing;
  // Sorted order fixes the message: missing "id" and "name" give `required flag(s) "id", "name"
  // not set`.
  for (Flag* f : flags_.Sorted())
    if (f->Required && !f->Changed) missing.push_back(f->Name);
  if (missing.empty()) return {};
  std::string names;
  for (const auto& n : missing) names += (names.empty() ? "" : "\", \"") + n;
  return errors::New("required flag(s) \"" + names + "\" not set");
}

namespace {

// For {"id", "name"} this gives "[id name]"; joined strips the brackets to "id name", and an empty
// list gives "".
std::string bracketList(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? " " : "") + names[i];
  return out + "]";
}

std::string joined(const std::vector<std::string>& names) {
  std::string list = bracketList(names);
  return list.substr(1, list.size() - 2);
}

}  // namespace

// Groups are checked kind by kind (together, one required, exclusive), each kind in the order
// of its group texts; the set and unset names are reported in name order.
errors::Error Command::validateFlagGroups() {
  // The group text in each message keeps the declared order, while the set and unset lists are
  // sorted, so exclusive {"name", "id"} with both set reports "[name id]" and "[id name] were all
  // set".
  std::vector<const FlagGroup*> groups;
  for (const auto& g : flagGroups_) groups.push_back(&g);
  std::stable_sort(groups.begin(), groups.end(), [](const FlagGroup* a, const FlagGroup* b) {
    return a->kind != b->kind ? a->kind < b->kind : joined(a->names) < joined(b->names);
  });
  for (const FlagGroup* g : groups) {
    std::vector<std::string> set, unset;
    for (const auto& name : g->names) (flags_.Changed(name) ? set : unset).push_back(name);
    std::sort(set.begin(), set.end());
    std::sort(unset.begin(), unset.end());
    std::string list = joined(g->names);
    switch (g->kind) {
      case FlagGroup::RequiredTogether:
        if (!set.empty() && !unset.empty())
          return errors::New("if any flags in the group [" + list + "] are set they must all be set; missing " +
                             bracketList(unset));
        break;
      case FlagGroup::OneRequired:
        if (set.empty()) return errors::New("at least one of the flags in the group [" + list + "] is required");
        break;
      case FlagGroup::MutuallyExclusive:
        if (set.size() > 1)
          return errors::New("if any flags in the group [" + list + "] are set none of the others can be; " +
                             bracketList(set) + " were all set");
        break;
    }
  }
  return {};
}

FlagErrorFunc Command::flagErrorFunc() const {
  // The nearest hook up the tree wins; with none, the parse error passes through unchanged.
  if (flagErrorFunc_) return flagErrorFunc_;
  if (parent_) return parent_->flagErrorFunc();
  return [](Command&, const errors::Error& err) { return err; };
}

// ---- finding the command ----

namespace {

bool takesValue(const FlagSet& flags, const std::string& arg) {
  // "--out=x" carries its own value; a word that is neither "--name" nor a two-character "-x"
  // never consumes the next word.
  if (arg.find('=') != std::string::npos) return false;
  const Flag* f = nullptr;
  if (arg.rfind("--", 0) == 0)
    f = flags.Lookup(std::string_view(arg).substr(2));
  else if (arg.size() == 2 && arg[0] == '-')
    f = flags.ShorthandLookup(std::string_view(arg).substr(1));
  else
    return false;
  // An unknown flag is assumed to take a value, so its next word is skipped rather than taken for
  // a command name.
  return !f || f->NoOptDefVal.empty();
}

// The words of `args` that are neither flags nor flag values.
std::vector<std::string> stripFlags(const std::vector<std::string>& args, const FlagSet& flags) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& s = args[i];
    if (s == "--") break;
    if (takesValue(flags, s)) {
      // A value-taking flag among the last two words ends the scan: in {"sub", "--out", "x"},
      // "sub" is kept and nothing after "--out" is examined.
      if (i + 2 >= args.size()) break;
      ++i;
    } else if (!s.empty() && s[0] != '-') {
      words.push_back(s);
    }
  }
  return words;
}

// `args` without the first word equal to `word` that is not a flag value.
std::vector<std::string> withoutFirst(std::vector<std::string> args, const std::string& word, const FlagSet& flags) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& s = args[i];
    if (s == "--") break;
    if (takesValue(flags, s)) {
      // The flag's value is skipped so that a value equal to the command name is not the word
      // removed.
      ++i;
    } else if (s == word) {
      args.erase(args.begin() + static_cast<long>(i));
      break;
    }
  }
  return args;
}

}  // namespace

Command* Command::findNext(std::string_view word) {
  for (auto& c : Commands())
    if (c->Name() == word || c->HasAlias(word)) {
      c->calledAs_ = std::string(word);
      return c.get();
    }
  return nullptr;
}

Command::Found Command::Find(const std::vector<std::string>& args) {
  Command* cmd = this;
  std::vector<std::string> rest = args;
  while (true) {
    // Merging before stripping lets value-taking flags inherited from ancestors be skipped too.
    // Example: {"cluster", "show", "--id", "7"} moves to cluster with {"show", "--id", "7"}, then
    // to show with {"--id", "7"}, where no word remains.
    cmd->mergePersistentFlags();
    auto words = stripFlags(rest, cmd->flags_);
    Command* next = words.empty() ? nullptr : cmd->findNext(words[0]);
    if (!next) break;
    rest = withoutFirst(std::move(rest), words[0], cmd->flags_);
    cmd = next;
  }
  errors::Error err;
  // Only a root without Args that has sub-commands rejects a leftover word; under any other
  // command, leftover words become positional arguments.
  if (!cmd->Args && !cmd->parent_ && cmd->HasSubCommands()) {
    auto words = stripFlags(rest, cmd->flags_);
    if (!words.empty())
      err = errors::New("unknown command " + Quote(words[0]) + " for " + Quote(cmd->CommandPath()) +
                        cmd->FindSuggestions(words[0]));
  }
  return {cmd, std::move(rest), std::move(err)};
}

// ---- running ----

Command::Result Command::ExecuteC(const std::vector<std::string>& args) {
  // A call on a child is delegated to the root, so a run always starts from the root.
  if (parent_) return Root().ExecuteC(args);
  InitDefaultHelpCmd();
  // The completion command is created only when the first word asks for it, so ordinary runs never
  // build it.
  if (!args.empty() && (args[0] == kCompleteCmd || args[0] == kCompleteNoDescCmd || args[0] == kCompleteBashCmd))
    initCompleteCmd();
  auto found = Find(args);
  if (found.err) return {found.cmd, found.err};
  Command* cmd = found.cmd;
  // findNext never ran for the root itself, so its calledAs_ falls back to its name.
  if (cmd->calledAs_.empty()) cmd->calledAs_ = cmd->Name();
  auto err = cmd->execute(found.args);
  // A help request is turned into the outcome of Help(), so -h succeeds unless writing the help
  // fails.
  if (err.is<HelpRequested>()) return {cmd, cmd->Help()};
  return {cmd, err};
}

errors::Error Command::execute(const std::vector<std::string>& args) {
  // The help and version flags exist before parsing so that -h and --version parse; with
  // DisableFlagParsing they are never read, and every word goes to Args and the hooks.
  InitDefaultHelpFlag();
  InitDefaultVersionFlag();
  if (DisableFlagParsing) {
    cli::Args positional = args;
    if (this->Args)
      if (auto err = this->Args(*this, positional)) return err;
    return runHooks(positional);
  }
  if (auto err = flags_.Parse(args)) return flagErrorFunc()(*this, err);
  // Help is checked before version, and both before Runnable, so a command without an action shows
  // its help whatever its arguments.
  if (flags_.GetBool("help").value_or(false)) return errors::Make<HelpRequested>();
  if (!Version.empty() && flags_.GetBool("version").value_or(false)) {
    OutOrStdout() << Version;
    return FlushOutput(OutOrStdout());
  }
  if (!Runnable()) return errors::Make<HelpRequested>();
  const auto& positional = flags_.Args();
  if (this->Args)
    if (auto err = this->Args(*this, positional)) return err;
  return runHooks(positional);
}

errors::Error Command::runHooks(const cli::Args& args) {
  // Only the nearest PersistentPreRunE runs, and it receives the executing command, not the
  // ancestor that owns the hook.
  for (Command* c = this; c; c = c->parent_)
    if (c->PersistentPreRunE) {
      if (auto err = c->PersistentPreRunE(*this, args)) return err;
      break;
    }
  if (PreRunE)
    if (auto err = PreRunE(*this, args)) return err;
  // Required flags and flag groups are validated only after both pre-run hooks have run
  // successfully.
  if (auto err = validateRequiredFlags()) return err;
  if (auto err = validateFlagGroups()) return err;
  // RunE is preferred over Run, then a default inherited from an ancestor; with no action at all,
  // the run succeeds.
  if (RunE) return RunE(*this, args);
  if (Run) {
    Run(*this, args);
    return {};
  }
  if (const RunFuncE* run = defaultRunE()) return (*run)(*this, args);
  return {};
}

errors::Error FlushOutput(std::ostream& out) {
  out.flush();
  // The stream state is tested after the flush, so any earlier failed write on the same stream
  // also gives a WriteError.
  if (!out) return errors::Make<WriteError>();
  return {};
}

// ---- suggestions ----

int Levenshtein(std::string_view a, std::string_view b, bool ignoreCase) {
  std::string s(a), t(b);
  if (ignoreCase) s = detail::Lower(s), t = detail::Lower(t);
  // A single row replaces the full matrix; diagonal holds the previous row's value at j-1.
  // "stauts" against "status" gives 2, two substitutions.
  std::vector<int> row(t.size() + 1);
  for (std::size_t j = 0; j <= t.size(); ++j) row[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= s.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= t.size(); ++j) {
      int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (s[i - 1] == t[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[t.size()];
}

std::vector<std::string> Command::SuggestionsFor(std::string_view typed) {
  // A non-positive distance is written back as 2, so the field itself changes.
  if (SuggestionsMinimumDistance <= 0) SuggestionsMinimumDistance = 2;
  std::vector<std::string> out;
  std::string lowerTyped = detail::Lower(typed);
  for (const auto& c : Commands()) {
    if (!c->IsAvailableCommand()) continue;
    std::string name = c->Name();
    // The prefix test matches every name when typed is empty. A name can be listed twice when it
    // matches by distance and through SuggestFor.
    if (Levenshtein(typed, name, true) <= SuggestionsMinimumDistance || detail::Lower(name).rfind(lowerTyped, 0) == 0)
      out.push_back(name);
    for (const auto& word : c->SuggestFor)
      if (detail::Lower(word) == lowerTyped) out.push_back(name);
  }
  return out;
}

std::string Command::FindSuggestions(std::string_view typed) {
  if (DisableSuggestions) return "";
  auto suggestions = SuggestionsFor(typed);
  if (suggestions.empty()) return "";
  std::string text = "\n\nDid you mean this?\n";
  for (const auto& s : suggestions) text += "\t" + s + "\n";
  return text;
}

// ---- argument checks ----

PositionalArgs NoArgs() {
  return [](Command& cmd, const cli::Args& args) -> errors::Error {
    if (args.empty()) return {};
    // Uses the unknown-command wording, without suggestions.
    return errors::New("unknown command " + Quote(args[0]) + " for " + Quote(cmd.CommandPath()));
  };
}

PositionalArgs ArbitraryArgs() {
  return [](Command&, const cli::Args&) { return errors::Error{}; };
}

namespace {
std::string count(std::size_t n) { return std::to_string(n); }
}  // namespace

PositionalArgs ExactArgs(int n) {
  return [n](Command&, const cli::Args& args) -> errors::Error {
    if (args.size() == static_cast<std::size_t>(n)) return {};
    // ExactArgs(1) with two arguments gives "accepts 1 arg(s), received 2".
    return errors::New("accepts " + std::to_string(n) + " arg(s), received " + count(args.size()));
  };
}

PositionalArgs MinimumNArgs(int n) {
  return [n](Command&, const cli::Args& args) -> errors::Error {
    if (args.size() >= static_cast<std::size_t>(n)) return {};
    return errors::New("requires at least " + std::to_string(n) + " arg(s), only received " + count(args.size()));
  };
}

PositionalArgs MaximumNArgs(int n) {
  return [n](Command&, const cli::Args& args) -> errors::Error {
    if (args.size() <= static_cast<std::size_t>(n)) return {};
    return errors::New("accepts at most " + std::to_string(n) + " arg(s), received " + count(args.size()));
  };
}

PositionalArgs RangeArgs(int min, int max) {
  return [min, max](Command&, const cli::Args& args) -> errors::Error {
    // Both bounds are inclusive: RangeArgs(1, 2) accepts one or two arguments.
    if (args.size() >= static_cast<std::size_t>(min) && args.size() <= static_cast<std::size_t>(max)) return {};
    return errors::New("accepts between " + std::to_string(min) + " and " + std::to_string(max) + " arg(s), received " +
                       count(args.size()));
  };
}

PositionalArgs OnlyValidArgs() {
  return [](Command& cmd, const cli::Args& args) -> errors::Error {
    // An empty ValidArgs accepts every argument. Otherwise the first argument not in ValidArgs
    // fails, and its suggestions come from this command's sub-commands.
    if (cmd.ValidArgs.empty()) return {};
    for (const auto& a : args)
      if (std::find(cmd.ValidArgs.begin(), cmd.ValidArgs.end(), a) == cmd.ValidArgs.end())
        return errors::New("invalid argument " + Quote(a) + " for " + Quote(cmd.CommandPath()) +
                           cmd.FindSuggestions(a));
    return {};
  };
}

}  // namespace skyherd::cli
