/*
 * Checks full rendered help and usage texts for a prepared command tree whose root groups
 * "cluster" and "config" into titled sections. Most tests run argument lists through the tree and
 * read its captured output, so parsing, the -h/--help flags and the help command take part as
 * well; others call UsageString or UseLine directly on one command.
 */
#include <gtest/gtest.h>

#include "platform/cli/test_tree.hpp"

namespace skyherd::cli {
namespace {

using testing::Tree;

// Giving the root an action makes it runnable, which adds the "skyherd [flags]" usage line; groups
// appear in the order added, the help command sits in the configuration group, and the help and
// version flags are listed.
TEST(HelpTest, RootListsGroupsInOrderAdded) {
  Tree t;
  t.root->Example = "skyherd credential create --name cred1";
  t.root->RunE = t.record("run");
  ASSERT_FALSE(t.run({"--help"}).err);
  EXPECT_EQ(t.out.str(),
            "The SKYHERD command-line interface.\n"
            "\n"
            "Usage:\n"
            "  skyherd [flags]\n"
            "  skyherd [command]\n"
            "\n"
            "Examples:\n"
            "skyherd credential create --name cred1\n"
            "\n"
            "Management Commands:\n"
            "  cluster     Manage clusters\n"
            "\n"
            "Configuration Commands:\n"
            "  config      Manage configuration\n"
            "  help        Help about any command\n"
            "\n"
            "Flags:\n"
            "  -h, --help      help for skyherd\n"
            "  -v, --version   version for skyherd\n"
            "\n"
            "Use \"skyherd [command] --help\" for more information about a command.\n");
}

// InitDefaultHelpCmd is called directly because UsageString does not create the help command; the
// long ungrouped name widens every name column to 18 and lands under "Additional Commands".
TEST(HelpTest, CommandsWithoutGroup) {
  Tree t;
  auto extra = std::make_unique<Command>("a-rather-long-name", "Ungrouped");
  extra->Run = [](Command&, const Args&) {};
  t.root->AddCommand(std::move(extra));
  t.root->InitDefaultHelpCmd();
  EXPECT_EQ(t.root->UsageString(),
            "Usage:\n"
            "  skyherd [command]\n"
            "\n"
            "Management Commands:\n"
            "  cluster            Manage clusters\n"
            "\n"
            "Configuration Commands:\n"
            "  config             Manage configuration\n"
            "  help               Help about any command\n"
            "\n"
            "Additional Commands:\n"
            "  a-rather-long-name Ungrouped\n"
            "\n"
            "Use \"skyherd [command] --help\" for more information about a command.\n");

  // On a fresh tree, cluster has no groups, so its children appear under "Available Commands" in
  // the order added, and its aliases are listed after its own name.
  Tree u;
  EXPECT_EQ(u.cluster->UsageString(),
            "Usage:\n"
            "  skyherd cluster [command]\n"
            "\n"
            "Aliases:\n"
            "  cluster, cl\n"
            "\n"
            "Available Commands:\n"
            "  show        Show a cluster\n"
            "  create      Create a cluster\n"
            "\n"
            "Flags:\n"
            "  -o, --output string   [table json yaml xml] (default \"table\")\n"
            "\n"
            "Use \"skyherd cluster [command] --help\" for more information about a command.\n");
}

// A leaf's help lists its own flags, including -h, and the parent's --output under "Global Flags";
// without sub-commands there is no "[command]" line and no closing hint.
TEST(HelpTest, LeafWithAliasesExamplesAndGlobalFlags) {
  Tree t;
  ASSERT_FALSE(t.run({"cluster", "show", "-h"}).err);
  EXPECT_EQ(t.out.str(),
            "Show a cluster\n"
            "\n"
            "Usage:\n"
            "  skyherd cluster show {--id|--name} [flags]\n"
            "\n"
            "Aliases:\n"
            "  show, get\n"
            "\n"
            "Examples:\n"
            "skyherd cluster show --id p-1\n"
            "\n"
            "Flags:\n"
            "  -h, --help          help for show\n"
            "  -i, --id string     cluster id\n"
            "  -n, --name string   cluster name\n"
            "\n"
            "Global Flags:\n"
            "  -o, --output string   [table json yaml xml] (default \"table\")\n");
}

// The suffix " [flags]" follows Use unless DisableFlagsInUseLine is set.
TEST(HelpTest, UseLineWithoutFlags) {
  Tree t;
  t.create->DisableFlagsInUseLine = true;
  t.create->Use = "create {bash|zsh}";
  EXPECT_EQ(t.create->UseLine(), "skyherd cluster create {bash|zsh}");
  t.create->DisableFlagsInUseLine = false;
  EXPECT_EQ(t.create->UseLine(), "skyherd cluster create {bash|zsh} [flags]");
}

// One function on cluster serves cluster and its descendants, whether reached by --help, -h or the
// help command, and receives the command asked about; config lies outside that subtree and gets
// the default text. rfind with position 0 checks the output starts with the expected text.
TEST(HelpTest, HelpFunctionServesTheCommandsBelowIt) {
  Tree t;
  std::string seen;
  t.cluster->SetHelpFunc([&seen](Command& cmd) {
    seen += cmd.Name() + " ";
    cmd.OutOrStdout() << "custom " << cmd.Short << "\n";
  });
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"cluster", "--help"}, {"cluster", "show", "-h"}, {"help", "cluster", "create"}})
    ASSERT_FALSE(t.run(args).err);
  ASSERT_FALSE(t.run({"config", "--help"}).err);
  EXPECT_EQ(seen, "cluster show create ");
  EXPECT_EQ(t.out.str().rfind("custom Manage clusters\ncustom Show a cluster\ncustom Create a cluster\n"
                              "Manage configuration\n",
                              0),
            0u)
      << t.out.str();
}

}  // namespace
}  // namespace skyherd::cli
