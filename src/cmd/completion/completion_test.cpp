/*
 * Tests the completion command under a bare root named skyherd, with captured out and err streams.
 * Runs go through ExecuteC, and completion answers are asked of the root directly. The cases
 * compare each shell's printed script with the library generator's output and check the refusal
 * messages for wrong shells and argument counts. They also check the order of offered shell names,
 * completions for the context's standard flags, and the help text with the module name filled in.
 */
#include "cmd/completion/completion.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "pkg/config/config.hpp"

namespace skyherd::cmd::completion {
namespace {

class CompletionCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = context::NewContext({context::WithStreams({&in, &out, &err, false, false})});
    root = std::make_unique<cli::Command>("skyherd", "root");
    root->SetOut(out);
    root->SetErr(err);
    // The command needs a parent because its script is made for Root()'s name, which is skyherd
    // here.
    root->AddCommand(CompletionCmd(*ctx));
  }
  // Only the error of ExecuteC is kept; printed text is read from out.
  errors::Error run(const std::vector<std::string>& args) { return root->ExecuteC(args).err; }

  std::istringstream in;
  std::ostringstream out, err;
  std::unique_ptr<context::Context> ctx;
  std::unique_ptr<cli::Command> root;
};

TEST_F(CompletionCmdTest, WritesTheScriptOfEachShellForTheRoot) {
  struct Case {
    std::string shell;
    std::string script;
  } cases[] = {
      {"bash", cli::BashCompletion("skyherd", true)},
      {"zsh", cli::ZshCompletion("skyherd", true)},
      {"fish", cli::FishCompletion("skyherd", true)},
      {"powershell", cli::PowerShellCompletion("skyherd", true)},
  };
  for (const auto& c : cases) {
    out.str("");
    ASSERT_FALSE(run({"completion", c.shell})) << c.shell;
    EXPECT_EQ(out.str(), c.script) << c.shell;
    EXPECT_NE(out.str().find("__complete"), std::string::npos) << c.shell;  // it calls the program back
  }
}

TEST_F(CompletionCmdTest, RefusesOtherShellsAndArgumentCounts) {
  EXPECT_EQ(run({"completion", "Bash"}).message(), "Unsupported shell type \"Bash\"");
  // -I is parsed as an unknown flag, not taken as a shell name.
  EXPECT_EQ(run({"completion", "-I"}).message(), "unknown shorthand flag: 'I' in -I");
  ctx->settings.FlagInteractive.Changed = true;  // interactive mode does not relax the count
  EXPECT_EQ(run({"completion"}).message(), "accepts 1 arg(s), received 0");
  EXPECT_EQ(run({"completion", "bash", "zsh"}).message(), "accepts 1 arg(s), received 2");
  // None of the refused runs printed anything to out.
  EXPECT_EQ(out.str(), "");
}

TEST_F(CompletionCmdTest, OffersTheShellNamesInOrder) {
  // Each offered value is on its own line, followed by a closing directive line. The shell names
  // keep the ValidArgs order instead of being sorted.
  EXPECT_EQ(root->CompletionAnswer({"completion", ""}, true), "bash\nzsh\npowershell\nfish\n:4\n");
  // Only names that start with the typed prefix p remain.
  EXPECT_EQ(root->CompletionAnswer({"completion", "p"}, true), "powershell\n:4\n");
}

// What the hidden completion command answers for the standard flags of the command context.
TEST_F(CompletionCmdTest, AnswersOutputModesCredentialAndProjectNames) {
  auto show = std::make_unique<cli::Command>("show", "Show things");
  show->RunE = [](cli::Command&, const cli::Args&) { return errors::Error(); };
  // Adds the output format, credential and project flags, whose values are completed from the
  // context.
  ctx->UseFlags(*show,
                {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject});
  root->AddCommand(std::move(show));
  std::vector<std::string> stored;
  // Credential names come from this stub, so the test can switch from no stored names to two.
  ctx->credentials.names = [&stored](std::vector<std::string>& out) {
    out = stored;
    return errors::Error();
  };
  // Projects are offered by their names, spaces included, not by their ids.
  ctx->SetProjects({{"id-1", "Blue Project"}, {"id-2", "green"}});

  struct Case {
    std::vector<std::string> words;
    std::string answer;
  } cases[] = {
      {{"show", "--credential", ""}, ":4\n"},  // nothing stored
      {{"show", "-o", ""}, "table\njson\nyaml\nxml\n:4\n"},
      {{"show", "--project", ""}, "Blue Project\ngreen\n:4\n"},
      {{"show", "--out"}, "--output\t[table json yaml xml]\n:4\n"},
      {{"sh"}, "show\tShow things\n:4\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(root->CompletionAnswer(c.words, true), c.answer) << c.words.front() << " " << c.words.back();
  stored = {"alpha", "beta"};
  // With the flag and an empty value joined by =, the newly stored names are offered.
  EXPECT_EQ(root->CompletionAnswer({"show", "--credential="}, false), "alpha\nbeta\n:4\n");
}

TEST_F(CompletionCmdTest, HelpShowsInstructionsAndUsageWithoutFlags) {
  ASSERT_FALSE(run({"completion", "--help"}));
  const std::string help = out.str();
  // rfind at position 0 checks that the help text starts with the long description.
  EXPECT_EQ(help.rfind("Generate the autocompletion script for Skyherd CLI. Follow the\n"
                       "instructions below to setup autocompletion for the specified shell.\n",
                       0),
            0u);
  // Every %[1]s has become skyherd, and the usage line has no [flags].
  for (const char* line : {"\teval \"$(skyherd completion bash)\"\n",
                           "\tskyherd completion zsh > /usr/local/share/zsh/site-functions/_skyherd\n",
                           "\tautoload -U compinit\n\tcompinit -i\n",
                           "\tskyherd completion fish > ~/.config/fish/completions/skyherd.fish\n",
                           "\tInvoke-Expression -Command $(skyherd completion powershell | Out-String)\n",
                           "Usage:\n  skyherd completion {bash|zsh|powershell|fish}\n"})
    EXPECT_NE(help.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace skyherd::cmd::completion
