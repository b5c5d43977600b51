/*
 * Tests the command checks with tables of cases. The fixture stubs the context's settings lookup
 * so that the "interactive_mode" key reads "on" or "off". command() builds a fresh Command with
 * the given usage line, string flags and a "yes"/"y" bool flag, then parses the given arguments
 * into it. Each case sets the mode first, because the checks read it when they run, not when they
 * are built.
 */
#include "pkg/cmdutil/cmdutil.hpp"

#include <gtest/gtest.h>

#include "pkg/config/config.hpp"

namespace skyherd::cmdutil {
namespace {

// Interactive mode decided by a stubbed "interactive_mode" key of the context's settings.
class CmdutilTest : public ::testing::Test {
 protected:
  void SetUp() override { setInteractive(false); }
  void setInteractive(bool on) {
    // Any other key reads as an empty string, and the lookup never fails.
    ctx->settings.store.get = [on](std::string_view key, std::string& out) {
      out = key == "interactive_mode" ? (on ? "on" : "off") : "";
      return errors::Error{};
    };
  }

  // A command with the usage line and string flags of the given names, parsed from `args`.
  Command& command(const std::string& use, std::vector<std::string> flags, std::vector<std::string> args) {
    // Each call replaces cmd_, so a reference returned by an earlier call dangles after the next
    // one.
    cmd_ = std::make_unique<Command>(use, "");
    for (const auto& f : flags) cmd_->Flags().StringVar(nullptr, f, "", "", "");
    cmd_->Flags().BoolVar(nullptr, "yes", "y", false, "");
    // Parse returns an error; a falsy one means the arguments were accepted.
    EXPECT_FALSE(cmd_->Flags().Parse(args));
    return *cmd_;
  }

  std::unique_ptr<context::Context> ctx = context::NewContext();
  std::unique_ptr<Command> cmd_;
};

TEST_F(CmdutilTest, InputCheck) {
  const std::vector<std::string> cloud = {"provider", "project", "passport"};
  const std::vector<std::string> ids = {"id", "name", "provider", "region"};
  struct Case {
    std::string use;
    std::vector<std::string> flags, args;
    bool interactive;
    std::string err;
  };
  // Each case gives the usage line, the string flags defined, the parsed arguments, the mode and
  // the expected joined message, which is empty for no error. Braces demand one member, brackets
  // make the group optional, and a conflict between members is reported even in interactive mode.
  for (const auto& c : std::vector<Case>{
           {"connect --provider --project --passport",
            cloud,
            {},
            false,
            "required flag(s) \"provider\", \"project\", \"passport\" not set\n"
            "if you want to use \"connect\" interactively, please run \"skyherd config set "
            "interactive_mode on\""},
           {"connect --provider --project --passport",
            cloud,
            {"--project=p"},
            false,
            "required flag(s) \"provider\", \"passport\" not set\n"
            "if you want to use \"connect\" interactively, please run \"skyherd config set "
            "interactive_mode on\""},
           {"connect --provider --project --passport", cloud, {}, true, ""},
           {"connect", {}, {"anything"}, false, ""},
           {"connect   ", {}, {}, false, ""},
           {"delete {--id|--name}", ids, {"--id=1", "--name=n"}, false, "[id], [name] are mutually exclusive"},
           {"delete {--id|--name}", ids, {"--id=1", "--name=n"}, true, "[id], [name] are mutually exclusive"},
           {"delete {--id|--name}",
            ids,
            {},
            false,
            "the mutually exclusive group \"[id], [name]\" has to been passed one"},
           {"delete {--id|--name}", ids, {}, true, ""},
           {"delete [--id|--name]", ids, {}, false, ""},
           {"show {--id | --provider --region [--name]}",
            ids,
            {"--provider=aws"},
            false,
            "required flag(s) \"region\" in mutually exclusive group not set"},
           {"show {--id | --provider --region [--name]}", ids, {"--provider=aws"}, true, ""},
           {"show {--id | --provider --region [--name]}", ids, {"--provider=a", "--region=r"}, false, ""},
           {"tag-add name value [--yes]",
            {},
            {"n"},
            false,
            "required arguments(s) \"value\" not set\n"
            "if you want to use \"tag-add\" interactively, please run \"skyherd config set "
            "interactive_mode on\""},
           {"tag-add name --provider",
            {"provider"},
            {""},
            false,
            "required arguments(s) \"name\" not set\nrequired flag(s) \"provider\" not set\n"
            "if you want to use \"tag-add\" interactively, please run \"skyherd config set "
            "interactive_mode on\""},
           // Several rules report together, required ones first.
           {"x --provider {--id|--name}",
            ids,
            {"--id=1", "--name=2"},
            false,
            "required flag(s) \"provider\" not set\n"
            "if you want to use \"x\" interactively, please run \"skyherd config set "
            "interactive_mode on\"\n[id], [name] are mutually exclusive"},
       }) {
    setInteractive(c.interactive);
    Command& cmd = command(c.use, c.flags, c.args);
    // The positional arguments come from the parsed flag set, as a pre-run hook would receive
    // them.
    auto err = InputCheck(*ctx)(cmd, cmd.Flags().Args());
    EXPECT_EQ(err.message(), c.err) << c.use;
    // Usage-line errors are plain; turning them into FlagError is left to WarpFlagErr.
    EXPECT_FALSE(err.is<FlagError>());
  }
}

TEST_F(CmdutilTest, InputCheckDefectsThrow) {
  try {
    // Only id and name are defined, so --force in the usage line throws with its name in a list.
    InputCheck (*ctx)(command("delete {--id|--name} --force", {"id", "name"}, {}), {});
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "The flags [force] in the usage message for the \"delete\" command are not defined.");
  }
  // The brace opened before --id is closed by a bracket, so the pair check fails before parsing.
  EXPECT_THROW(InputCheck(*ctx)(command("delete {--id|--name]", {"id", "name"}, {}), {}), std::logic_error);
}

TEST_F(CmdutilTest, PreRunFunctions) {
  const std::vector<std::string> flags = {"id", "name", "provider", "region"};
  struct Case {
    RunFuncE fn;
    std::vector<std::string> args;
    bool interactive;
    std::string err;
  };
  // The functions are built before setInteractive changes the stub, yet they follow the new mode,
  // because they read the context on each call.
  for (const auto& c : std::vector<Case>{
           {PrecheckRequiredFlag(*ctx, {"id", "name", "region"}),
            {"--name=n"},
            false,
            "required flag(s) \"id\", \"region\" needs to be specified, if you want to use \"cmd\" "
            "interactively, please use \"skyherd config set interactive_mode on\""},
           {PrecheckRequiredFlag(*ctx, {"id"}), {}, true, ""},
           {PrecheckRequiredFlag(*ctx, {"id"}), {"--id="}, false, ""},
           {PrecheckMandatoryFlags({"id", "name"}),
            {},
            true,
            "required flag(s) \"id\", \"name\" needs to be specified"},
           {PrecheckLeastOneFlag({"id", "name", "region"}),
            {},
            true,
            "flags \"id\", \"name\", \"region\" needs to be specified at least one"},
           {PrecheckLeastOneFlag({"id", "name", "region"}), {"--name=x"}, false, ""},
           {PrcheckMutuallyExclusive(*ctx, {"id"}, {"provider", "region"}),
            {"--id=1", "--region=r"},
            true,
            "[id] and  [provider region] are mutually exclusive flag set, they can not be set at "
            "the same time"},
           {PrcheckMutuallyExclusive(*ctx, {"id"}, {"provider", "region"}, {true}),
            {},
            false,
            "the mutually exclusive group [id] and [provider region] must been passed one"},
           {PrcheckMutuallyExclusive(*ctx, {"id"}, {"provider", "region"}, {true}), {}, true, ""},
           {PrcheckMutuallyExclusive(*ctx, {"id"}, {"provider", "region"}, {false}), {}, false, ""},
           {PrcheckMutuallyExclusive(*ctx, {"id"}, {"provider", "region"}), {}, false, ""},
       }) {
    setInteractive(c.interactive);
    // The command is named "cmd", which is the name quoted in the interactive hint.
    Command& cmd = command("cmd", flags, c.args);
    // Positional arguments are passed empty, since these checks look only at flags.
    EXPECT_EQ(c.fn(cmd, {}).message(), c.err);
  }
}

TEST_F(CmdutilTest, CombineAndWrap) {
  Command& cmd = command("cmd", {}, {});
  std::string trace;
  // Each step appends its name to trace and returns its fixed result, so trace shows which steps
  // ran.
  auto step = [&](std::string name, errors::Error result = {}) -> RunFuncE {
    return [&trace, name, result](Command&, const Args&) {
      trace += name;
      return result;
    };
  };
  // The null entry is skipped and b's error stops the chain before c, so trace ends as "ab".
  auto combined = CombineRunFuncE({step("a"), nullptr, step("b", errors::New("stop")), step("c")});
  EXPECT_EQ(combined(cmd, {}).message(), "stop");
  EXPECT_EQ(trace, "ab");

  auto plain = WarpFlagErr(step("", errors::New("bad")))(cmd, {});
  ASSERT_TRUE(plain.is<FlagError>());
  EXPECT_EQ(plain.message(), "bad");
  // An error that is already a FlagError comes back as it is.
  auto already = WarpFlagErr(step("", NewFlagError(errors::New("bad"))))(cmd, {});
  ASSERT_TRUE(already.is<FlagError>());
  // The outer FlagError wraps the plain error directly, so no second layer was added.
  EXPECT_FALSE(already.is<FlagError>()->Err.is<FlagError>());  // not wrapped twice
  EXPECT_FALSE(WarpFlagErr(step(""))(cmd, {}));
}

TEST_F(CmdutilTest, Conditions) {
  // -y=false counts as setting yes, even though false is its default.
  Command& cmd = command("cmd", {"id", "name"}, {"--id=1", "-y=false"});
  auto yes = [](Command&, const Args&) { return true; };
  auto no = [](Command&, const Args&) { return false; };
  EXPECT_TRUE(HasChangedFlags({"name", "id"})(cmd, {}));
  EXPECT_FALSE(HasChangedFlags({"name"})(cmd, {}));
  // name was never set, so the list holds an unchanged flag.
  EXPECT_TRUE(HasUnchangedFlags({"id", "name"})(cmd, {}));
  EXPECT_FALSE(HasUnchangedFlags({"id"})(cmd, {}));
  EXPECT_TRUE(FlagIsBool("yes", false)(cmd, {}));
  EXPECT_FALSE(FlagIsBool("yes", true)(cmd, {}));
  // With empty lists, AllMustMeet holds and AllMustMeetFalse does not.
  EXPECT_TRUE(AllMustMeet({})(cmd, {}));
  EXPECT_FALSE(AllMustMeet({yes, no})(cmd, {}));
  EXPECT_FALSE(AllMustMeetFalse({})(cmd, {}));
  EXPECT_TRUE(AllMustMeetFalse({no, yes})(cmd, {}));

  int runs = 0;
  // The comma operator counts the run and then returns the error "ran".
  RunFuncE counted = [&](Command&, const Args&) { return ++runs, errors::New("ran"); };
  EXPECT_EQ(RunFuncEWithCondition(yes, counted)(cmd, {}).message(), "ran");
  EXPECT_FALSE(RunFuncEWithCondition(no, counted)(cmd, {}));
  EXPECT_FALSE(RunFuncEWithCondition(yes, nullptr)(cmd, {}));
  // The message is printed literally, and this variant never calls counted.
  EXPECT_EQ(RunFuncEWithConditionWithError(yes, "use %s", counted)(cmd, {}).message(), "use %s");
  EXPECT_FALSE(RunFuncEWithConditionWithError(no, "x", counted)(cmd, {}));
  // Only the first call, with a holding condition and counted as the function, ran it.
  EXPECT_EQ(runs, 1);
}

TEST_F(CmdutilTest, ExactArgsRelaxedInInteractiveMode) {
  Command& cmd = command("cmd", {}, {});
  // The text comes from the plain cli::ExactArgs check that the wrapper delegates to.
  EXPECT_EQ(ExactArgs(*ctx, 1)(cmd, {}).message(), "accepts 1 arg(s), received 0");
  setInteractive(true);
  EXPECT_FALSE(ExactArgs(*ctx, 1)(cmd, {}));
  setInteractive(false);
  // The stub reads off, but marking the interactive flag as changed still turns interactive mode
  // on, so two arguments are accepted.
  ctx->settings.FlagInteractive.Changed = true;
  EXPECT_FALSE(ExactArgs(*ctx, 1)(cmd, {"a", "b"}));
}

TEST_F(CmdutilTest, UnknownCommandErrorAndSearch) {
  Command root("skyherd", "");
  Command* cluster = root.AddCommand(std::make_unique<Command>("cluster", ""));
  cluster->AddCommand(std::make_unique<Command>("show", ""))->Run = [](Command&, const Args&) {};
  cluster->AddCommand(std::make_unique<Command>("create", ""))->Run = [](Command&, const Args&) {};
  Command* config = root.AddCommand(std::make_unique<Command>("config", ""));
  config->Run = [](Command&, const Args&) {};

  // Only show, create and config got a Run, so root and cluster are the non-runnable groups, found
  // in pre-order.
  auto groups = Search(root, [](Command& c) { return !c.Runnable(); });
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], &root);
  EXPECT_EQ(groups[1], cluster);
  auto all = Search(root, [](Command&) { return true; });
  std::string order;
  for (auto* c : all) order += c->Name() + " ";
  // Each command precedes its sub-commands, and siblings keep the order they were added in.
  EXPECT_EQ(order, "skyherd cluster show create config ");

  // The suggestions follow the command path in the error, here the close match show.
  EXPECT_EQ(UnknownCommandError(cluster, "shwo").message(),
            "unknown command \"shwo\" for \"skyherd cluster\"\n\nDid you mean this?\n\tshow\n");
  EXPECT_EQ(UnknownCommandError(&root, "clu").message(),
            "unknown command \"clu\" for \"skyherd\"\n\nDid you mean this?\n\tcluster\n");
  // With no close match, nothing is appended after the command path.
  EXPECT_EQ(UnknownCommandError(cluster, "zzzz").message(), "unknown command \"zzzz\" for \"skyherd cluster\"");
}

TEST_F(CmdutilTest, FlagAutocompletion) {
  Command root("skyherd", "");
  Command* cmd = root.AddCommand(std::make_unique<Command>("show", ""));
  cmd->Run = [](Command&, const Args&) {};
  cmd->Flags().StringVar(nullptr, "output", "o", "", "");
  cmd->Flags().StringVar(nullptr, "credential", "c", "", "");
  cmd->Flags().StringVar(nullptr, "project", "P", "", "");
  FlagAutocompletion(*cmd, "output", std::vector<std::string>{"table", "json"});
  // An empty fixed list yields only the directive line.
  FlagAutocompletion(*cmd, "credential", std::vector<std::string>{});
  int calls = 0;
  std::vector<std::vector<std::string>> answers = {{}, {"p1", "p2"}, {"late"}};
  // Each call to the source returns the next answer and counts it.
  FlagAutocompletion(*cmd, "project", std::function<std::vector<std::string>()>([&] { return answers[calls++]; }));
  auto complete = [&](std::vector<std::string> words) { return root.CompletionAnswer(words, true); };
  EXPECT_EQ(complete({"show", "-o", ""}), "table\njson\n:4\n");
  EXPECT_EQ(complete({"show", "--credential", ""}), ":4\n");
  // The first answer is empty, so nothing is cached and the source will be asked again.
  EXPECT_EQ(complete({"show", "-P", ""}), ":4\n");
  // The second answer is non-empty and is kept.
  EXPECT_EQ(complete({"show", "-P", ""}), "p1\np2\n:4\n");
  // This answer comes from the cache: the third answer, late, is never fetched, so calls stays at
  // 2.
  EXPECT_EQ(complete({"show", "-P", ""}), "p1\np2\n:4\n");
  EXPECT_EQ(calls, 2);
  // nope is not a flag of the command, so registration fails and throws.
  EXPECT_THROW(FlagAutocompletion(*cmd, "nope", std::vector<std::string>{}), std::logic_error);
}

}  // namespace
}  // namespace skyherd::cmdutil
