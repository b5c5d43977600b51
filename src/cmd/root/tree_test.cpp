// The whole command tree, every group opened: groups and commands are made on demand, so a fault
// in one (a flag defined twice, a shorthand taken by an inherited flag) shows only when something
// first looks below it. This walk looks below everything, and asks every command for its help.
#include <algorithm>
#include <exception>
#include <map>
#include <sstream>

#include "cmd/root/root.hpp"
#include "support/command_fixture.hpp"

namespace skyherd::cmd::root {
namespace {

using Path = std::vector<std::string>;

std::string spelled(const Path& path) {
  std::string text = "skyherd";
  for (const auto& word : path) text += " " + word;
  return text;
}

// Every command below `cmd` (which `path` names), each after its parent. Making a group's
// commands is what fails for a broken one (a flag defined twice throws).
void walkTree(cli::Command& cmd, const Path& path, std::vector<Path>& found) {
  const std::vector<std::unique_ptr<cli::Command>>* children = nullptr;
  try {
    children = &cmd.Commands();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "making the commands of " << spelled(path) << ": " << e.what();
    return;
  }
  for (const auto& child : *children) {
    Path below = path;
    below.push_back(child->Name());
    found.push_back(below);
    walkTree(*child, below, found);
  }
}

// A sub-command as help and completion offer it: its name and its one-line description.
struct Offered {
  std::string name, about;
};

std::vector<Offered> offered(const cli::Command& cmd) {
  std::vector<Offered> list;
  for (const auto& child : cmd.Commands())
    if (child->IsAvailableCommand()) list.push_back({child->Name(), child->Short});
  return list;
}

class CommandTree : public testing::CommandTest {
 protected:
  // A new context and the program's whole root on the fixture's streams; nothing below the root
  // is made yet.
  cli::Command& freshRoot() {
    out.str("");
    err.str("");
    root.reset();
    ctx = newContext();
    root = createRootCommand(*ctx);
    root->SetOut(out);
    root->SetErr(err);
    return *root;
  }

  // Runs the words on a fresh tree; the command they name comes back (null when the run threw).
  cli::Command* runFresh(const Path& path, const Path& words) {
    cli::Command& top = freshRoot();
    try {
      auto [cmd, runErr] = top.ExecuteC(words);
      EXPECT_FALSE(runErr) << spelled(path) << ": " << runErr.message();
      return top.Find(path).cmd;
    } catch (const std::exception& e) {
      ADD_FAILURE() << spelled(path) << ": " << e.what();
      return nullptr;
    }
  }

  // What the entry point reports when the words run with standard output on a full device.
  std::string reportedOnFullDevice(const Path& words) {
    cli::Command& top = freshRoot();
    top.SetOut(full);
    auto [cmd, runErr] = top.ExecuteC(words);
    return handleErr(cmd, runErr).message();
  }
  std::ostream full{nullptr};  // every write fails

  // Each long name and shorthand once among the flags the command parses, and no flag of its own
  // hiding a persistent flag of a command above it.
  static void expectDistinctFlags(cli::Command& cmd, const Path& path) {
    std::map<std::string, int> names, shorthands;
    for (auto set : {cmd.LocalFlags(), cmd.InheritedFlags()})
      for (const auto& f : set.All()) {
        ++names[f->Name];
        if (!f->Shorthand.empty()) ++shorthands[f->Shorthand];
      }
    for (const auto& [name, n] : names) EXPECT_EQ(n, 1) << spelled(path) << " defines --" << name << " twice";
    for (const auto& [letter, n] : shorthands) EXPECT_EQ(n, 1) << spelled(path) << " uses -" << letter << " twice";
    for (cli::Command* above = cmd.Parent(); above; above = above->Parent())
      for (const auto& f : above->PersistentFlags().All()) {
        const cli::Flag* own = cmd.Flags().Lookup(f->Name);
        EXPECT_TRUE(own == nullptr || own == f.get())
            << spelled(path) << " redefines --" << f->Name << " of " << above->CommandPath();
      }
  }
};

TEST_F(CommandTree, EveryCommandHasItsHelpDistinctFlagsAndOffersItsSubCommands) {
  std::vector<Path> paths{{}};
  cli::Command& top = freshRoot();
  top.InitDefaultHelpCmd();
  walkTree(top, {}, paths);
  // The groups were opened: the walk went below them.
  ASSERT_TRUE(std::any_of(paths.begin(), paths.end(), [](const Path& p) { return p.size() > 1; }));

  for (const auto& path : paths) {
    Path words = path;
    words.push_back("--help");
    // A help that cannot be written is a write error, whatever the command's argument check says.
    EXPECT_EQ(reportedOnFullDevice(words), "write error on standard output") << spelled(path);
    cli::Command* cmd = runFresh(path, words);
    if (!cmd) continue;
    std::string help = out.str();
    EXPECT_NE(help.find("Usage:\n"), std::string::npos) << spelled(path) << ":\n" << help;
    expectDistinctFlags(*cmd, path);

    // The help lists each sub-command once, on a line of its name and its description.
    std::vector<Offered> subs = offered(*cmd);
    if (subs.empty()) continue;
    std::istringstream lines(help);
    std::vector<std::string> listed;
    for (std::string line; std::getline(lines, line);)
      for (const auto& sub : subs)
        if (line.rfind("  " + sub.name + " ", 0) == 0 && line.size() >= sub.about.size() &&
            line.compare(line.size() - sub.about.size(), std::string::npos, sub.about) == 0)
          listed.push_back(sub.name);
    for (const auto& sub : subs)
      EXPECT_EQ(std::count(listed.begin(), listed.end(), sub.name), 1)
          << spelled(path) << " lists " << sub.name << " in its help:\n"
          << help;

    Path typed{std::string(cli::kCompleteCmd)};
    typed.insert(typed.end(), path.begin(), path.end());
    typed.push_back("");
    if (!runFresh(path, typed)) continue;
    std::string answer = "\n" + out.str();
    for (const auto& sub : subs)
      EXPECT_NE(answer.find("\n" + sub.name + "\t" + sub.about.substr(0, sub.about.find('\n')) + "\n"),
                std::string::npos)
          << spelled(path) << " offers " << sub.name << " to completion:" << answer;
  }
}

}  // namespace
}  // namespace skyherd::cmd::root
