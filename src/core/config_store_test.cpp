#include "core/config_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "core/files.hpp"
#include "core/testing.hpp"

namespace skyherd::core {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

class ConfigStoreTest : public ::testing::Test {
 protected:
  void load(const std::string& text) {
    writeFile(file, text);
    store.SetConfigFile(file);
    ASSERT_FALSE(store.ReadInConfig());
  }
  TempDir dir;
  std::string file = dir / "store.json";
  ConfigStore store;
};

TEST_F(ConfigStoreTest, KeysAreDottedAndCaseInsensitive) {
  load(R"({"Properties": {"Output_Mode": "json", "debug": true, "n": 30, "f": 0.5,
           "obj": {"a": 1}, "list": [1]}})");
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {
      {"properties.output_mode", "json"},
      {"PROPERTIES.OUTPUT_MODE", "json"},
      {"properties.debug", "true"},
      {"properties.n", "30"},
      {"properties.f", "0.5"},
      {"properties.obj", ""},
      {"properties.list", ""},
      {"properties.missing", ""},
      {"properties.output_mode.x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(store.GetString(c.key), c.text) << c.key;
  EXPECT_TRUE(store.IsSet("properties.obj.a"));
  EXPECT_FALSE(store.IsSet("properties.obj.b"));
  auto obj = store.Get("properties");
  ASSERT_TRUE(obj && obj->isMap());
  EXPECT_EQ(obj->asMap().front().first, "Output_Mode");  // names keep their case
}

TEST_F(ConfigStoreTest, ExactNameWinsOverOtherLetterCase) {
  load(R"({"credentials": {"Foo": {"name": "Foo"}, "foo": {"name": "foo"}}})");
  EXPECT_EQ(store.GetString("credentials.foo.name"), "foo");
  auto creds = store.Get("credentials");
  ASSERT_TRUE(creds && creds->isMap());
  EXPECT_EQ(creds->asMap().size(), 2u);
}

TEST_F(ConfigStoreTest, ValueSetInThisRunBeatsTheFileAfterReread) {
  load(R"({"properties": {"output_mode": "json", "debug": false}})");
  store.Set("Properties.Output_Mode", "yaml");
  writeFile(file, R"({"properties": {"output_mode": "xml", "debug": true}})");
  ASSERT_FALSE(store.ReadInConfig());
  EXPECT_EQ(store.GetString("properties.output_mode"), "yaml");
  EXPECT_EQ(store.GetString("properties.debug"), "true");  // file change seen
  auto props = store.Get("properties");
  ASSERT_TRUE(props && props->isMap());
  EXPECT_EQ(props->asMap().size(), 2u);  // the file's other members stay visible
}

TEST_F(ConfigStoreTest, ValuePutLastsUntilTheNextRead) {
  load(R"({"credentials": {"a": {"name": "a"}}, "other": 1})");
  store.Put("Credentials", value::Value(value::Members{{"B", value::Members{{"name", "B"}}}}));
  EXPECT_FALSE(store.IsSet("credentials.a"));
  EXPECT_EQ(store.GetString("credentials.b.name"), "B");
  ASSERT_FALSE(store.WriteConfig());
  EXPECT_EQ(readFile(file),
            "{\n  \"credentials\": {\n    \"B\": {\n      \"name\": \"B\"\n    }\n  },\n"
            "  \"other\": 1\n}\n");
  writeFile(file, R"({"credentials": {"c": {"name": "c"}}})");
  ASSERT_FALSE(store.ReadInConfig());  // another run's change is seen, nothing of Put stays
  EXPECT_FALSE(store.IsSet("credentials.b"));
  EXPECT_EQ(store.GetString("credentials.c.name"), "c");
}

TEST_F(ConfigStoreTest, ValueSetReplacesTheWholeValueAtItsKey) {
  load(R"({"credentials": {"a": {"name": "a"}, "b": {"name": "b"}}, "upgrade": {"x": {"v": 1}}})");
  store.Set("credentials", value::Value(value::Members{{"b", value::Members{{"name", "b"}}}}));
  EXPECT_FALSE(store.IsSet("credentials.a"));  // removed entries do not come back
  store.Set("upgrade.x", "none");
  EXPECT_FALSE(store.IsSet("upgrade.x.v"));
  store.Set("upgrade.x.w", 2);  // a later deeper value builds on the earlier one
  EXPECT_EQ(store.GetString("upgrade.x.w"), "2");
  ASSERT_FALSE(store.WriteConfig());
  ASSERT_FALSE(store.ReadInConfig());
  EXPECT_FALSE(store.IsSet("credentials.a"));
  EXPECT_TRUE(store.IsSet("credentials.b"));
}

// Key segments are held in lower case; member names inside a value keep their case.
TEST_F(ConfigStoreTest, WriteMergesSortsIndentsAndKeepsMode0600) {
  load(R"({"properties": {"b": 1, "a": "x"}, "modules": [], "Credentials": {"Zed": {}}})");
  store.Set("properties.c", value::Value(value::Members{{"y", true}, {"x", nullptr}}));
  store.Set("credentials.Abc", value::Value(value::Members{{"Name", "Abc"}}));
  store.Set("upgrade.last_prompt_time", "2024-01-01T00:00:00Z");
  ASSERT_FALSE(store.WriteConfig());
  EXPECT_EQ(readFile(file), R"({
  "Credentials": {
    "Zed": {},
    "abc": {
      "Name": "Abc"
    }
  },
  "modules": [],
  "properties": {
    "a": "x",
    "b": 1,
    "c": {
      "x": null,
      "y": true
    }
  },
  "upgrade": {
    "last_prompt_time": "2024-01-01T00:00:00Z"
  }
}
)");
  EXPECT_EQ(testing::modeOf(file), 0600u);
}

TEST_F(ConfigStoreTest, RecordsAreWrittenThroughTheirJsonKeys) {
  load("{}");
  value::Record rec{"Credential", {}};
  rec.fields.push_back({"Name", "name", std::nullopt, false, value::Value("n")});
  rec.fields.push_back({"Hidden", "", std::nullopt, false, value::Value("h")});
  rec.fields.push_back({"Unset", "unset", std::nullopt, true, value::Value()});
  store.Set("credentials.n", value::Value(std::move(rec)));
  ASSERT_FALSE(store.WriteConfig());
  ASSERT_FALSE(store.ReadInConfig());
  auto got = store.Get("credentials.n");
  ASSERT_TRUE(got && got->isMap());
  ASSERT_EQ(got->asMap().size(), 1u);
  EXPECT_EQ(got->asMap()[0].first, "name");
}

TEST_F(ConfigStoreTest, ReadFailuresKeepThePreviousContent) {
  load(R"({"properties": {"debug": true}})");
  for (const char* bad : {"not json", "[1, 2]", "", "\"text\""}) {
    writeFile(file, bad);
    EXPECT_TRUE(store.ReadInConfig()) << bad;
    EXPECT_EQ(store.GetString("properties.debug"), "true") << bad;
  }
  std::remove(file.c_str());
  EXPECT_TRUE(store.ReadInConfig());
  ConfigStore unbound;
  EXPECT_TRUE(unbound.ReadInConfig());
  EXPECT_TRUE(unbound.WriteConfig());
}

TEST_F(ConfigStoreTest, DeeplyNestedFilesAreRefusedWhole) {
  load(R"({"properties": {"debug": true}})");
  const struct {
    int depth;
    bool refused;
  } cases[] = {{999, false}, {1001, true}, {200000, true}};
  for (const auto& c : cases) {
    writeFile(file, R"({"properties": {"debug": true}, "deep": )" + std::string(c.depth, '[') +
                        std::string(c.depth, ']') + "}");
    auto err = store.ReadInConfig();
    EXPECT_EQ(err.message(), c.refused ? "exceeded max depth" : "") << c.depth;
    EXPECT_EQ(store.GetString("properties.debug"), "true") << c.depth;
  }
}

TEST_F(ConfigStoreTest, WhatIsNoFileIsNamedSo) {
  load(R"({"properties": {"debug": true}})");
  std::remove(file.c_str());
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(store.ReadInConfig().message(), "read " + file + ": not a regular file");  // no hang
  EXPECT_EQ(store.WriteConfig().message(), "write " + file + ": not a regular file");
  std::remove(file.c_str());
  ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
  EXPECT_EQ(store.ReadInConfig().message(), "read " + file + ": not a regular file");
  EXPECT_EQ(store.WriteConfig().message(), "write " + file + ": not a regular file");
  EXPECT_EQ(store.GetString("properties.debug"), "true");
}

TEST_F(ConfigStoreTest, ParallelUpdatesLoseNothing) {
  load("{}");
  constexpr int kWriters = 8, kRounds = 5;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([this, w] {
      ConfigStore own;  // as another run would
      own.SetConfigFile(file);
      for (int r = 0; r < kRounds; ++r) {
        const std::string key = "k" + std::to_string(w) + "-" + std::to_string(r);
        EXPECT_FALSE(own.Update([&](ConfigStore& s) { s.Set(key, value::Value(true)); }));
      }
    });
  for (auto& t : writers) t.join();
  ASSERT_FALSE(store.ReadInConfig());
  for (int w = 0; w < kWriters; ++w)
    for (int r = 0; r < kRounds; ++r)
      EXPECT_TRUE(store.IsSet("k" + std::to_string(w) + "-" + std::to_string(r))) << w << " " << r;
}

// Text that is no JSON object may be written over; a file past the size limit never is.
TEST_F(ConfigStoreTest, UpdateOfAnUnreadableFile) {
  const std::string large = "{}" + std::string(kMaxFileBytes, ' ');
  const std::string tooLarge = "read " + file + ": larger than the limit of 4 MiB";
  const struct {
    std::string text;
    bool replace;
    std::string error;  // a part of it; empty: the file is written over
  } cases[] = {
      {"not json", false, "syntax error"},
      {"not json", true, ""},
      {large, false, tooLarge},
      {large, true, tooLarge},
  };
  for (const auto& c : cases) {
    writeFile(file, c.text);
    store.SetConfigFile(file);
    const std::string what = c.text.substr(0, 8) + (c.replace ? ", replace" : "");
    auto err = store.Update([](ConfigStore& s) { s.Set("a", value::Value("1")); }, c.replace);
    EXPECT_EQ(static_cast<bool>(err), !c.error.empty()) << what;
    EXPECT_NE(err.message().find(c.error), std::string::npos) << what << ": " << err.message();
    EXPECT_EQ(readFile(file) == c.text, !c.error.empty()) << what;
  }
}

// A change whose write is refused is not kept in memory either: the next update of the run writes
// its own change alone.
TEST_F(ConfigStoreTest, AFailedUpdateLeavesTheStoreAsItWas) {
  load(R"({"a": "1"})");
  const std::string before = readFile(file);
  auto err = store.Update([](ConfigStore& s) {
    s.Set("big", value::Value(std::string(kMaxFileBytes, 'x')));
    s.Put("a", value::Value("2"));
  });
  EXPECT_EQ(err.message(), "write " + file + ": larger than the limit of 4 MiB");
  EXPECT_EQ(readFile(file), before);
  EXPECT_FALSE(store.IsSet("big"));
  EXPECT_EQ(store.GetString("a"), "1");

  ASSERT_FALSE(store.Update([](ConfigStore& s) { s.Set("b", value::Value("3")); }));
  EXPECT_EQ(readFile(file), "{\n  \"a\": \"1\",\n  \"b\": \"3\"\n}\n");
}

TEST_F(ConfigStoreTest, ReadOnceReadsTheFileOncePerRun) {
  writeFile(file, R"({"a": "first"})");
  store.SetConfigFile(file);
  ASSERT_FALSE(store.ReadOnce());
  writeFile(file, R"({"a": "second"})");
  EXPECT_FALSE(store.ReadOnce());
  EXPECT_EQ(store.GetString("a"), "first");
  ASSERT_FALSE(store.ReadInConfig());
  EXPECT_EQ(store.GetString("a"), "second");
  writeFile(file, "broken");
  EXPECT_TRUE(store.ReadInConfig());
  EXPECT_TRUE(store.ReadOnce());  // the last read's outcome
}

TEST_F(ConfigStoreTest, ParseErrorTextNamesThePlace) {
  writeFile(file, "{\"a\": }");
  store.SetConfigFile(file);
  auto err = store.ReadInConfig();
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message().find("[json.exception"), std::string::npos) << err.message();
  EXPECT_NE(err.message().find("line 1"), std::string::npos) << err.message();
}

}  // namespace
}  // namespace skyherd::core
