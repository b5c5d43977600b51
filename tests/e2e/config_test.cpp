// The config group end to end: the settings file, the texts printed and the group's help.
#include <gtest/gtest.h>

#include <fstream>

#include "core/testing.hpp"
#include "support/run_binary.hpp"

namespace skyherd::testing {
namespace {

// Each test gets a fresh TempFolder as APPDATA, so the settings file written by one test is never
// seen by another.
class ConfigE2E : public ::testing::Test {
 protected:
  // The access-key variable is removed so a key in the caller's environment can't change what the
  // program does; input is handed to the program as its standard input.
  RunResult run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunSkyherd(args, {.env = {{"APPDATA", home.path()}}, .unset = {"SKHD_ACCESS_KEY"}, .input = input});
  }
  // The program's data folder under APPDATA, where the tests read and write nrvl.json and
  // credentials.json.
  std::string appDir() const { return home.path() + "/Norvale/.nrvl-cli"; }
  void writeAppFile(const std::string& name, const std::string& text) {
    // The program is run once before writing, which the test relies on to create appDir, since
    // std::ofstream does not create missing folders; a failing run stops the helper before the
    // write.
    ASSERT_EQ(run({"--version"}).status, 0);
    std::ofstream(appDir() + "/" + name) << text;
  }
  TempFolder home;
};

// The cases run in order against one settings file, so each get sees the sets before it:
// output_mode reads table at first and json after the json set, while the rejected csv and the
// invalid debug key change nothing.
TEST_F(ConfigE2E, SetGetAndListThroughTheSettingsFile) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"config", "get", "output_mode"}, 0, "table\n"},
      {{"config", "get", "context_project"}, 0, "\n"},
      {{"config", "set", "output_mode", "csv"}, 1, "\"csv\" is not in allowed values [json xml yaml table]\n"},
      {{"config", "set", "output_mode", "json"}, 0, "output_mode now set to \"json\".\n"},
      {{"config", "set", "context_credential", "anyone"}, 0, "context_credential now set to \"anyone\".\n"},
      {{"config", "get", "output_mode"}, 0, "json\n"},
      {{"config", "set", "interactive_mode", "off"}, 0, "interactive_mode now set to \"off\".\n"},
      {{"config", "set", "debug", "true"},
       1,
       "invalid key, valid keys: [\"context_credential\", \"context_project\", \"output_mode\", "
       "\"confirm_mode\", \"interactive_mode\", \"check_update_mode\", \"warning_mode\"]\n"},
  };
  for (const auto& c : cases) {
    auto r = run(c.args);
    // The key, args[2], labels each failure so the failing case can be told apart.
    EXPECT_EQ(r.status, c.status) << c.args[2];
    EXPECT_EQ(r.err, c.err) << c.args[2];
    // Every message, including a successful set, goes to standard error, so standard output must
    // stay empty.
    EXPECT_EQ(r.out, "") << c.args[2];
  }
  // The file on disk is checked as well as the printed answers: json must be stored and the
  // refused debug key must never be written.
  auto settings = core::testing::readFile(appDir() + "/nrvl.json");
  EXPECT_NE(settings.find("\"output_mode\": \"json\""), std::string::npos) << settings;
  EXPECT_EQ(settings.find("debug\": \"true"), std::string::npos) << settings;

  auto r = run({"config", "list"});  // the stored output mode is json
  EXPECT_EQ(r.status, 0) << r.err;
  // rfind at position 0 is a prefix test; in json mode the list starts with the credential, and
  // context_project, never set, has no value field.
  EXPECT_EQ(r.out.rfind("[\n\t{\n\t\t\"name\": \"context_credential\",\n\t\t\"value\": \"anyone\"\n\t},\n"
                        "\t{\n\t\t\"name\": \"context_project\"\n\t},\n",
                        0),
            0u)
      << r.out;
  r = run({"config", "list", "-o", "table"});
  // The -o flag overrides the stored json mode for this run only, and the table row still shows
  // the stored value json.
  EXPECT_NE(r.out.find("│ output_mode        │ json   │"), std::string::npos) << r.out;
}

TEST_F(ConfigE2E, WrongArgumentCountPrintsUsageWhenNotInteractive) {
  // Turning interactive mode off in the file makes a missing argument print usage and fail with
  // status 1 instead of prompting.
  writeAppFile("nrvl.json", R"({"properties": {"interactive_mode": "off"}})");
  auto r = run({"config", "set", "output_mode"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("accepts 2 arg(s), received 1\nUsage:\n  skyherd config set <key> <value>\n", 0), 0u) << r.err;
  r = run({"config", "list", "extra"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("unknown command \"extra\" for \"skyherd config list\"", 0), 0u) << r.err;
}

TEST_F(ConfigE2E, AsksForKeyAndValueOnStandardInput) {
  // The input answers the prompts in turn: the key, then entry 2 of the value list [json xml yaml
  // table], which is xml.
  auto r = run({"config", "set"}, "output_mode\n2\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "output_mode now set to \"xml\".\n");
  EXPECT_NE(r.out.find("Configuration Key:"), std::string::npos) << r.out;
  // The key menu numbers the seven keys, so warning_mode is entry 7 and is printed before the
  // value prompt.
  EXPECT_LT(r.out.find("7) warning_mode"), r.out.find("Configuration Value:")) << r.out;
  // -I makes get ask for its key, which is read from the input.
  r = run({"config", "get", "-I"}, "output_mode\n");
  EXPECT_EQ(r.err, "xml\n");
  // Only the key is given, so the value prompt reaches the end of the input and the command fails
  // with status 1.
  r = run({"config", "set"}, "output_mode\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "end of input\n");
}

TEST_F(ConfigE2E, HelpListsKeysWithStoredCredentialNames) {
  // The credentials are stored as zed before amy, yet the help lists them as [amy, zed], so the
  // order comes from the program and not from the file.
  writeAppFile("credentials.json", R"({"credentials": {"zed": {"name": "zed"}, "amy": {"name": "amy"}}})");
  // All three ways of asking for the group's help must print the same text.
  for (const auto& args : std::vector<std::vector<std::string>>{{"config"}, {"config", "--help"}, {"help", "config"}}) {
    auto r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Display or change configuration settings for skyherd. \n"
                          "which include settings like default project, credential, output.\n\n"
                          "Available settings:\n"
                          "  context_credential       Set the default credential used to run following "
                          "commands, valid values: [amy, zed].\n"
                          "  context_project          Set the default project used to run following commands.\n"
                          "  output_mode              The command line output format, valid values: [json, "
                          "xml, yaml, table], default: \"table\".\n",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("Usage:\n  skyherd config <command> [flags]\n  skyherd config [command]\n\n"
                         "Examples:\n$ skyherd config get output_mode\ntable\n"),
              std::string::npos)
        << r.out;
  }
  // The help of the get command has its own text and example.
  auto r = run({"config", "get", "--help"});
  EXPECT_EQ(r.out.rfind("Print the value of a given configuration property\n\nUsage:\n"
                        "  skyherd config get <key> [flags]\n\nExamples:\n"
                        "$ skyherd config set output_mode json\n$ skyherd config get output_mode\njson\n",
                        0),
            0u)
      << r.out;
}

}  // namespace
}  // namespace skyherd::testing
