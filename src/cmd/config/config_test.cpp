/*
 * Tests the config group under a bare root over an in-memory props map. Interactive mode is stored
 * off, and the credential and project name sources are fixed, with the project source counting its
 * calls. Cases run full command lines and compare returned error messages, standard error,
 * standard output and the final props. A derived fixture adds a separate console for questions and
 * answers, to check which questions are asked, in what order, and that failures store nothing.
 */
#include "cmd/config/config.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "pkg/config/config.hpp"
#include "pkg/prompt/prompt.hpp"
#include "support/command_fixture.hpp"

namespace skyherd::cmd::config {

using namespace skyherd::config;
namespace {

// The config group under a bare root, over an in-memory settings store.
class ConfigCmdTest : public skyherd::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // With interactive mode off, a missing argument fails the count check, while an empty argument
    // is still asked for, as the prompt cases show.
    props = {{"interactive_mode", "off"}};
    build(ConfigCmd);
    // These replace the live sources that ConfigCmd attached, so no credential store or service is
    // used.
    ctx->settings.GetOption(KeyContextCredential)->GetAllowedValues = [](std::vector<std::string>& names) {
      names = {"alpha", "beta"};
      return errors::Error();
    };
    ctx->settings.GetOption(KeyContextProject)->GetAllowedValues = [this](std::vector<std::string>& names) {
      // The calls are counted so that the help tests can prove the project list was never fetched.
      projectFetches++;
      names = {"p1"};
      return errors::Error();
    };
  }

  int projectFetches = 0;
};

TEST_F(ConfigCmdTest, SetAndGet) {
  struct Case {
    std::vector<std::string> args;
    std::string error;    // empty: success
    std::string printed;  // standard error of the command
  } cases[] = {
      {{"config", "set", "output_mode", "csv"}, "\"csv\" is not in allowed values [json xml yaml table]", ""},
      {{"config", "set", "output_mode", "json"}, "", "output_mode now set to \"json\".\n"},
      {{"config", "get", "output_mode"}, "", "json\n"},
      {{"config", "set", "context_credential", "nobody"}, "", "context_credential now set to \"nobody\".\n"},
      {{"config", "set", "debug", "true"}, InvalidKeyErr().message(), ""},
      {{"config", "get", "debug"}, InvalidKeyErr().message(), ""},
      {{"config", "get", "context_project"}, "", "\n"},
      {{"config", "get", "confirm_mode"}, "", "on\n"},
      {{"config", "set", "output_mode"}, "accepts 2 arg(s), received 1", ""},
      {{"config", "get"}, "accepts 1 arg(s), received 0", ""},
      {{"config", "get", "a", "b"}, "accepts 1 arg(s), received 2", ""},
      {{"config", "list", "x"}, "unknown command \"x\" for \"skyherd config list\"", ""},
  };
  // Cases run in order on the same props, so the get case reads the json stored just before it.
  for (const auto& c : cases) {
    err.str("");
    auto e = run(c.args);
    EXPECT_EQ(e.message(), c.error) << c.args[1] << " " << c.args.back();
    EXPECT_EQ(err.str(), c.printed) << c.args[1] << " " << c.args.back();
  }
  EXPECT_EQ(props["output_mode"], "json");
  // nobody is stored although the credential list is alpha and beta, so set does not check this
  // key's value against that list.
  EXPECT_EQ(props["context_credential"], "nobody");
  EXPECT_EQ(props.count("debug"), 0u);
  // Confirmations and fetched values go to standard error; standard output stays empty.
  EXPECT_EQ(out.str(), "");
}

TEST_F(ConfigCmdTest, ListShowsStoredValuesOrDefaults) {
  // Stored values are listed as they are, even csv, which is outside the allowed values.
  props = {{"output_mode", "csv"}, {"context_project", ""}, {"confirm_mode", "off"}};
  ASSERT_FALSE(run({"config", "list", "-o", "json"}));
  // An empty stored value prints no value field. Keys without an entry, such as interactive_mode
  // here, show their default.
  EXPECT_EQ(out.str(),
            "[\n"
            "\t{\n\t\t\"name\": \"context_credential\"\n\t},\n"
            "\t{\n\t\t\"name\": \"context_project\"\n\t},\n"
            "\t{\n\t\t\"name\": \"output_mode\",\n\t\t\"value\": \"csv\"\n\t},\n"
            "\t{\n\t\t\"name\": \"confirm_mode\",\n\t\t\"value\": \"off\"\n\t},\n"
            "\t{\n\t\t\"name\": \"interactive_mode\",\n\t\t\"value\": \"on\"\n\t},\n"
            "\t{\n\t\t\"name\": \"check_update_mode\",\n\t\t\"value\": \"on\"\n\t},\n"
            "\t{\n\t\t\"name\": \"warning_mode\",\n\t\t\"value\": \"on\"\n\t}\n"
            "]\n\n");
}

TEST_F(ConfigCmdTest, ListFailsWhenSettingsCannotBeRead) {
  // When the store cannot be read, list fails with the store's own message.
  ctx->settings.store.list = [](std::map<std::string, std::string>&) { return errors::New("broken file"); };
  EXPECT_EQ(run({"config", "list"}).message(), "broken file");
}

TEST_F(ConfigCmdTest, GroupHelpEndsWithOptionDetailsWithoutFetchingProjects) {
  // Both --help and a bare config print the group help with the details appended.
  for (const auto& args : std::vector<std::vector<std::string>>{{"config", "--help"}, {"config"}}) {
    out.str("");
    ASSERT_FALSE(run(args));
    EXPECT_EQ(out.str().rfind("Display or change configuration settings for skyherd. \n"
                              "which include settings like default project, credential, output.\n\n"
                              "Available settings:\n"
                              "  context_credential       Set the default credential used to run following "
                              "commands, valid values: [alpha, beta].\n"
                              "  context_project          Set the default project used to run following commands.\n"
                              "  output_mode              The command line output format, valid values: [json, "
                              "xml, yaml, table], default: \"table\".\n"
                              "  confirm_mode             Require user's confirmation for create/update/delete "
                              "commands, valid values: [on, off], default: \"on\".\n"
                              "  interactive_mode         Allows the CLI to automatically prompt users for "
                              "missing arguments, valid values: [on, off], default: \"on\".\n"
                              "  check_update_mode        Automatically check for new CLI updates periodically, "
                              "valid values: [on, off], default: \"on\".\n"
                              "  warning_mode             Display warning messages to user if enabled, valid "
                              "values: [on, off], default: \"on\".\n"
                              "\nUsage:\n",
                              0),
              0u)
        << out.str();
  }
  // The project key's line has no values, and its source was never called.
  EXPECT_EQ(projectFetches, 0);
}

TEST_F(ConfigCmdTest, SubCommandHelpShowsItsOwnTexts) {
  ASSERT_FALSE(run({"config", "set", "--help"}));
  // Subcommand help has its own text and usage without the group's option details.
  EXPECT_EQ(out.str(),
            "Update configuration with a value for the given property\n\n"
            "Usage:\n  skyherd config set <key> <value>\n\n"
            "Examples:\n$ skyherd config set output_mode json\n\n"
            "Flags:\n"
            "  -h, --help                  help for set\n"
            "  -I, --interactive[=NoOpt]   Execute command interactively\n");
}

TEST_F(ConfigCmdTest, CredentialSourceFailureOnlyDropsItsList) {
  ctx->settings.GetOption(KeyContextCredential)->GetAllowedValues = [](std::vector<std::string>&) {
    return errors::New("no store");
  };
  // When the credential source fails, only the valid-values part of that key's line is dropped;
  // the rest of the table is still built.
  auto details = configOptionDetails(ctx->settings);
  EXPECT_NE(details.find("  context_credential       Set the default credential used to run following commands.\n"),
            std::string::npos)
      << details;
}

// The questions of `get` and `set`, answered by lines on a console that is no terminal.
class ConfigPromptTest : public ConfigCmdTest {
 protected:
  void SetUp() override {
    ConfigCmdTest::SetUp();
    // Questions go to screen and answers come from answers, apart from out and err.
    ctx->prompts.console = term::Console{&answers, &screen, false, -1};
  }
  errors::Error answer(const std::string& lines, const std::vector<std::string>& args) {
    // clear resets the end-of-input state left by the previous case before the new lines are set.
    answers.clear();
    answers.str(lines);
    screen.str("");
    err.str("");
    return run(args);
  }
  std::istringstream answers;
  std::ostringstream screen;
};

TEST_F(ConfigPromptTest, AsksForWhatIsMissing) {
  struct Case {
    // This is stored before each run. With on, surplus arguments do not fail: set keeps the key
    // and asks for the value, and get asks for the key.
    std::string interactiveMode;
    std::vector<std::string> args;
    // Answering 3 to the key question picks the third key, output_mode, whose value yaml was
    // stored by the case before.
    std::string lines;
    std::string printed;
    std::vector<std::string> asked;  // question labels, in order
  } cases[] = {
      {"on",
       {"config", "set"},
       "output_mode\njson\n",
       "output_mode now set to \"json\".\n",
       {"Configuration Key:", "Configuration Value:"}},
      {"on",
       {"config", "set", "context_credential"},
       "beta\n",
       "context_credential now set to \"beta\".\n",
       {"Configuration Value:"}},
      {"on",
       {"config", "set", "warning_mode", "off", "extra"},
       "off\n",
       "warning_mode now set to \"off\".\n",
       {"Configuration Value:"}},
      {"on", {"config", "get", "a", "b"}, "warning_mode\n", "off\n", {"Configuration Key:"}},
      {"off",
       {"config", "set", "output_mode", ""},
       "yaml\n",
       "output_mode now set to \"yaml\".\n",
       {"Configuration Value:"}},
      {"off", {"config", "get", ""}, "3\n", "yaml\n", {"Configuration Key:"}},
  };
  // Each label is searched from the previous match onward, so the questions must appear in the
  // listed order.
  for (const auto& c : cases) {
    props["interactive_mode"] = c.interactiveMode;
    auto e = answer(c.lines, c.args);
    EXPECT_FALSE(e) << e.message();
    EXPECT_EQ(err.str(), c.printed) << c.lines;
    std::size_t at = 0;
    for (const auto& label : c.asked) {
      at = screen.str().find(label, at);
      EXPECT_NE(at, std::string::npos) << label << " in " << screen.str();
    }
  }
  // Answers were stored and stay in props across cases.
  EXPECT_EQ(props["context_credential"], "beta");
  EXPECT_EQ(props["warning_mode"], "off");
}

TEST_F(ConfigPromptTest, ValueChoicesFollowTheKey) {
  props["interactive_mode"] = "on";
  // The answer 4 picks the fourth of the numbered allowed values, table.
  ASSERT_FALSE(answer("output_mode\n4\n", {"config", "set"}));
  EXPECT_NE(screen.str().find("1) json\n  2) xml\n  3) yaml\n  4) table\n"), std::string::npos) << screen.str();
  EXPECT_EQ(props["output_mode"], "table");

  // Without stored credentials the name is typed; no default is offered.
  ctx->settings.GetOption(KeyContextCredential)->GetAllowedValues = [](std::vector<std::string>& names) {
    names.clear();
    return errors::Error();
  };
  // With an empty credential list the value is typed freely and stored as it is.
  ASSERT_FALSE(answer("context_credential\nanyone\n", {"config", "set"}));
  EXPECT_EQ(props["context_credential"], "anyone");
  // Setting the credential did not call the project source.
  EXPECT_EQ(projectFetches, 0);

  // The project list is fetched only when the value of context_project is asked for.
  ASSERT_FALSE(answer("p1\n", {"config", "set", "context_project"}));
  EXPECT_EQ(projectFetches, 1);
  EXPECT_EQ(props["context_project"], "p1");
}

TEST_F(ConfigPromptTest, FailuresWriteNothing) {
  props["interactive_mode"] = "on";
  ctx->settings.GetOption(KeyContextProject)->GetAllowedValues = [](std::vector<std::string>&) {
    return errors::New("cannot fetch projects");
  };
  struct Case {
    std::vector<std::string> args;
    std::string lines;
    std::string error;
  } cases[] = {
      {{"config", "set", "bogus", ""}, "", InvalidKeyErr().message()},
      {{"config", "set", "context_project"}, "p1\n", "cannot fetch projects"},
      {{"config", "set"}, "output_mode\n", "end of input"},
  };
  // Each failure happens before anything is stored: an unknown key, a project fetch error, or the
  // input ending before the value.
  for (const auto& c : cases) {
    EXPECT_EQ(answer(c.lines, c.args).message(), c.error);
    EXPECT_EQ(err.str(), "");
  }
  // Only the interactive_mode entry set by the test itself remains in props.
  EXPECT_EQ(props, (std::map<std::string, std::string>{{"interactive_mode", "on"}}));
}

}  // namespace
}  // namespace skyherd::cmd::config
