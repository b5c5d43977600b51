#include "pkg/file/yaml.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/files.hpp"
#include "core/testing.hpp"
#include "pkg/file/record.hpp"
#include "pkg/file/yaml_events.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/writer.hpp"
#include "platform/utf8/utf8.hpp"
#include "platform/yaml/emitter.hpp"

namespace skyherd::file {

// A configuration file's record, with a record held by value, lists, a map and an any value.
struct Storage {
  std::string VolumeType;
  double Size = 0;
};
struct Group {
  std::string Region;
};
struct ClusterFile {
  std::string ClusterName;
  std::optional<std::string> PostgresVersion;
  bool ReadOnlyWorkloads = false;
  double Replicas = 0;
  std::optional<bool> PostGIS;
  Storage Storage_;
  std::vector<std::string> Ranges;
  std::vector<Group> Groups;
  std::map<std::string, std::string> Labels;
  value::Value Extra;
};

const apiv3::FieldInfo kStorageFields[] = {
    Field<&Storage::VolumeType>("volumeType", "VolumeType"),
    Field<&Storage::Size>("size", "Size"),
};
const apiv3::RecordInfo& RecordOf(const Storage*) {
  static constexpr apiv3::RecordInfo info{"Storage", kStorageFields, std::size(kStorageFields)};
  return info;
}
const apiv3::FieldInfo kGroupFields[] = {Field<&Group::Region>("region", "Region")};
const apiv3::RecordInfo& RecordOf(const Group*) {
  static constexpr apiv3::RecordInfo info{"Group", kGroupFields, std::size(kGroupFields)};
  return info;
}
const apiv3::FieldInfo kClusterFileFields[] = {
    Field<&ClusterFile::ClusterName>("clusterName", "ClusterName"),
    Field<&ClusterFile::PostgresVersion>("postgresVersion", "PostgresVersion"),
    Field<&ClusterFile::ReadOnlyWorkloads>("readOnlyWorkloads", "ReadOnlyWorkloads"),
    Field<&ClusterFile::Replicas>("replicas", "Replicas"),
    Field<&ClusterFile::PostGIS>("postGIS", "PostGIS"),
    Field<&ClusterFile::Storage_>("storage", "Storage"),
    Field<&ClusterFile::Ranges>("ranges", "Ranges"),
    Field<&ClusterFile::Groups>("groups", "Groups"),
    Field<&ClusterFile::Labels>("labels", "Labels"),
    Field<&ClusterFile::Extra>("extra", "Extra"),
};
const apiv3::RecordInfo& RecordOf(const ClusterFile*) {
  static constexpr apiv3::RecordInfo info{"ClusterFile", kClusterFileFields, std::size(kClusterFileFields)};
  return info;
}

namespace {

using core::testing::TempDir;
using core::testing::writeFile;

errors::Error readText(const std::string& yaml, ClusterFile& out) {
  TempDir dir;
  writeFile(dir / "c.yaml", yaml);
  return UnmarshalYAMLFromFile(dir / "c.yaml", out);
}

TEST(YAMLFile, TextFieldsKeepTheScalarAsWritten) {
  struct Case {
    std::string yaml;
    std::string name;
    std::optional<std::string> version;
  } cases[] = {
      {"clusterName: 007\npostgresVersion: 14", "007", "14"},
      {"clusterName: 1e3\npostgresVersion: 16.10", "1e3", "16.10"},
      {"clusterName: true\npostgresVersion: 0x1F", "true", "0x1F"},
      {"clusterName: '0012'\npostgresVersion: \"16.10\"", "0012", "16.10"},
      {"clusterName: |\n  two\n  lines\n", "two\nlines\n", std::nullopt},
      {"clusterName: 'null'\npostgresVersion: ~", "null", std::nullopt},
      {"clusterName:\npostgresVersion: null", "", std::nullopt},
  };
  for (const auto& c : cases) {
    ClusterFile f;
    ASSERT_FALSE(readText(c.yaml, f)) << c.yaml;
    EXPECT_EQ(f.ClusterName, c.name) << c.yaml;
    EXPECT_EQ(f.PostgresVersion, c.version) << c.yaml;
  }
}

TEST(YAMLFile, FillsFieldsByTheirJSONNames) {
  ClusterFile f;
  f.Replicas = 9;  // no key: keeps its value
  ASSERT_FALSE(readText(R"(
clusterName: main
readOnlyWorkloads: true
postgis: false
unknownKey: [1, 2]
storage:
  VolumeType: gp3
  size: 0x10
ranges: [1.50, 10.0.0.0/8, yes]
groups:
  - region: 123
  - Region: eu
labels:
  1: 2.0
  x: y
extra: {a: 1, b: [true, text, 2.5]}
)",
                        f));
  EXPECT_EQ(f.ClusterName, "main");
  EXPECT_TRUE(f.ReadOnlyWorkloads);
  EXPECT_EQ(f.PostGIS, false);
  EXPECT_EQ(f.Replicas, 9);
  EXPECT_EQ(f.Storage_.VolumeType, "gp3");
  EXPECT_EQ(f.Storage_.Size, 16);
  EXPECT_EQ(f.Ranges, (std::vector<std::string>{"1.50", "10.0.0.0/8", "yes"}));
  ASSERT_EQ(f.Groups.size(), 2u);
  EXPECT_EQ(f.Groups[0].Region, "123");
  EXPECT_EQ(f.Groups[1].Region, "eu");
  EXPECT_EQ(f.Labels, (std::map<std::string, std::string>{{"1", "2.0"}, {"x", "y"}}));
  ASSERT_TRUE(f.Extra.isMap());
  EXPECT_EQ(f.Extra.find("a")->asNumber(), 1);
  const auto& b = f.Extra.find("b")->asList();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_TRUE(b[0].asBool());
  EXPECT_EQ(b[1].asString(), "text");
  EXPECT_EQ(b[2].asNumber(), 2.5);
}

TEST(YAMLFile, Errors) {
  struct Case {
    std::string yaml;
    std::string error;
  } cases[] = {
      {"replicas: three",
       "error unmarshaling JSON: json: cannot unmarshal string into field ClusterFile.replicas of type number"},
      {"readOnlyWorkloads: yes",
       "error unmarshaling JSON: json: cannot unmarshal string into field ClusterFile.readOnlyWorkloads of type "
       "boolean"},
      {"replicas: '3'",
       "error unmarshaling JSON: json: cannot unmarshal string into field ClusterFile.replicas of type number"},
      {"clusterName: [a]",
       "error unmarshaling JSON: json: cannot unmarshal array into field ClusterFile.clusterName of type string"},
      {"- a\n- b", "error unmarshaling JSON: json: cannot unmarshal array into value of type object"},
      {"replicas: .inf", "error converting YAML to JSON: json: unsupported value: +Inf"},
      {"? [a]\n: b", "error converting YAML to JSON: map key at line 1 is not a scalar"},
      {"a: [1,\n",
       "error converting YAML to JSON: yaml-cpp: error at line 2, column 1: end of sequence flow not found"},
  };
  for (const auto& c : cases) {
    ClusterFile f;
    auto err = readText(c.yaml, f);
    EXPECT_EQ(err.message(), c.error) << c.yaml;
  }
}

TEST(YAMLFile, DeepNestingIsRefused) {
  auto nested = [](size_t depth) { return "extra: " + std::string(depth, '[') + std::string(depth, ']'); };
  ClusterFile f;
  EXPECT_FALSE(readText(nested(100), f));
  EXPECT_EQ(readText(nested(100000), f).message().rfind("error converting YAML to JSON: ", 0), 0u);
}

TEST(YAMLFile, AliasesCannotExplode) {
  // Each level refers to the one before nine times: 9^n copies of "lol".
  auto bomb = [](int levels) {
    std::string text = "extra:\n  a0: &a0 [lol]\n";
    for (int i = 1; i <= levels; ++i) {
      const std::string prev = "*a" + std::to_string(i - 1);
      text += "  a" + std::to_string(i) + ": &a" + std::to_string(i) + " [" + prev;
      for (int k = 1; k < 9; ++k) text += "," + prev;
      text += "]\n";
    }
    return text;
  };
  const struct {
    int levels;
    bool refused;
  } cases[] = {{2, false}, {3, false}, {9, true}};
  for (const auto& c : cases) {
    ClusterFile f;
    auto err = readText(bomb(c.levels), f);
    EXPECT_EQ(err.message(), c.refused ? "error converting YAML to JSON: aliases expand past the size limit" : "")
        << c.levels;
  }
}

// An alias stands for the node its anchor names, wherever it is used: as a value, as a key, or
// inside that node itself. Only the first document of the text is read.
TEST(YAMLFile, AliasesStandForTheNodeTheyName) {
  const struct {
    std::string yaml;
    std::string json;  // or the error
  } cases[] = {
      {"a: &x [1, 'b']\nc: *x\nd: *x", R"({"a":[1,"b"],"c":[1,"b"],"d":[1,"b"]})"},
      {"- &m {k: v}\n- [*m]", R"([{"k":"v"},[{"k":"v"}]])"},
      {"a: &q '12'\nb: *q\nc: 12", R"({"a":"12","b":"12","c":12})"},
      {"a: &n\nb: *n", R"({"a":null,"b":null})"},
      {"a: &k key\n*k : 2", R"({"a":"key","key":2})"},
      {"a: &x 1\na: &x 2\nb: *x", R"({"a":1,"a":2,"b":2})"},
      {"a: 1\n---\nb: [", R"({"a":1})"},
      {"? &s [x]\n: 1\n*s : 2", "error converting YAML to JSON: map key at line 1 is not a scalar"},
      {"&a [*a]", "error converting YAML to JSON: exceeded max depth"},
      {"&a {k: *a}", "error converting YAML to JSON: exceeded max depth"},
  };
  for (const auto& c : cases) {
    std::string json;
    auto err = YAMLToJSON(c.yaml, nullptr, json);
    EXPECT_EQ(err ? err.message() : json, c.json) << c.yaml;
  }
}

// However a text is shaped, reading it takes time and memory in proportion to its size: a text
// of too many values is refused while it is parsed, and aliases expand it at most so far,
// whatever its size. A text without an alias is never refused for its expansion.
TEST(YAMLFile, LargeTextsAreBounded) {
  // "unknown:" and a list of n nulls: n + 3 values.
  auto nulls = [](std::size_t n, std::string_view last = "-") {
    std::string s = "unknown:\n";
    for (std::size_t i = 1; i < n; ++i) s += "-\n";
    return s + std::string(last) + "\n";
  };
  auto list = [](std::size_t n) {
    std::string s = "[1";
    for (std::size_t i = 1; i < n; ++i) s += ",1";
    return s + "]";
  };
  auto refs = [](int n) {
    std::string s = "refs: [*a";
    for (int i = 1; i < n; ++i) s += ",*a";
    return s + "]\n";
  };
  const std::string tooMany = "error converting YAML to JSON: the file holds more than 100000 values";
  const std::string expand = "error converting YAML to JSON: aliases expand past the size limit";
  const struct {
    std::string name;
    std::string yaml;
    std::string error;  // empty: read
  } cases[] = {
      {"the most values", nulls(kMaxValues - 3), ""},
      {"one more, an alias", "a: &a\n" + nulls(kMaxValues - 4, "- *a"), tooMany},
      {"a long text without an alias", "unknown: |\n  " + std::string(1500 << 10, '<'), ""},
      {"a long text copied by aliases", "unknown: &a " + std::string(200 << 10, 'x') + "\n" + refs(60), expand},
      {"a long list copied by aliases", "unknown: &a " + list(10000) + "\n" + refs(60), expand},
      {"a short list copied by aliases", "unknown: &a " + list(1000) + "\n" + refs(60), ""},
  };
  for (const auto& c : cases) {
    ClusterFile f;
    EXPECT_EQ(ReadYAML(c.yaml, apiv3::CodecFor<ClusterFile>::get(), &f).message(), c.error) << c.name;
  }
}

// Every character that the writer writes raw or escaped, each as a value, a key and alone.
std::vector<std::string> everyKindOfCharacter() {
  std::vector<char32_t> runes;
  for (char32_t r = 0; r <= 0xA0; ++r) runes.push_back(r);
  for (char32_t r : {0xD7FFu, 0xE000u, 0x2028u, 0x2029u, 0xFEFFu, 0xFFFDu, 0xFFFEu, 0xFFFFu, 0x10000u, 0x1F600u})
    runes.push_back(r);
  std::vector<std::string> out;
  for (char32_t r : runes) {
    std::string c;
    utf8::appendRune(c, r);
    const value::List texts{value::Value(c), value::Value("a" + c + "b"), value::Value(c + "\n"),
                            value::Value("x\n" + c + "\ny")};
    for (const value::Value& v : {value::Value(value::Members{{"k" + c, value::Value(texts)}}), value::Value(c)}) {
      std::string text;
      EXPECT_FALSE(json::encode(v, {"", false}, text));
      out.push_back(text);
    }
  }
  return out;
}

// What is written reads back as what the JSON form reads back as, through the program's reader.
TEST(YAMLFile, WrittenYAMLReadsBackAsTheSameValue) {
  const std::string longKey(1500, 'k');
  std::vector<std::string> cases = {
      R"({"a":"x \n","b":1})",
      R"({"a":"line\n\ttabbed \n","b":{"c":"\u0001\n"}})",
      R"(["\u001b[31m\n", "two\nlines\n", " lead", "", "yes", "12345678901.5e"])",
      R"({")" + longKey + R"(":{"x":[1,2]},"z":"last"})",
      R"({")" + longKey + R"( ":"\n"})",
      // Strings alone in the document.
      R"("y\n")",
      R"("a\nb")",
      R"("  x\n")",
      R"("\n\nz")",
      R"("---\nq")",
      R"("x\n\n")",
      R"("\n")",
      R"("...\nend")",
      // A negative zero reads back as the "-0" of the JSON form does.
      R"({"zero":-0.0,"list":[-0.0,0.0,-0.5]})",
      // U+0085 and U+00A0, also in a key among bytes that are not UTF-8.
      "{\"\xc2\x85\xff\":1,\"\xc2\xa0\":\"next\xc2\x85line\xc2\xa0\"}",
  };
  for (const std::string& text : everyKindOfCharacter()) cases.push_back(text);
  auto canonical = [](const value::Value& v) {
    std::string out;
    EXPECT_FALSE(json::encode(v, {"", false}, out));
    return out;
  };
  for (const auto& text : cases) {
    value::Value want;
    ASSERT_FALSE(json::parse(text, want)) << text;
    const std::string yaml = yaml::Emit(want);
    std::string back;
    ASSERT_FALSE(YAMLToJSON(yaml, nullptr, back)) << yaml;
    value::Value got, viaJSON;
    ASSERT_FALSE(json::parse(back, got)) << back;
    ASSERT_FALSE(json::parse(canonical(want), viaJSON));
    EXPECT_EQ(canonical(got), canonical(viaJSON)) << yaml;
  }
}

TEST(YAMLFile, PartialDecodeAndUntouchedOnParseError) {
  ClusterFile f;
  f.ClusterName = "before";
  EXPECT_TRUE(readText("clusterName: [\n", f));
  EXPECT_EQ(f.ClusterName, "before");
  EXPECT_TRUE(readText("clusterName: after\nreplicas: x", f));
  EXPECT_EQ(f.ClusterName, "after");
}

TEST(YAMLFile, OnlySmallRegularFilesAreRead) {
  TempDir dir;
  writeFile(dir / "large.yaml", "");
  ASSERT_EQ(::truncate((dir / "large.yaml").c_str(), core::kMaxFileBytes + 1), 0);
  ClusterFile f;
  EXPECT_EQ(UnmarshalYAMLFromFile(dir / "none.yaml", f).message(),
            "File \"" + (dir / "none.yaml") + "\" does not exist");
  EXPECT_EQ(UnmarshalYAMLFromFile(dir.path(), f).message(), "read " + dir.path() + ": is a directory");
  EXPECT_EQ(UnmarshalYAMLFromFile("/dev/zero", f).message(), "read /dev/zero: not a regular file");
  EXPECT_EQ(UnmarshalYAMLFromFile(dir / "large.yaml", f).message(),
            "read " + (dir / "large.yaml") + ": larger than the limit of 4 MiB");
}

// What the record takes is what the file says: text that is not UTF-8, a key given twice and a
// number its double would not carry as written are refused, naming the key; keys the record does
// not have are ignored with all they hold.
TEST(YAMLFile, AFileSaysWhatItMeansOrIsRefused) {
  const std::string convert = "error converting YAML to JSON: ";
  const std::string digits(40000, '7');
  struct Case {
    std::string yaml;
    std::string error;  // empty: read
  } cases[] = {
      {"clusterName: caf\xe9", convert + "the value of \"clusterName\" at line 1 is not valid UTF-8"},
      {"clusterName: \"caf\xe9\"", convert + "the value of \"clusterName\" at line 1 is not valid UTF-8"},
      {"clusterName: \"\\udcff\"", convert + "yaml-cpp: error at line 1, column 21: invalid unicode: 56575"},
      {"ranges: [a, \"\xed\xa0\x80\"]", convert + "the value of \"ranges\" at line 1 is not valid UTF-8"},
      {"labels:\n  caf\xe9: x", convert + "the key \"caf\\xe9\" at line 2 is not valid UTF-8"},
      {"extra: {b: [x, \"\xff\"]}", convert + "the value of \"b\" at line 1 is not valid UTF-8"},
      {"clusterName: caf\xc3\xa9", ""},
      {"unknown: caf\xe9\nunknown: [\xff]", ""},
      {"clusterName: a\nreplicas: 1\nclusterName: b", convert + "the key \"clusterName\" at line 3 is written twice"},
      {"clusterName: a\nClusterName: b", convert + "the key \"ClusterName\" at line 2 is written twice"},
      {"{\"clusterName\": \"a\", \"clusterName\": \"b\"}",
       convert + "the key \"clusterName\" at line 1 is written twice"},
      {"storage:\n  size: 1\n  size: 2", convert + "the key \"size\" at line 3 is written twice"},
      {"labels: {a: x, a: y}", convert + "the key \"a\" at line 1 is written twice"},
      {"extra: {a: 1, A: 1}", ""},
      {"replicas: 9223372036854775808",
       convert + "the number 9223372036854775808 of \"replicas\" at line 1 cannot be sent exactly (it would be sent as "
                 "9223372036854776000)"},
      {"replicas: 9007199254740993",
       convert + "the number 9007199254740993 of \"replicas\" at line 1 cannot be sent exactly (it would be sent as "
                 "9007199254740992)"},
      {"replicas: 0x8000000000000001",
       convert + "the number 0x8000000000000001 of \"replicas\" at line 1 cannot be sent exactly (it would be sent as "
                 "9223372036854776000)"},
      {"replicas: 0x1" + std::string(16, '0'),
       convert + "the number 0x10000000000000000 of \"replicas\" at line 1 is out of range"},
      {"replicas: 1e400", convert + "the number 1e400 of \"replicas\" at line 1 is out of range"},
      {"replicas: 0.1000000000000000000001",
       convert + "the number 0.1000000000000000000001 of \"replicas\" at line 1 cannot be sent exactly (it would be "
                 "sent as 0.1)"},
      {"extra: [" + digits + "]",
       convert + "the number " + digits.substr(0, 40) + "... of \"extra\" at line 1 is out of range"},
      {"clusterName: " + digits + "\nreplicas: 9007199254740992\nstorage: {size: 0o17}", ""},
      {"replicas: 2.50e-1\nextra: [0.1, -0, 1e21, 1E-7, 100000000000000000000]", ""},
      {"unknown: 9223372036854775808", ""},
      {"a: &v caf\xe9\nclusterName: *v", convert + "the value of \"clusterName\" at line 1 is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    ClusterFile f;
    EXPECT_EQ(readText(c.yaml, f).message(), c.error) << c.yaml.substr(0, 80);
  }
}

TEST(YAMLFile, EmptyFileLeavesTheRecord) {
  ClusterFile f;
  f.ClusterName = "kept";
  EXPECT_FALSE(readText("", f));
  EXPECT_EQ(f.ClusterName, "kept");
}

// The events that the parser would make for a text, blank-separated: "{" and "}" start and end a
// map, "[" and "]" a list, "~" is a null, any other word a plain scalar.
YAMLEvents listedEvents(const std::string& events) {
  return [events](YAML::EventHandler& h) {
    std::istringstream in(events);
    const YAML::Mark at;
    std::string word;
    while (in >> word) {
      if (word == "{")
        h.OnMapStart(at, "?", 0, YAML::EmitterStyle::Block);
      else if (word == "}")
        h.OnMapEnd();
      else if (word == "[")
        h.OnSequenceStart(at, "?", 0, YAML::EmitterStyle::Block);
      else if (word == "]")
        h.OnSequenceEnd();
      else if (word == "~")
        h.OnNull(at, 0);
      else
        h.OnScalar(at, "?", 0, word);
    }
  };
}

// yaml-cpp's parser pairs its events by the way it is built; the reader does not count on it: an
// end of a list or map that is not open is ignored, one that skips a list or map open inside it
// ends that first, what is open when the events stop ends there, and a key the events give no
// value has a null.
TEST(YAMLFile, HoldsWhateverEventsTheParserMakes) {
  const struct {
    const char* events;
    const char* json;
  } cases[] = {
      {"} ] a", R"("a")"},
      {"{ k [ x", R"({"k":["x"]})"},
      {"{ k [ x } y", R"({"k":["x"]})"},
      {"{ a ] 1 }", R"({"a":1})"},
      {"[ ] ] [ 1 ] }", "[]"},
      {"{ a 1 b }", R"({"a":1,"b":null})"},
      {"{ a { b } }", R"({"a":{"b":null}})"},
      {"[ { a", R"([{"a":null}])"},
      {"", "null"},
  };
  for (const auto& c : cases) {
    std::string json;
    auto err = EventsToJSON(listedEvents(c.events), 0, nullptr, json);
    EXPECT_EQ(err ? err.message() : json, c.json) << c.events;
  }
  // With a record to fill, as a configuration file is read.
  std::string json;
  ASSERT_FALSE(
      EventsToJSON(listedEvents("{ clusterName x postgresVersion"), 0, &apiv3::CodecFor<ClusterFile>::get(), json));
  EXPECT_EQ(json, R"({"clusterName":"x","postgresVersion":null})");
}

}  // namespace
}  // namespace skyherd::file
