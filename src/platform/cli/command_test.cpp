/*
 * Tests how a command line is run through the shared Tree fixture. Most cases run a line, then
 * check which command was reached, the hooks recorded in the tree's trace string and the error
 * message. Other tests cover the flag-error hook, stopping at the first failing hook, required
 * flags and flag groups, persistent flags, and help and version output, including failed writes.
 * They also cover alias precedence, suggestions, positional-argument checks and groups whose
 * sub-commands are made on demand. Each test builds a fresh Tree, because a run changes its trace,
 * output streams and flag state.
 */
#include "platform/cli/command.hpp"

#include <gtest/gtest.h>

#include "platform/cli/test_tree.hpp"

namespace skyherd::cli {
namespace {

using testing::Tree;

struct RunCase {
  std::vector<std::string> args;
  std::string cmd;    // name of the command that ran
  // As the expected values show, each entry is written as hook(command args) followed by one
  // space, so a non-empty trace always ends in a space.
  std::string trace;  // hooks that ran, in order
  std::string err;    // error text, "" for success
};

class ExecuteTest : public ::testing::TestWithParam<RunCase> {};

// The command is asserted non-null even for failing cases, because the run reports the command it
// reached, such as "create" for an argument-count error.
TEST_P(ExecuteTest, RunsHooksInOrder) {
  Tree t;
  auto [cmd, err] = t.run(GetParam().args);
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->Name(), GetParam().cmd);
  EXPECT_EQ(t.trace, GetParam().trace);
  // Success cases expect "", so they rely on a non-error value having an empty message.
  EXPECT_EQ(err.message(), GetParam().err);
}

// "--" stops flag parsing, so "-x" reaches show as an argument. "create" with two arguments or an
// unknown flag fails before any hook, so its trace stays empty. A misspelt root word gets a "Did
// you mean" block, while "nothing" is close to no command and gets none. "help cluster" records
// only the persistent hook. "secret" records no prerun entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecuteTest,
    ::testing::Values(
        RunCase{{"cluster", "show", "--id", "x", "a"}, "show", "persistent(show a) prerun(show a) run(show a) ", ""},
        // Flags before, between and after the command words; aliases select the same command.
        RunCase{{"-o", "json", "cluster", "--id=x", "get", "a"},
                "show",
                "persistent(show a) prerun(show a) run(show a) ",
                ""},
        RunCase{{"cl", "get", "--", "-x"}, "show", "persistent(show -x) prerun(show -x) run(show -x) ", ""},
        RunCase{{"cluster", "create", "a", "b"}, "create", "", "accepts 1 arg(s), received 2"},
        RunCase{{"cluster", "create", "--nope"}, "create", "", "unknown flag: --nope"},
        RunCase{{"clusters"},
                "skyherd",
                "",
                "unknown command \"clusters\" for \"skyherd\"\n\nDid you mean this?\n\tcluster\n"},
        RunCase{{"-o", "json", "nothing"}, "skyherd", "", "unknown command \"nothing\" for \"skyherd\""},
        // Below the root an unknown word is an argument: a command without action shows help.
        RunCase{{"cluster", "nothing"}, "cluster", "", ""}, RunCase{{"cluster", "show", "-h"}, "show", "", ""},
        RunCase{{"help", "cluster"}, "help", "persistent(help cluster) ", ""},
        RunCase{{"--version"}, "skyherd", "", ""},
        RunCase{{"secret"}, "secret", "persistent(secret) run(secret) ", ""}));

// The hook is given the command where flag parsing failed, and its return value replaces the
// error. An argument-count failure is not a parse error, so the hook is not called for it.
TEST(CommandTest, FlagErrorHookSeesParseErrorsOnly) {
  Tree t;
  std::string seen;
  t.root->SetFlagErrorFunc([&](Command& cmd, const errors::Error& e) {
    seen = cmd.Name() + ": " + e.message();
    // A different message is returned, so the test can tell the replacement from the original
    // error.
    return errors::New("wrapped");
  });
  EXPECT_EQ(t.run({"cluster", "show", "-z"}).err.message(), "wrapped");
  EXPECT_EQ(seen, "show: unknown shorthand flag: 'z' in -z");
  // Cleared so the next check proves the hook stayed silent, rather than seeing the text from the
  // first run.
  seen.clear();
  EXPECT_EQ(t.run({"cluster", "create"}).err.message(), "accepts 1 arg(s), received 0");
  EXPECT_EQ(seen, "");
}

// A hook that returns an error ends the chain: the trace holds every hook up to and including the
// failing one, and nothing after it.
TEST(CommandTest, FirstErrorStops) {
  Tree t;
  // The hook built by record appends its name to the trace and then returns the given error, as
  // the expected trace and message show.
  t.root->PersistentPreRunE = t.record("persistent", errors::New("no credentials"));
  EXPECT_EQ(t.run({"cluster", "show"}).err.message(), "no credentials");
  EXPECT_EQ(t.trace, "persistent(show) ");

  Tree u;
  u.show->PreRunE = u.record("prerun", errors::New("bad flags"));
  EXPECT_EQ(u.run({"cluster", "show"}).err.message(), "bad flags");
  EXPECT_EQ(u.trace, "persistent(show) prerun(show) ");
}

// A PersistentPreRunE on cluster replaces the root's for commands below cluster, so the root's
// "persistent" entry does not appear at all.
TEST(CommandTest, NearestPersistentPreRunWins) {
  Tree t;
  t.cluster->PersistentPreRunE = t.record("cluster-persistent");
  ASSERT_FALSE(t.run({"cluster", "show"}).err);
  EXPECT_EQ(t.trace, "cluster-persistent(show) prerun(show) run(show) ");
}

TEST(CommandTest, RequiredFlagsAfterPreRun) {
  Tree t;
  // MarkFlagRequired returns a non-error for a known flag. For an unknown one it fails with the
  // same wording as FlagSet::Set.
  ASSERT_FALSE(t.create->MarkFlagRequired("file"));
  ASSERT_FALSE(t.create->MarkFlagRequired("yes"));
  EXPECT_EQ(t.create->MarkFlagRequired("nope").message(), "no such flag -nope");
  EXPECT_EQ(t.run({"cluster", "create", "a"}).err.message(), "required flag(s) \"file\", \"yes\" not set");
  // The trace stops after prerun, so required flags are checked after PreRunE and before RunE.
  EXPECT_EQ(t.trace, "persistent(create a) prerun(create a) ");
  t.trace.clear();
  // -y takes no value, so parsing moves on to -f. As the last letter of the cluster, -f takes the
  // next word, x.yaml, and both required flags end up set.
  EXPECT_FALSE(t.run({"cluster", "create", "a", "-yf", "x.yaml"}).err);
}

TEST(CommandTest, FlagGroups) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // With id, name and output all set, the together and one-required checks pass and only the
  // exclusive check fails. The group is quoted in the order it was marked ([name id]), and the
  // flags found set appear as [id name]. With nothing set, only the one-required check fails.
  for (const auto& c : std::vector<Case>{
           // Kinds are checked in order: together, one required, exclusive.
           {{"--id", "1", "--name", "n"},
            "if any flags in the group [id output] are set they must all be set; missing [output]"},
           {{"--id", "1", "--name", "n", "-o", "json"},
            "if any flags in the group [name id] are set none of the others can be; [id name] "
            "were all set"},
           {{}, "at least one of the flags in the group [id name] is required"},
           {{"--id", "1"},
            "if any flags in the group [id output] are set they must all be set; "
            "missing [output]"},
           {{"--id", "1", "-o", "json"}, ""},
       }) {
    // Each case gets its own tree, because Changed marks from one parse would otherwise carry into
    // the next case.
    Tree t;
    t.show->MarkFlagsMutuallyExclusive({"name", "id"});
    t.show->MarkFlagsOneRequired({"id", "name"});
    t.show->MarkFlagsRequiredTogether({"id", "output"});
    std::vector<std::string> args = {"cluster", "show"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(t.run(args).err.message(), c.err);
  }
}

// -o is cluster's persistent flag. Both show's merged set and cluster's persistent set report it
// changed, so they see the same flag state.
TEST(CommandTest, PersistentFlagsAreShared) {
  Tree t;
  ASSERT_FALSE(t.run({"cluster", "show", "-o", "yaml"}).err);
  EXPECT_EQ(t.output, "yaml");
  EXPECT_TRUE(t.show->Flags().Changed("output"));
  EXPECT_TRUE(t.cluster->PersistentFlags().Changed("output"));
  EXPECT_FALSE(t.show->Flags().Changed("id"));
}

TEST(CommandTest, HelpAndVersionGoToOutput) {
  Tree t;
  ASSERT_FALSE(t.run({"--version"}).err);
  EXPECT_EQ(t.out.str(), "skyherd version v1 (today) \nbuilt here\n");

  Tree u;
  // Help is shown only after the whole line parses, so an unknown flag after --help is still
  // reported as an error.
  EXPECT_EQ(u.run({"cluster", "show", "--help", "--nope"}).err.message(), "unknown flag: --nope");
  Tree v;
  // Flags given before -h still parse, the help text goes only to out, and no hook runs.
  ASSERT_FALSE(v.run({"cluster", "show", "--id", "x", "-h"}).err);
  EXPECT_EQ(v.out.str(), v.show->HelpString());
  EXPECT_EQ(v.err.str(), "");
  EXPECT_EQ(v.trace, "");
}

// Every path that prints help or version reports a failed write to standard output as an error,
// including "cluster nothing", which prints cluster's help because cluster has no action.
TEST(CommandTest, HelpAndVersionReportAFailedWrite) {
  const std::vector<std::string> cases[] = {
      {"--version"}, {"--help"}, {"cluster", "show", "-h"}, {"help", "cluster"}, {"cluster", "nothing"},
  };
  for (const auto& args : cases) {
    Tree t;
    // With badbit set, every insertion into the stream fails, so the first write of help or
    // version text fails.
    t.out.setstate(std::ios::badbit);
    // The first word of the case is streamed into the failure message so that a failing case can
    // be told apart.
    EXPECT_EQ(t.run(args).err.message(), "write error on standard output") << args[0];
  }
}

TEST(CommandTest, HelpCommand) {
  Tree t;
  ASSERT_FALSE(t.run({"help", "cluster", "show"}).err);
  EXPECT_EQ(t.out.str(), t.show->HelpString());

  Tree u;
  // An unknown topic is not an error: the message and the root usage go to err, and nothing goes
  // to out.
  ASSERT_FALSE(u.run({"help", "nothing"}).err);
  EXPECT_EQ(u.out.str(), "");
  EXPECT_EQ(u.err.str(), "Unknown help topic [`nothing`]\n" + u.root->UsageString());
}

// "other" is added after cluster and claims the same aliases, yet "cl get" still resolves to
// cluster show. CalledAs reports the alias that was typed, not the command's name.
TEST(CommandTest, FirstDeclaredAliasWins) {
  Tree t;
  auto other = std::make_unique<Command>("other", "");
  other->Aliases = {"get", "cl"};
  other->RunE = t.record("other");
  t.root->AddCommand(std::move(other));
  auto [cmd, err] = t.run({"cl", "get"});
  EXPECT_EQ(cmd->CommandPath(), "skyherd cluster show");
  EXPECT_EQ(cmd->CalledAs(), "get");
}

TEST(CommandTest, Suggestions) {
  Tree t;
  auto c = std::make_unique<Command>("credential", "");
  c->SuggestFor = {"login"};
  c->RunE = t.record("run");
  t.root->AddCommand(std::move(c));
  // The help command is added here so that the "hlp" case can show it is never suggested.
  t.root->InitDefaultHelpCmd();
  struct Case {
    std::string typed;
    std::vector<std::string> want;
  };
  // "CLUSTRE" is two edits from "cluster" once case is ignored (one swapped pair), which is still
  // close enough. "c" matches three names by prefix. "LOGIN" matches only through credential's
  // SuggestFor list, compared without regard to case.
  for (const auto& c : std::vector<Case>{
           {"clu", {"cluster"}},      // prefix
           {"CLUSTRE", {"cluster"}},  // distance 2, case ignored
           {"cluste", {"cluster"}},
           {"confg", {"config"}},
           {"c", {"cluster", "config", "credential"}},
           {"LOGIN", {"credential"}},  // explicit suggestion word
           {"secre", {}},              // hidden
           {"hlp", {}},                // the help command is never suggested
           {"xyz", {}},
       })
    EXPECT_EQ(t.root->SuggestionsFor(c.typed), c.want) << c.typed;
  // The suggestion text starts with a blank line, so that it can be appended straight after the
  // "unknown command" message.
  EXPECT_EQ(t.root->FindSuggestions("confi"), "\n\nDid you mean this?\n\tconfig\n");
  t.root->DisableSuggestions = true;
  EXPECT_EQ(t.root->FindSuggestions("confi"), "");
}

TEST(CommandTest, Levenshtein) {
  // The third argument folds case: "ABC" against "abc" costs three substitutions without folding
  // and none with it. "kitten" to "sitting" is two substitutions and one insertion, which makes 3.
  // The empty string against "abc" is three insertions.
  EXPECT_EQ(Levenshtein("kitten", "sitting", false), 3);
  EXPECT_EQ(Levenshtein("ABC", "abc", false), 3);
  EXPECT_EQ(Levenshtein("ABC", "abc", true), 0);
  EXPECT_EQ(Levenshtein("", "abc", true), 3);
}

TEST(CommandTest, ArgChecks) {
  Command cmd("show", "");
  struct Case {
    PositionalArgs check;
    std::vector<std::string> args;
    std::string err;
  };
  // Each checker is called on its own with a bare command. NoArgs reports the first argument as an
  // unknown command of that command.
  for (const auto& c : std::vector<Case>{
           {ExactArgs(1), {}, "accepts 1 arg(s), received 0"},
           {ExactArgs(1), {"a"}, ""},
           {MinimumNArgs(2), {"a"}, "requires at least 2 arg(s), only received 1"},
           {MaximumNArgs(1), {"a", "b"}, "accepts at most 1 arg(s), received 2"},
           {RangeArgs(1, 2), {}, "accepts between 1 and 2 arg(s), received 0"},
           {RangeArgs(1, 2), {"a", "b"}, ""},
           {NoArgs(), {"a"}, "unknown command \"a\" for \"show\""},
           {ArbitraryArgs(), {"a", "b"}, ""},
       })
    EXPECT_EQ(c.check(cmd, c.args).message(), c.err);
  cmd.ValidArgs = {"bash", "zsh"};
  // OnlyValidArgs checks each argument against the command's ValidArgs list.
  EXPECT_EQ(OnlyValidArgs()(cmd, {"zsh"}).message(), "");
  EXPECT_EQ(OnlyValidArgs()(cmd, {"bsh"}).message(), "invalid argument \"bsh\" for \"show\"");
}

TEST(CommandTest, PositionalArgumentsAfterRun) {
  Tree t;
  // A flag after a positional argument is still parsed. Two uses of --tag add up: "a,b" gives two
  // values and "--tag=c" appends a third.
  ASSERT_FALSE(t.run({"cluster", "create", "--tag", "a,b", "name", "--tag=c"}).err);
  // Only the positional word is left in Args() once both --tag flags are consumed.
  EXPECT_EQ(t.create->Flags().Args(), std::vector<std::string>{"name"});
  EXPECT_EQ(t.tags, (std::vector<std::string>{"a", "b", "c"}));
}

// A group whose sub-commands are made on demand: they are made once, only when a command line,
// help or completion looks below the group, and the tree's default action serves every command
// without one of its own.
TEST(CommandTest, SubCommandsMadeOnDemand) {
  Tree t;
  int made = 0;
  auto g = std::make_unique<Command>("region", "Manage regions");
  g->GroupID = "management";
  // The callback is given the group itself and adds the children to it.
  g->AddCommandsOnDemand([&](Command& group) {
    ++made;
    group.AddCommand(std::make_unique<Command>("list", "List regions"));
  });
  // AddCommand returns a pointer to the command it took ownership of, which stays valid for the
  // checks below.
  Command* region = t.root->AddCommand(std::move(g));
  std::string ran;
  // The default action runs for every command that has no RunE of its own, and it records the
  // command's name.
  t.root->SetDefaultRunE([&](Command& cmd, const Args&) {
    ran += cmd.Name() + " ";
    return errors::Error{};
  });

  // Before anything is made, the group already reports sub-commands and counts as runnable, and
  // the root help lists it with its short text. Running --version does not trigger making.
  EXPECT_TRUE(region->HasSubCommands());
  EXPECT_TRUE(region->Runnable());
  EXPECT_NE(t.root->HelpString().find("\n  region      Manage regions"), std::string::npos);
  EXPECT_FALSE(t.run({"--version"}).err);
  EXPECT_EQ(made, 0);

  auto [cmd, err] = t.run({"region", "list"});
  EXPECT_FALSE(err);
  EXPECT_EQ(cmd->CommandPath(), "skyherd region list");
  EXPECT_EQ(ran, "list ");
  // "li" names no child, so it is an argument to region, and region itself runs through the
  // default action. The children are not made a second time.
  EXPECT_EQ(t.run({"region", "li"}).cmd, region);
  EXPECT_EQ(made, 1);
  ASSERT_EQ(region->Commands().size(), 1u);
  EXPECT_EQ(ran, "list region ");
}

}  // namespace
}  // namespace skyherd::cli
