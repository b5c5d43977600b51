/*
 * Tests the value helpers. Zero values become absent optionals while lists in hand stay present,
 * absent optionals read as zero, membership is exact, intersection follows the second list, the
 * volume-type filter drops types without a shared family, and CopyObjectJson moves fields by JSON
 * name. The copytest namespace supplies Encode and Decode overloads built on nlohmann::json, which
 * CopyObjectJson finds by argument-dependent lookup.
 */
#include "pkg/utils/utils.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace skyherd::utils {
namespace {

TEST(Conversions, ZeroValuesAreAbsent) {
  EXPECT_FALSE(ToPointerOrNil(std::string()).has_value());
  EXPECT_FALSE(ToPointerOrNil(false).has_value());
  EXPECT_FALSE(ToPointerOrNil(0).has_value());
  // A null shared_ptr compares equal to its default value, so it counts as zero.
  EXPECT_FALSE(ToPointerOrNil(std::shared_ptr<int>()).has_value());
  EXPECT_EQ(ToPointerOrNil(std::string("a")), std::optional<std::string>("a"));
  EXPECT_EQ(ToPointerOrNil(true), std::optional<bool>(true));
  // A list in hand is present even when empty.
  EXPECT_TRUE(ToPointerOrNil(std::vector<std::vector<std::string>>{}).has_value());
  // ToPointer never drops a value, not even the empty text.
  EXPECT_TRUE(ToPointer(std::string()).has_value());
}

TEST(Conversions, AbsentReadsAsZero) {
  EXPECT_FALSE(ToValue(std::optional<bool>()));
  EXPECT_EQ(ToValue(std::optional<std::string>()), "");
  EXPECT_TRUE(ToValue(std::optional<std::vector<std::string>>()).empty());
  EXPECT_EQ(ToValue(ToPointer(std::vector<std::string>{"a", "b"})), (std::vector<std::string>{"a", "b"}));
}

TEST(Lists, ContainsComparesExactly) {
  const std::vector<std::string> list = {"aws", "azure"};
  EXPECT_TRUE(Contains(list, "aws"));
  EXPECT_FALSE(Contains(list, "AWS"));
  EXPECT_FALSE(Contains(list, "aw"));
  EXPECT_FALSE(Contains({}, ""));
}

TEST(Lists, IntersectionKeepsOrderAndRepeatsOfTheSecondList) {
  // Walks the second list: "c" is kept, "x" dropped, "a" kept, and "c" kept again.
  EXPECT_EQ(Intersection({"a", "b", "c"}, {"c", "x", "a", "c"}), (std::vector<std::string>{"c", "a", "c"}));
  EXPECT_TRUE(Intersection({}, {"a"}).empty());
}

struct VolumeType {
  std::string VolumeTypeId;
  std::optional<std::vector<std::string>> SupportedInstanceFamilyNames;
};

TEST(Lists, FilterVolumeTypesKeepsThoseSupportingAFamily) {
  // gp3 and gp2 list m5 and io2 does not; st1's empty list and sc1's absent one both read as empty
  // and are dropped.
  const std::vector<VolumeType> types = {{"gp3", {{"m5", "r5"}}},
                                         {"io2", {{"r5"}}},
                                         {"st1", std::vector<std::string>{}},
                                         {"sc1", std::nullopt},
                                         {"gp2", {{"c5", "m5"}}}};
  std::vector<std::string> kept;
  for (const auto& v : FilterVolumeTypes(types, {"m5"})) kept.push_back(v.VolumeTypeId);
  EXPECT_EQ(kept, (std::vector<std::string>{"gp3", "gp2"}));
  // With no family names every intersection is empty, so nothing is kept.
  EXPECT_TRUE(FilterVolumeTypes(types, {}).empty());
}

}  // namespace

// Stand-ins for wire models: Encode/Decode overloads found by argument-dependent lookup.
namespace copytest {

struct Cluster {
  std::string clusterName;
  double instances = 0;
};
struct Summary {
  std::string clusterName;
  std::string region = "kept";
};
// A map from names to any JSON values (wrapped so that lookup finds its Decode).
struct AnyMap {
  std::map<std::string, nlohmann::json> members;
};
struct Unencodable {};
struct TextInstances {
  std::string instances;
};

// Writes both fields, so the JSON holds clusterName and instances.
errors::Error Encode(const Cluster& c, const json::WriterOptions&, std::string& out) {
  out = nlohmann::json{{"clusterName", c.clusterName}, {"instances", c.instances}}.dump();
  return {};
}
errors::Error Encode(const TextInstances& t, const json::WriterOptions&, std::string& out) {
  out = nlohmann::json{{"instances", t.instances}}.dump();
  return {};
}
errors::Error Encode(const Unencodable&, const json::WriterOptions&, std::string&) {
  return errors::New("json: unsupported value");
}
// Sets region only when the JSON has it, so a source without region leaves the default "kept".
errors::Error Decode(std::string_view text, Summary& s) {
  auto j = nlohmann::json::parse(text);
  if (j.contains("region")) s.region = j["region"];
  // A missing key reads as null and fails this check.
  if (!j["clusterName"].is_string()) return errors::New("wrong type for clusterName");
  s.clusterName = j["clusterName"];
  return {};
}
errors::Error Decode(std::string_view text, Cluster& c) {
  auto j = nlohmann::json::parse(text);
  // TextInstances writes instances as text, which this check rejects.
  if (!j["instances"].is_number()) return errors::New("wrong type for instances");
  c.instances = j["instances"];
  return {};
}
errors::Error Decode(std::string_view text, AnyMap& m) {
  const auto object = nlohmann::json::parse(text);
  // Keeps every member, so both fields of a Cluster arrive.
  for (const auto& [k, v] : object.items()) m.members[k] = v;
  return {};
}

}  // namespace copytest

namespace {

TEST(CopyObjectJson, MatchesFieldsByJsonName) {
  copytest::Summary summary;
  // instances has no counterpart in Summary and is dropped.
  EXPECT_FALSE(CopyObjectJson(copytest::Cluster{"c1", 3}, summary));
  EXPECT_EQ(summary.clusterName, "c1");
  EXPECT_EQ(summary.region, "kept");  // no match: keeps its value

  copytest::AnyMap map;
  EXPECT_FALSE(CopyObjectJson(copytest::Cluster{"c1", 3}, map));
  EXPECT_EQ(map.members.size(), 2u);
  EXPECT_EQ(map.members.at("clusterName"), "c1");
  EXPECT_EQ(map.members.at("instances"), 3);
}

TEST(CopyObjectJson, ReturnsTheEncodingElseTheDecodingError) {
  copytest::Summary summary;
  // The encoding error stops the copy before Decode runs.
  auto err = CopyObjectJson(copytest::Unencodable{}, summary);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "json: unsupported value");

  copytest::Cluster cluster{"mine", 1};
  // The JSON encodes, but its instances text fails Cluster's Decode.
  err = CopyObjectJson(copytest::TextInstances{"three"}, cluster);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "wrong type for instances");
}

}  // namespace
}  // namespace skyherd::utils
