/*
 * Tests the configuration table against a settings file in a temporary folder. Each test starts
 * from a file with an unrelated "modules" entry and a "debug" property that is not a table key.
 * The cases cover the key table and its error texts, the checks Set makes before writing, and how
 * Get and the typed readers differ on stored values outside a key's list. They also cover defaults
 * for an empty or broken file, a value set earlier in a run being seen by later reads, and allowed
 * values loaded from a live source.
 */
#include "pkg/config/config.hpp"

#include <gtest/gtest.h>

#include "core/config_store.hpp"
#include "core/testing.hpp"

namespace skyherd::config {
namespace {

using core::testing::readFile;
using core::testing::TempDir;
using core::testing::writeFile;

// The table operations over a settings file in a temporary folder.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // debug is stored but is not a table key, so List shows it while Get and Set reject it.
    writeFile(file, R"({"modules": [], "properties": {"debug": false}})");
    store.SetConfigFile(file);
  }
  // Replaces the whole file, dropping modules, with just the given properties object.
  void storeProperties(const std::string& json) { writeFile(file, R"({"properties": )" + json + "}"); }
  std::string get(std::string_view key) {
    std::string out;
    EXPECT_FALSE(cfg.Get(key, out));
    return out;
  }
  TempDir dir;
  std::string file = dir / "nrvl.json";
  core::ConfigStore store;
  // cfg holds a reference to store, which SetUp points at the file before any test body runs.
  Config cfg{StoreAccessFor(store)};
};

TEST_F(ConfigTest, TableOfKeys) {
  EXPECT_EQ(Keys(), (std::vector<std::string>{"context_credential", "context_project", "output_mode", "confirm_mode",
                                              "interactive_mode", "check_update_mode", "warning_mode"}));
  EXPECT_EQ(cfg.GetOption("output_mode")->AllowedValues, (std::vector<std::string>{"json", "xml", "yaml", "table"}));
  EXPECT_EQ(cfg.GetOption("output_mode")->Description, "The command line output format");
  EXPECT_EQ(cfg.GetOption("warning_mode")->DefaultValue, "on");
  EXPECT_TRUE(cfg.GetOption("context_project")->AllowedValues.empty());
  EXPECT_EQ(cfg.GetOption("debug"), nullptr);
  EXPECT_TRUE(cfg.IsAllowedValue("context_credential", "anything"));
  // Allowed values are compared with case, so "ON" is not "on".
  EXPECT_FALSE(cfg.IsAllowedValue("confirm_mode", "ON"));
  EXPECT_EQ(InvalidKeyErr().message(),
            "invalid key, valid keys: [\"context_credential\", \"context_project\", "
            "\"output_mode\", \"confirm_mode\", \"interactive_mode\", \"check_update_mode\", "
            "\"warning_mode\"]");
}

TEST_F(ConfigTest, SetChecksKeyAndValue) {
  struct Case {
    const char* key;
    const char* value;
    std::string error;  // empty: stored
  } cases[] = {
      {"output_mode", "csv", R"("csv" is not in allowed values [json xml yaml table])"},
      {"confirm_mode", "ON", R"("ON" is not in allowed values [on off])"},
      {"debug", "true", InvalidKeyErr().message()},
      {"context_credential", "any name", ""},
      {"output_mode", "yaml", ""},
  };
  for (const auto& c : cases) {
    auto err = cfg.Set(c.key, c.value);
    // A stored value gives an empty message, so the expected text also checks that nothing failed.
    EXPECT_EQ(err.message(), c.error) << c.key;
  }
  auto err = cfg.Set("output_mode", "csv");
  ASSERT_TRUE(err.is<NotAllowedValueErr>());
  EXPECT_EQ(err.is<NotAllowedValueErr>()->Val, "csv");
  EXPECT_TRUE(cfg.Set("nope", "x").is<InvalidKeyError>());
  // The file keeps the untouched modules entry and holds neither rejected value.
  std::string text = readFile(file);
  EXPECT_NE(text.find("\"output_mode\": \"yaml\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"context_credential\": \"any name\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"modules\": []"), std::string::npos) << text;
  EXPECT_EQ(text.find("csv"), std::string::npos) << text;
}

// Get applies the allowed list while the typed readers do not: interactive_mode "ON" gives "on"
// from Get but reads as off, and output_mode "csv" gives "table" from Get but "csv" from
// GetOutputMode.
TEST_F(ConfigTest, ReadersDifferOnValuesOutsideTheList) {
  storeProperties(R"({"output_mode": "csv", "interactive_mode": "ON", "context_project": "",
                      "confirm_mode": "off", "check_update_mode": true})");
  EXPECT_EQ(get("output_mode"), "table");
  EXPECT_EQ(cfg.GetOutputMode(), "csv");
  EXPECT_EQ(get("interactive_mode"), "on");
  EXPECT_FALSE(cfg.InteractiveModeEnabled());
  EXPECT_EQ(get("context_project"), "");
  EXPECT_EQ(cfg.GetContextProject(), "");
  EXPECT_FALSE(cfg.ConfirmModeEnabled());
  EXPECT_FALSE(cfg.CheckUpdateModeEnabled());  // a JSON true reads as the text true
  cfg.FlagInteractive.Changed = true;          // -I given, whatever its value
  EXPECT_TRUE(cfg.InteractiveModeEnabled());
  std::string out;
  EXPECT_TRUE(cfg.Get("debug", out).is<InvalidKeyError>());
}

// An empty properties object and text that is not JSON both give every reader its default. Only
// List reports the broken file: the expected error is true just for the content that starts with
// 'n'.
TEST_F(ConfigTest, DefaultsWhenAbsentOrUnreadable) {
  for (const char* content : {R"({"properties": {}})", "not json"}) {
    writeFile(file, content);
    core::ConfigStore run;  // the file is read once per run: each content by a run of its own
    run.SetConfigFile(file);
    Config cfg{StoreAccessFor(run)};
    std::string out;
    EXPECT_FALSE(cfg.Get("output_mode", out));
    EXPECT_EQ(out, "table") << content;
    EXPECT_EQ(cfg.GetOutputMode(), "table");
    EXPECT_TRUE(cfg.ConfirmModeEnabled());
    EXPECT_TRUE(cfg.InteractiveModeEnabled());
    EXPECT_TRUE(cfg.CheckUpdateModeEnabled());
    EXPECT_EQ(cfg.GetContextCredential(), "");
    std::map<std::string, std::string> all;
    EXPECT_EQ(static_cast<bool>(cfg.List(all)), content[0] == 'n');  // list reports an unreadable file
  }
}

// Set writes through the same store that later reads use, so the new project is seen at once. List
// maps only stored keys, so output_mode, never set, is absent, and debug's JSON false lists as the
// text "false".
TEST_F(ConfigTest, ValueSetEarlierInTheRunIsSeenAtOnce) {
  ASSERT_FALSE(cfg.Set("context_project", "prj_1"));
  EXPECT_EQ(cfg.GetContextProject(), "prj_1");
  std::map<std::string, std::string> all;
  ASSERT_FALSE(cfg.List(all));
  EXPECT_EQ(all["context_project"], "prj_1");
  EXPECT_EQ(all["debug"], "false");
  EXPECT_EQ(all.count("output_mode"), 0u);
}

TEST_F(ConfigTest, LiveAllowedValues) {
  // SetAllowedValues runs the source once and keeps its list, leaves the list empty when the
  // source fails, and Set checks only against a list already loaded.
  ConfigOption opt{"context_credential", "", "", {}, {}};
  EXPECT_FALSE(opt.SetAllowedValues());  // no source: nothing to load
  int calls = 0;
  opt.GetAllowedValues = [&](std::vector<std::string>& out) {
    ++calls;
    out = {"a", "b"};
    return errors::Error();
  };
  ASSERT_FALSE(opt.SetAllowedValues());
  ASSERT_FALSE(opt.SetAllowedValues());
  EXPECT_EQ(calls, 1);  // the list stays once loaded
  EXPECT_EQ(opt.AllowedValues, (std::vector<std::string>{"a", "b"}));
  ConfigOption failing{
      "context_project", "", "", {}, [](std::vector<std::string>&) { return errors::New("no projects"); }};
  EXPECT_EQ(failing.SetAllowedValues().message(), "no projects");
  EXPECT_TRUE(failing.AllowedValues.empty());

  // This table's option shares opt's source callable but not the list already loaded into opt, so
  // its own list starts empty.
  Config table(StoreAccessFor(store), {{"context_credential", "", "", {}, opt.GetAllowedValues}});
  EXPECT_FALSE(table.Set("context_credential", "zzz"));  // live list not loaded: any value
  ASSERT_FALSE(table.GetOption("context_credential")->SetAllowedValues());
  EXPECT_EQ(table.Set("context_credential", "zzz").message(), R"("zzz" is not in allowed values [a b])");
}

}  // namespace
}  // namespace skyherd::config
