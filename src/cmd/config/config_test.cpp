#include "cmd/config/config.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "pkg/config/config.hpp"

namespace skyherd::config {
namespace {

// The config group under a bare root, over an in-memory settings store.
class ConfigCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = Store();
    Store().set = [this](std::string_view key, std::string_view value) {
      props[std::string(key)] = std::string(value);
      return errors::Error();
    };
    Store().get = [this](std::string_view key, std::string& out) {
      auto it = props.find(std::string(key));
      out = it == props.end() ? "" : it->second;
      return errors::Error();
    };
    Store().list = [this](std::map<std::string, std::string>& out) {
      out = props;
      return errors::Error();
    };
    ctx = context::NewContext({context::WithStreams({&in, &out, &err, false, false})});
    root = std::make_unique<cli::Command>("skyherd", "root");
    root->SetOut(out);
    root->SetErr(err);
    group = root->AddCommand(ConfigCmd(*ctx));
    GetOption(KeyContextCredential)->GetAllowedValues = [](std::vector<std::string>& names) {
      names = {"alpha", "beta"};
      return errors::Error();
    };
    GetOption(KeyContextProject)->GetAllowedValues = [this](std::vector<std::string>& names) {
      projectFetches++;
      names = {"p1"};
      return errors::Error();
    };
  }
  void TearDown() override {
    Store() = saved;
    FlagInteractive().Changed = false;
    for (auto key : {KeyContextCredential, KeyContextProject}) *GetOption(key) = {std::string(key), "", GetOption(key)->Description, {}, {}};
  }
  errors::Error run(const std::vector<std::string>& args) { return root->ExecuteC(args).err; }

  std::map<std::string, std::string> props{{"interactive_mode", "off"}};
  StoreAccess saved;
  std::istringstream in;
  std::ostringstream out, err;
  std::unique_ptr<context::Context> ctx;
  std::unique_ptr<cli::Command> root;
  cli::Command* group = nullptr;
  int projectFetches = 0;
};

TEST_F(ConfigCmdTest, SetAndGet) {
  struct Case {
    std::vector<std::string> args;
    std::string error;   // empty: success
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
  for (const auto& c : cases) {
    err.str("");
    auto e = run(c.args);
    EXPECT_EQ(e.message(), c.error) << c.args[1] << " " << c.args.back();
    EXPECT_EQ(err.str(), c.printed) << c.args[1] << " " << c.args.back();
  }
  EXPECT_EQ(props["output_mode"], "json");
  EXPECT_EQ(props["context_credential"], "nobody");
  EXPECT_EQ(props.count("debug"), 0u);
  EXPECT_EQ(out.str(), "");
}

TEST_F(ConfigCmdTest, ListShowsStoredValuesOrDefaults) {
  props = {{"output_mode", "csv"}, {"context_project", ""}, {"confirm_mode", "off"}};
  ASSERT_FALSE(run({"config", "list", "-o", "json"}));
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
  Store().list = [](std::map<std::string, std::string>&) { return errors::New("broken file"); };
  EXPECT_EQ(run({"config", "list"}).message(), "broken file");
}

TEST_F(ConfigCmdTest, GroupHelpEndsWithOptionDetailsWithoutFetchingProjects) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"config", "--help"}, {"config"}}) {
    out.str("");
    ASSERT_FALSE(run(args));
    EXPECT_EQ(out.str().rfind(
                  "Display or change configuration settings for skyherd. \n"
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
  EXPECT_EQ(projectFetches, 0);
}

TEST_F(ConfigCmdTest, SubCommandHelpShowsItsOwnTexts) {
  ASSERT_FALSE(run({"config", "set", "--help"}));
  EXPECT_EQ(out.str(),
            "Update configuration with a value for the given property\n\n"
            "Usage:\n  skyherd config set <key> <value>\n\n"
            "Examples:\n$ skyherd config set output_mode json\n\n"
            "Flags:\n"
            "  -h, --help                  help for set\n"
            "  -I, --interactive[=NoOpt]   Execute command interactively\n");
}

TEST_F(ConfigCmdTest, CredentialSourceFailureOnlyDropsItsList) {
  GetOption(KeyContextCredential)->GetAllowedValues = [](std::vector<std::string>&) {
    return errors::New("no store");
  };
  auto details = configOptionDetails();
  EXPECT_NE(details.find("  context_credential       Set the default credential used to run following commands.\n"),
            std::string::npos)
      << details;
}

}  // namespace
}  // namespace skyherd::config
