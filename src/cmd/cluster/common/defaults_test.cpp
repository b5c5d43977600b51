/*
 * Checks that VisitorFunc writes each visited flag's value into its field according to the field's
 * kind, and that fields whose flags are never visited keep their seeded values.
 */
#include "cmd/cluster/common/defaults.hpp"

#include <gtest/gtest.h>

namespace skyherd::cmd::cluster::common {
namespace {

TEST(VisitorFunc, WritesGivenFlagsByTargetKind) {
  ClusterOptions o;
  o.ClusterName = "seeded";
  o.AllowIpRangeMap.Data = PairList{{"1.1.1.1/32", "src"}};
  // There is one entry per target kind. Two more entries write nothing: a bool aimed at a text
  // field, which the kind check drops, and a monostate target.
  DefaultsMap defaults{
      {"new-name", {&o.ClusterName, std::string("new")}},
      {"volume-size", {&o.VolumePropertySize, std::string("10Gi")}},
      {"pgvector", {&o.Pgvector, true}},
      {"iam-authentication", {&o.CspAuth, false}},
      {"service-account-ids", {&o.ServiceAccountIds, std::vector<std::string>{"a"}}},
      {"cidr-blocks", {&o.AllowIpRangeMap, ParseCIDRBlocks("")}},
      {"pg-config", {&o.PgConfigMap, *ParsePGConfig(std::map<std::string, std::string>{{"b", "2"}, {"a", "1"}})}},
      {"tags", {&o.Tags, ParseTags({"prod=red"})}},
      {"volume-type", {&o.VolumeType, true}},  // a value of another kind changes nothing
      {"region", {std::monostate{}, std::string("x")}},
  };
  auto visit = VisitorFunc(defaults);
  // The unknown name has no entry in the map, so visiting it does nothing.
  for (const char* name : {"new-name", "volume-size", "pgvector", "iam-authentication", "service-account-ids",
                           "cidr-blocks", "pg-config", "tags", "volume-type", "region", "unknown"}) {
    cli::Flag flag;
    flag.Name = name;
    visit(flag);
  }
  EXPECT_EQ(o.ClusterName, "new");
  EXPECT_EQ(o.VolumePropertySize, "10Gi");
  EXPECT_TRUE(o.Pgvector);
  EXPECT_EQ(o.CspAuth, false);
  EXPECT_EQ(o.ServiceAccountIds, (std::vector<std::string>{"a"}));
  EXPECT_FALSE(o.AllowIpRangeMap.Data);  // an empty list of ranges makes the allow-list absent
  // std::map already yields a before b, and ParsePGConfig keeps that order because it sorts on the
  // name.
  EXPECT_EQ(o.PgConfigMap.Data, (PairList{{"a", "1"}, {"b", "2"}}));
  ASSERT_EQ(o.Tags.size(), 1u);
  EXPECT_EQ(o.Tags[0].Color, "red");
  // The bool aimed at this text field left it at its default empty value.
  EXPECT_EQ(o.VolumeType, "");
}

TEST(VisitorFunc, FlagsNotVisitedKeepTheSeed) {
  ClusterOptions o;
  o.BackupRetentionPeriod = "7d";
  DefaultsMap defaults{{"backup-retention-period", {&o.BackupRetentionPeriod, std::string("2w")}}};
  cli::Flag flag;
  flag.Name = "new-name";
  // The visited flag has no entry in this map, so the period stays 7d even though the map holds 2w
  // for it.
  VisitorFunc(defaults)(flag);
  EXPECT_EQ(o.BackupRetentionPeriod, "7d");
}

}  // namespace
}  // namespace skyherd::cmd::cluster::common
