#include "pkg/file/yaml.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/testing.hpp"
#include "pkg/file/record.hpp"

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

constexpr apiv3::FieldInfo kStorageFields[] = {
    Field<&Storage::VolumeType>("volumeType", "VolumeType"),
    Field<&Storage::Size>("size", "Size"),
};
const apiv3::RecordInfo& RecordOf(const Storage*) {
  static constexpr apiv3::RecordInfo info{"Storage", kStorageFields, std::size(kStorageFields)};
  return info;
}
constexpr apiv3::FieldInfo kGroupFields[] = {Field<&Group::Region>("region", "Region")};
const apiv3::RecordInfo& RecordOf(const Group*) {
  static constexpr apiv3::RecordInfo info{"Group", kGroupFields, std::size(kGroupFields)};
  return info;
}
constexpr apiv3::FieldInfo kClusterFileFields[] = {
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

TEST(YAMLFile, PartialDecodeAndUntouchedOnParseError) {
  ClusterFile f;
  f.ClusterName = "before";
  EXPECT_TRUE(readText("clusterName: [\n", f));
  EXPECT_EQ(f.ClusterName, "before");
  EXPECT_TRUE(readText("clusterName: after\nreplicas: x", f));
  EXPECT_EQ(f.ClusterName, "after");
}

TEST(YAMLFile, MissingFileAndFolder) {
  TempDir dir;
  ClusterFile f;
  EXPECT_EQ(UnmarshalYAMLFromFile(dir / "none.yaml", f).message(),
            "File \"" + (dir / "none.yaml") + "\" does not exist");
  EXPECT_EQ(UnmarshalYAMLFromFile(dir.path(), f).message(), "File \"" + dir.path() + "\" does not exist");
}

TEST(YAMLFile, EmptyFileLeavesTheRecord) {
  ClusterFile f;
  f.ClusterName = "kept";
  EXPECT_FALSE(readText("", f));
  EXPECT_EQ(f.ClusterName, "kept");
}

}  // namespace
}  // namespace skyherd::file
