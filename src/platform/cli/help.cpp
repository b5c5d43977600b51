// Help and usage texts, and the "help [command]" command.
#include <algorithm>
#include <ostream>

#include "platform/cli/command.hpp"

namespace skyherd::cli {
namespace {

// Lower bound of the name column in command lists; a longer sibling name widens the column for
// every line, as "a-rather-long-name" does in help_test.
constexpr std::size_t kMinNamePadding = 11;

// find_last_not_of gives npos for an all-whitespace or empty string, which resizes it to empty.
std::string trimTrailingSpace(std::string s) {
  auto end = s.find_last_not_of(" \t\r\n\v\f");
  s.resize(end == std::string::npos ? 0 : end + 1);
  return s;
}

// Only pads; a string already at or beyond the width is returned unchanged, never cut.
std::string padRight(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

}  // namespace

// Takes the longest name across every entry of Commands(), listed or not, or 11 when all are
// shorter.
std::size_t Command::namePadding() const {
  std::size_t width = kMinNamePadding;
  for (const auto& c : Commands()) width = std::max(width, c->Name().size());
  return width;
}

// Sub-commands that would not be listed (neither available nor the help command) count as grouped,
// so they never call for an "Additional Commands" section.
bool Command::allChildrenHaveGroup() const {
  return std::all_of(Commands().begin(), Commands().end(), [this](const auto& c) {
    return !(c->IsAvailableCommand() || c.get() == helpCommand_) || !c->GroupID.empty();
  });
}

// One line per listed sub-command of the group (all sub-commands when `groupID` is null).
std::string Command::commandList(std::string_view groupID) const {
  std::string out;
  for (const auto& c : Commands()) {
    if (!(c->IsAvailableCommand() || c.get() == helpCommand_) || c->GroupID != groupID) continue;
    // Each line starts with a newline, so the caller's section title stays on its own line and the
    // list needs no trailing newline.
    out += "\n  " + padRight(c->Name(), namePadding()) + " " + c->Short;
  }
  return out;
}

std::string Command::UsageString() {
  mergePersistentFlags();
  bool hasSubCommands =
      std::any_of(Commands().begin(), Commands().end(), [](const auto& c) { return c->IsAvailableCommand(); });
  std::string out = "Usage:";
  if (Runnable()) out += "\n  " + UseLine();
  if (hasSubCommands) out += "\n  " + CommandPath() + " [command]";
  if (!Aliases.empty()) {
    out += "\n\nAliases:\n  " + Name();
    for (const auto& a : Aliases) out += ", " + a;
  }
  if (!Example.empty()) out += "\n\nExamples:\n" + Example;
  if (hasSubCommands) {
    // Without groups every listed sub-command goes under "Available Commands"; with groups, each
    // title heads its members in the order the groups were added, and ungrouped listed ones follow
    // under "Additional Commands".
    if (groups_.empty()) {
      out += "\n\nAvailable Commands:" + commandList("");
    } else {
      for (const auto& g : groups_) out += "\n\n" + g.Title + commandList(g.ID);
      if (!allChildrenHaveGroup()) out += "\n\nAdditional Commands:" + commandList("");
    }
  }
  FlagSet local = LocalFlags();
  // Trimming drops the newline FlagUsages ends with, so sections stay one blank line apart.
  if (local.HasAvailableFlags()) out += "\n\nFlags:\n" + trimTrailingSpace(local.FlagUsages());
  FlagSet inherited = InheritedFlags();
  if (inherited.HasAvailableFlags()) out += "\n\nGlobal Flags:\n" + trimTrailingSpace(inherited.FlagUsages());
  if (hasSubCommands) out += "\n\nUse \"" + CommandPath() + " [command] --help\" for more information about a command.";
  return out + "\n";
}

std::string Command::HelpString() {
  std::string out;
  // Long takes precedence over Short; the description and its blank line are dropped when the
  // chosen text is empty or only whitespace.
  std::string about = trimTrailingSpace(Long.empty() ? Short : Long);
  if (!about.empty()) out = about + "\n\n";
  // A command that neither runs nor has sub-commands prints only its description.
  if (Runnable() || HasSubCommands()) out += UsageString();
  return out;
}

errors::Error Command::Help() {
  // Walks up to the nearest command with a help function and calls it with this command, not the
  // owner, so one function set on a parent serves all its descendants.
  Command* c = this;
  while (c && !c->helpFunc_) c = c->parent_;
  if (c)
    c->helpFunc_(*this);
  else
    OutOrStdout() << HelpString();
  return FlushOutput(OutOrStdout());
}

void Command::InitDefaultHelpCmd() {
  // Nothing to do for a command without sub-commands or once the help command exists.
  if (!HasSubCommands() || helpCommand_) return;
  // Sub-commands still to be made: the help command joins them then, after them, so that a run
  // that never looks below this command (--version) makes none of them.
  if (addOnDemand_) return AddCommandsOnDemand([](Command& c) { c.InitDefaultHelpCmd(); });
  // A sub-command already named "help" takes the place of the default one.
  for (const auto& c : Commands())
    if (c->Name() == "help") return;
  auto help = std::make_unique<Command>("help [command]", "Help about any command");
  help->Long = "Help provides help for any command in the application.\nSimply type " + Name() +
               " help [path to command] for full details.";
  help->GroupID = helpGroupID_;
  help->ValidArgsFunction = [](Command& self, const cli::Args& args, std::string_view prefix) {
    Completions out{{}, ShellCompDirective::NoFileComp};
    auto found = self.Root().Find(args);
    if (found.err) return out;
    for (const auto& c : found.cmd->Commands())
      if (c->IsAvailableCommand() && c->Name().rfind(prefix, 0) == 0)
        out.candidates.push_back(c->Name() + "\t" + c->Short);
    return out;
  };
  // An unknown topic prints the message and the root's usage to the error stream but returns no
  // error; for a found command the help and version flags are set up first so its help lists them.
  help->RunE = [](Command& self, const cli::Args& args) -> errors::Error {
    auto found = self.Root().Find(args);
    if (found.err) {
      std::string topics;
      for (const auto& a : args) topics += (topics.empty() ? "`" : " `") + a + "`";
      self.ErrOrStderr() << "Unknown help topic [" << topics << "]\n" << self.Root().UsageString();
      return {};
    }
    found.cmd->InitDefaultHelpFlag();
    found.cmd->InitDefaultVersionFlag();
    return found.cmd->Help();
  };
  // Kept so the command lists show it and allChildrenHaveGroup treats it as listed.
  helpCommand_ = AddCommand(std::move(help));
}

}  // namespace skyherd::cli
