/*
 * Checks the text printed by the hidden completion command for partial command lines. Each case
 * uses one tree with a value completer on cluster's output flag, fixed ValidArgs on create and an
 * argument function on show. Each answer is a list of candidate lines ending in ':' and the
 * directive number. Only the completion command's own persistent hook may run; the hooks of the
 * completed command never do.
 */
#include <gtest/gtest.h>

#include "platform/cli/test_tree.hpp"

namespace skyherd::cli {
namespace {

using testing::Tree;

struct CompleteCase {
  std::vector<std::string> args;  // after the program name
  std::string out;
};

class CompleteTest : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(CompleteTest, Answers) {
  Tree t;
  int calls = 0;
  // The completer is registered on cluster, but cases complete show's -o, so it is reached through
  // the inherited persistent flag.
  ASSERT_FALSE(t.cluster->RegisterFlagCompletionFunc("output", [&](Command&, const Args&, std::string_view prefix) {
    ++calls;
    Completions c{{}, ShellCompDirective::NoFileComp};
    for (std::string m : {"table", "json", "yaml", "xml"})
      if (m.rfind(prefix, 0) == 0) c.candidates.push_back(m);
    return c;
  }));
  t.create->ValidArgs = {"bash", "zsh"};
  t.show->ValidArgsFunction = [](Command&, const Args& args, std::string_view) {
    // The candidate names the number of positional arguments seen, so "show a ''" yields p-1.
    return Completions{{"p-" + std::to_string(args.size()) + "\tfirst"}, ShellCompDirective::NoSpace};
  };
  auto [cmd, err] = t.run(GetParam().args);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(cmd->Name(), "__complete");
  EXPECT_EQ(t.out.str(), GetParam().out);
  EXPECT_EQ(t.trace.rfind("persistent(__complete", 0), 0u);
  EXPECT_EQ(t.trace.find("run("), std::string::npos) << "hooks of the completed command ran";
}

// In the "-" case, --id is left out because it is already set and not repeatable. "create bash ''"
// gets nothing, because fixed values cover only the first argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompleteTest,
    ::testing::Values(CompleteCase{{"__complete", "clu"}, "cluster\tManage clusters\n:4\n"},
                      CompleteCase{{"__completeNoDesc", "c"}, "cluster\nconfig\n:4\n"},
                      CompleteCase{{"__complete", ""},
                                   "cluster\tManage clusters\nconfig\tManage configuration\n"
                                   "help\tHelp about any command\n:4\n"},
                      CompleteCase{{"__complete", "cluster", "show", "--output", "j"}, "json\n:4\n"},
                      CompleteCase{{"__complete", "cluster", "show", "-o", ""}, "table\njson\nyaml\nxml\n:4\n"},
                      // The value alone: the shell scripts put the "--output=" back.
                      CompleteCase{{"__complete", "cluster", "show", "--output=y"}, "yaml\n:4\n"},
                      CompleteCase{{"__completeNoDesc", "cluster", "show", "--i"}, "--id\n:4\n"},
                      CompleteCase{{"__complete", "cluster", "show", "--id", "x", "-"},
                                   "--help\thelp for show\n-h\thelp for show\n--name\tcluster name\n"
                                   "-n\tcluster name\n--output\t[table json yaml xml]\n"
                                   "-o\t[table json yaml xml]\n:4\n"},
                      CompleteCase{{"__complete", "cluster", "create", ""}, "bash\nzsh\n:4\n"},
                      CompleteCase{{"__complete", "cluster", "create", "bash", ""}, ":0\n"},
                      CompleteCase{{"__complete", "cluster", "show", "a", ""}, "p-1\tfirst\n:2\n"},
                      CompleteCase{{"__complete", "cluster", "create", "--file", ""}, ":0\n"},
                      CompleteCase{{"__complete", "cluster", "show", "--bad", "x", ""}, ":1\n"}));

// The completion command exists only after it has been called, and even then it stays out of usage
// text and suggestions.
TEST(CompleteCmdTest, HiddenAndAddedOnlyWhenCalled) {
  Tree t;
  ASSERT_FALSE(t.run({"config"}).err);
  for (const auto& c : t.root->Commands()) EXPECT_NE(c->Name(), "__complete");
  Tree u;
  ASSERT_FALSE(u.run({"__complete", ""}).err);
  EXPECT_EQ(u.root->UsageString().find("__complete"), std::string::npos);
  EXPECT_TRUE(u.root->SuggestionsFor("__comp").empty());
}

}  // namespace
}  // namespace skyherd::cli
