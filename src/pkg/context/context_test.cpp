/*
 * Tests the context over a temporary settings file and string streams: the confirmation question
 * and its answers, the --output default and its parse-time check, the interactive flag, the
 * pre-run order and printing in the chosen mode. Each case writes the settings it needs before
 * building a context, since a context reads them when made.
 */
#include "pkg/context/context.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "core/config_store.hpp"
#include "core/testing.hpp"
#include "pkg/config/config.hpp"

namespace skyherd::context {
namespace {

using core::testing::TempDir;
using core::testing::writeFile;

// A context over a settings file in a temporary folder and string streams.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setProperties(R"({})");
    store.SetConfigFile(file);
  }
  // The settings file as the next run finds it (a run reads it once).
  void setProperties(const std::string& json) {
    writeFile(file, R"({"properties": )" + json + "}");
    store.SetConfigFile(file);
  }
  std::unique_ptr<Context> make() {
    // Both streams are marked as non-terminals, and the store points at the temporary file.
    return NewContext({WithStreams({&in, &out, &err, false, false}), WithSettingsStore(config::StoreAccessFor(store))});
  }

  TempDir dir;
  std::string file = dir / "nrvl.json";
  core::ConfigStore store;
  std::istringstream in;
  std::ostringstream out, err;
};

TEST_F(ContextTest, ConfirmAnswers) {
  struct Case {
    std::string input;
    bool yes;
  } cases[] = {{"y\n", true}, {"  Y  \n", true}, {"yes\n", false}, {"\n", false}, {"", false}, {"n\n", false}};
  for (const auto& c : cases) {
    auto ctx = make();
    // clear() resets the end-of-input state left by the previous case before new text is loaded.
    in.clear();
    in.str(c.input);
    out.str("");
    EXPECT_EQ(ctx->Confirm("Delete it"), c.yes) << c.input;
    // The question is written the same way whatever the answer.
    EXPECT_EQ(out.str(), "Delete it? [y/N]: ");
  }
}

TEST_F(ContextTest, ConfirmSkipsTheQuestionWithYesOrConfirmModeOff) {
  auto ctx = make();
  ctx->confirmCtrl().yes = true;
  EXPECT_TRUE(ctx->Confirm("Delete it"));
  // The file is rewritten before the second context is made; the first one keeps its settings.
  setProperties(R"({"confirm_mode": "off"})");
  auto quiet = make();
  EXPECT_TRUE(quiet->Confirm("Delete it"));
  // Neither context wrote the question.
  EXPECT_EQ(out.str(), "");
}

TEST_F(ContextTest, OutputDefaultComesFromOutputMode) {
  setProperties(R"({"output_mode": "json"})");
  auto ctx = make();
  cli::Command cmd("show", "");
  ctx->UseFlags(cmd, {ApplyFlag::OutputFormat});
  EXPECT_EQ(cmd.Flags().Lookup("output")->DefValue, "json");
  EXPECT_EQ(cmd.Flags().Lookup("output")->Usage, "[table json yaml xml]");
  EXPECT_EQ(ctx->OutputMode(), "json");
}

TEST_F(ContextTest, OutputModeIsCheckedWhenTheFlagIsParsed) {
  struct Case {
    std::string mode;
    std::string error;
  } cases[] = {
      {"table", ""},
      {"json", ""},
      {"yaml", ""},
      {"xml", ""},
      {"csv", "invalid argument \"csv\" for \"-o, --output\" flag: not support \"csv\" format"},
      {"JSON", "invalid argument \"JSON\" for \"-o, --output\" flag: not support \"JSON\" format"},
      {"", "invalid argument \"\" for \"-o, --output\" flag: not support \"\" format"},
  };
  for (const auto& c : cases) {
    auto ctx = make();
    std::string trace;
    ctx->credentialCheck = [&trace](cli::Command&, const cli::Args&) {
      trace += "credential ";
      return errors::Error{};
    };
    cli::Command cmd("show", "");
    cmd.Run = [&trace](cli::Command&, const cli::Args&) { trace += "run"; };
    ctx->UseFlags(cmd, {ApplyFlag::OutputFormat, ApplyFlag::Credential});
    // A refused mode fails while parsing: the error names the flag, neither the credential check
    // nor Run happens, and the mode stays "table", the value read from empty settings.
    auto [ran, runErr] = cmd.ExecuteC({"--output", c.mode});
    EXPECT_EQ(runErr.message(), c.error) << c.mode;
    EXPECT_EQ(trace, c.error.empty() ? "credential run" : "") << c.mode;
    EXPECT_EQ(ctx->OutputMode(), c.error.empty() ? c.mode : "table") << c.mode;
  }
}

TEST_F(ContextTest, InteractiveFlagOnlySwitchesOn) {
  // "--interactive=false" is included because its text is ignored and still switches the mode on.
  for (std::string given : {"-I", "--interactive", "--interactive=false"}) {
    auto ctx = make();
    cli::Command cmd("show", "");
    cmd.Run = [](cli::Command&, const cli::Args&) {};
    ctx->UseFlags(cmd, {ApplyFlag::FlagInteractive});
    auto [ran, runErr] = cmd.ExecuteC({given});
    EXPECT_FALSE(runErr) << runErr.message();
    EXPECT_TRUE(ctx->settings.InteractiveModeEnabled()) << given;
    EXPECT_TRUE(ctx->prompts.InteractiveModeEnabled()) << given;
  }
}

TEST_F(ContextTest, PreRunChainOrder) {
  auto ctx = make();
  std::string trace;
  auto step = [&trace](std::string name) {
    return [&trace, name](cli::Command&, const cli::Args&) {
      trace += name + " ";
      return errors::Error{};
    };
  };
  ctx->credentialCheck = step("credential");
  ctx->projectFetch = step("fetch");
  ctx->projectCheck = step("check");
  cli::Command cmd("show", "");
  cmd.PreRunE = step("own");
  cmd.Run = [&trace](cli::Command&, const cli::Args&) { trace += "run"; };
  // ConfirmPrompt adds no pre-run step; credential first and project steps last surround the
  // command's own step.
  ctx->UseFlags(cmd, {ApplyFlag::Credential, ApplyFlag::ConfirmPrompt, ApplyFlag::FlagProject});
  auto [ran, runErr] = cmd.ExecuteC({});
  EXPECT_FALSE(runErr);
  EXPECT_EQ(trace, "credential own fetch check run");
}

TEST_F(ContextTest, PrintRendersInTheChosenMode) {
  auto ctx = make();
  value::List rows{value::List{"Name", "Value"}, value::List{"a", "1"}};
  ctx->outputCtrl().output = "json";
  EXPECT_FALSE(ctx->Print({.Data = rows, .JSON = value::Value(value::Members{{"a", 1}}), .Title = "T"}));
  // The rendered JSON ends in one newline and Print adds a second.
  EXPECT_EQ(out.str(), "{\n\t\"a\": 1\n}\n\n");
  ctx->outputCtrl().output = "csv";
  auto err = ctx->Print({.Data = rows, .Title = "T"});
  // An unknown mode comes back as the renderer's error.
  EXPECT_EQ(err.message(), "not support \"csv\" format");
}

}  // namespace
}  // namespace skyherd::context
