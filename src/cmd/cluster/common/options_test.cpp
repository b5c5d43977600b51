/*
 * Tests of the option helpers of options.hpp, each TEST checking one function on a few fixed
 * inputs. Most cases call pure converters directly; ParseCIDRBlocks is read back through
 * BuildCIDRList so its ranges compare as plain pairs. The last two tests build their own FlagSet
 * and ClusterDetails to drive parseNodes and getClusterAllowedIPList, and no test shares state
 * with another.
 */
#include "cmd/cluster/common/options.hpp"

#include <gtest/gtest.h>

namespace skyherd::cmd::cluster::common {
namespace {

TEST(FormatPhase, ExactMatchesOnly) {
  EXPECT_EQ(FormatPhase("Cluster in healthy state"), "Healthy");
  EXPECT_EQ(FormatPhase("Cluster creation request received, Provisioning new DP"), "Provisioning DP");
  // Matching is exact, so a known phase in other letter case comes back unchanged.
  EXPECT_EQ(FormatPhase("cluster in healthy state"), "cluster in healthy state");
  EXPECT_EQ(FormatPhase("Something new"), "Something new");
}

TEST(ParseCIDRBlocks, Forms) {
  struct Case {
    std::string text;
    PairList want;
  } cases[] = {
      {"   ", {}},
      {"10.0.0.0/24=office, 192.168.1.1/32", {{"10.0.0.0/24", "office"}, {"192.168.1.1/32", ""}}},
      {"1.2.3.4/32=a=b", {{"1.2.3.4/32", "a"}}},
      {"a,,b", {{"a", ""}, {"", ""}, {"b", ""}}},
  };
  // Blank text gives no ranges, spaces around an entry are dropped, the description stops at a
  // second '=', and an empty entry between commas still yields an empty pair.
  for (const auto& c : cases) EXPECT_EQ(BuildCIDRList(ParseCIDRBlocks(c.text)), c.want) << c.text;
}

TEST(ParseTags, SplitAtFirstEquals) {
  // The first '=' splits name from colour, so "a=b=c" keeps "b=c" as colour; no '=' gives an empty
  // colour, and names are not trimmed.
  auto tags = ParseTags({"prod=red", "a=b=c", "prod", " x = y"});
  ASSERT_EQ(tags.size(), 4u);
  EXPECT_EQ(tags[0].Name, "prod");
  EXPECT_EQ(tags[0].Color, "red");
  EXPECT_EQ(tags[1].Color, "b=c");
  EXPECT_EQ(tags[2].Color, "");
  EXPECT_EQ(tags[3].Name, " x ");
}

TEST(Marshal, PgConfigAndPgBouncer) {
  apiv3::Nullable<std::vector<apiv3::ArrayOfNameValueObjectsInner>> list;
  EXPECT_EQ(MarshalPgConfig(list), "");
  list = std::vector<apiv3::ArrayOfNameValueObjectsInner>{{"a", "1"}, {"b", ""}, {"c", "3"}};
  // An unset list gives empty text; pairs with an empty value, here "b", are left out and the rest
  // joined with '&'.
  EXPECT_EQ(MarshalPgConfig(list), "a=1&c=3");

  EXPECT_EQ(MarshalPgBouncerSettings(nullptr, "read-write"), "");
  auto bouncer = std::make_shared<apiv3::PgBouncer>();
  EXPECT_EQ(MarshalPgBouncerSettings(bouncer, "read-write"), "");
  bouncer->Settings =
      std::vector<apiv3::PgBouncerSettings>{{"a", "read-write", "1"}, {"b", "read-only", "2"}, {"", "read-write", ""}};
  // Only settings of the asked operation are written, and unlike MarshalPgConfig an entry with
  // empty name and value still gives "=".
  EXPECT_EQ(MarshalPgBouncerSettings(bouncer, "read-write"), "a=1&=");
  EXPECT_EQ(MarshalPgBouncerSettings(bouncer, "read-only"), "b=2");
}

TEST(PGConfigMap, UnmarshalAppendsTextsAndSortsOnToAPI) {
  // Data starts with {"z","0"} so the test shows UnmarshalJSON appending rather than replacing;
  // numbers become text in shortest form (1000000 as "1e+06"), booleans as "true".
  PGConfigMap m{{{"z", "0"}}};
  ASSERT_FALSE(m.UnmarshalJSON(R"({"max_client_conn": 100, "log_stats": true, "big": 1000000, "half": 0.5,
                                    "name": "app"})"));
  auto api = m.ToAPI();
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& e : api) got.emplace_back(e.Name, e.Value);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"big", "1e+06"},
                                                                   {"half", "0.5"},
                                                                   {"log_stats", "true"},
                                                                   {"max_client_conn", "100"},
                                                                   {"name", "app"},
                                                                   {"z", "0"}}));
  EXPECT_EQ(m.Data.front(), (Pair{"big", "1e+06"}));  // Data left sorted
  // A JSON array or broken text is refused with an error.
  EXPECT_TRUE(m.UnmarshalJSON("[1]"));
  EXPECT_TRUE(m.UnmarshalJSON("{"));
}

TEST(AllowIpRangeMap, UnmarshalAndToAPI) {
  AllowIpRangeMap m;
  EXPECT_TRUE(m.ToAPI().empty());
  // The key "CIDR" is still read as the cidr, and a missing description becomes "".
  ASSERT_FALSE(m.UnmarshalJSON(R"([{"CIDR": "10.0.0.0/8", "description": "office"}, {"cidr": "1.2.3.4/32"}])"));
  ASSERT_TRUE(m.Data);
  EXPECT_EQ(*m.Data, (PairList{{"10.0.0.0/8", "office"}, {"1.2.3.4/32", ""}}));
  EXPECT_EQ(m.ToAPI()[0].Description, "office");
  EXPECT_TRUE(m.UnmarshalJSON("{}"));
  EXPECT_EQ(m.Data->size(), 2u);  // unchanged on error
  // An empty array makes Data present but empty, which the header treats as given.
  ASSERT_FALSE(m.UnmarshalJSON("[]"));
  EXPECT_TRUE(m.Data && m.Data->empty());  // given, though empty
}

TEST(TagsToAPI, ColourAlwaysWritten) {
  auto list = ToAPI(Tags{{"prod", ""}, {"x", "red"}});
  ASSERT_EQ(list.size(), 2u);
  std::string json;
  // The colour key is written even when the colour is empty.
  ASSERT_FALSE(apiv3::Encode(list[0], json::WriterOptions{}, json));
  EXPECT_EQ(json, R"({"color":"","tagName":"prod"})");
}

TEST(PgBouncerSettings, AppendSortsAndRefusesBadPairs) {
  PairList pairs{{"b", "1"}, {"a", "2"}};
  std::vector<apiv3::PgBouncerSettings> settings{{"x", "read-only", "0"}};
  // The two pairs are sorted to "a","b" and appended after the existing "x" setting, so index 1
  // holds "a" with the passed operation.
  ASSERT_FALSE(AppendConfigMapToPgBouncerSettings(pairs, settings, "read-write"));
  ASSERT_EQ(settings.size(), 3u);
  EXPECT_EQ(settings[1].Name, "a");
  EXPECT_EQ(settings[1].Operation, "read-write");
  // A one-element pair is refused with that message.
  PairList bad{{"a"}};
  EXPECT_EQ(AppendConfigMapToPgBouncerSettings(bad, settings, "read-only").message(),
            "the config item should be a key-value pair");
}

TEST(ParsePGConfig, TrimsAndSorts) {
  EXPECT_FALSE(ParsePGConfig(std::nullopt));
  // Names and values are trimmed and the list comes out sorted by name.
  auto list = ParsePGConfig(std::map<std::string, std::string>{{" b ", " 2 "}, {"a", "1"}});
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].Name, "a");
  EXPECT_EQ((*list)[1].Name, "b");
  EXPECT_EQ((*list)[1].Value, "2");
}

TEST(Weekdays, NumbersAndNames) {
  EXPECT_EQ(WeekdaysNumber("sunday"), 0);
  EXPECT_EQ(WeekdaysNumber("saturday"), 6);
  EXPECT_FALSE(WeekdaysNumber("sun"));
  // Abbreviations and trailing spaces find no day.
  EXPECT_FALSE(WeekdaysNumber("monday "));
  EXPECT_EQ(WeekdaysName(1), "Monday");
  EXPECT_EQ(WeekdaysName(7), "");
}

TEST(Weekdays, StartDayByFullNameInAnyCase) {
  struct Case {
    std::string name;
    std::optional<double> whenEmpty;
    double day;  // -1: refused
  } cases[] = {
      {"Monday", std::nullopt, 1}, {"FRIDAY", std::nullopt, 5}, {"sunday", std::nullopt, 0},
      {"saturday", 3, 6},          {"", 4, 4},                  {"", std::nullopt, -1},
      {"Mon", 0, -1},              {"fryday", std::nullopt, -1}, {"monday ", std::nullopt, -1},
  };
  for (const auto& c : cases) {
    // The day starts at 99 so a refused name can be seen to leave it untouched.
    double day = 99;
    auto err = ParseStartDay(c.name, c.whenEmpty, day);
    if (c.day < 0) {
      EXPECT_EQ(err.message(), "invalid start day for custom maintenance window: " + c.name);
      EXPECT_EQ(day, 99) << c.name;
    } else {
      EXPECT_FALSE(err) << c.name;
      EXPECT_EQ(day, c.day) << c.name;
    }
  }
}

TEST(ParseNodes, FromSourceOrFlag) {
  cli::FlagSet flags;
  // The flag has default 2 and stays unchanged for the first two calls.
  flags.IntVar(nullptr, "ha-replicas", "", 2, "");
  EXPECT_EQ(parseNodes("ha", flags, 3), 3);
  // With an unchanged flag an "ha" source keeps its 3 nodes, but a "single" source gets 2 replicas
  // plus 1, giving 3.
  EXPECT_EQ(parseNodes("single", flags, 1), 3);
  ASSERT_FALSE(flags.Set("ha-replicas", "1"));
  // Once the flag is set to 1, the result is 1 replica plus 1, giving 2.
  EXPECT_EQ(parseNodes("ha", flags, 3), 2);
  cli::FlagSet none;
  EXPECT_EQ(parseNodes("single", none, 1), 1);
}

TEST(AllowedIPList, SourceClusterForms) {
  ClusterDetails d;
  // No source cluster and a source without an allow-list both give "[ ]", while a present empty
  // list gives "[]".
  EXPECT_EQ(getClusterAllowedIPList(d), "[ ]");
  d.SetSourceClusterPtr(std::make_shared<apiv3::ClusterDetail>());
  EXPECT_EQ(getClusterAllowedIPList(d), "[ ]");
  d.SourceCluster->AllowedIpRanges = std::vector<apiv3::AllowedIpRange>{};
  EXPECT_EQ(getClusterAllowedIPList(d), "[]");
  d.SourceCluster->AllowedIpRanges = std::vector<apiv3::AllowedIpRange>{{"10.0.0.0/8", "a"}, {"1.1.1.1/32", ""}};
  EXPECT_EQ(getClusterAllowedIPList(d), "[10.0.0.0/8=a,1.1.1.1/32=]");
}

}  // namespace
}  // namespace skyherd::cmd::cluster::common
