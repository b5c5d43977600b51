/*
 * Checks the payload builders end to end by running the full chain on a small valid option set and
 * searching the encoded JSON. Each case in a table changes the base options. It lists JSON
 * fragments, or the single expected error text, that must appear, and fragments that must not. The
 * remaining tests check that a builder holds its own copy of the options and that the first error
 * stops the chain while keeping earlier writes.
 */
#include "cmd/cluster/common/payload.hpp"

#include <gtest/gtest.h>

namespace skyherd::cmd::cluster::common {
namespace {

// The smallest option set that passes every builder: single architecture, a volume type and public
// networking, with everything optional left at its default.
ClusterOptions baseOptions() {
  ClusterOptions o;
  o.ClusterType = "cluster";
  o.ClusterName = "db1";
  o.Password = "secret-password";
  o.PostgresType = "postgres";
  o.PostgresVersion = "16";
  o.Provider = "aws";
  o.Region = "us-east-1";
  o.InstanceType = "aws:m5";
  o.ClusterArchitecture = "single";
  // gp3 is a type whose own id is sent as the properties id, as the minimal body shows.
  o.VolumeType = "gp3";
  o.Networking = "public";
  return o;
}

// Runs the whole chain; gives the body's JSON, or the error text prefixed by "error: ".
std::string build(const ClusterOptions& o) {
  // Installs all fourteen builders in create order.
  BaseClusterOption base;
  base.BuildPayloadFns = base.AllBuilders(o);
  apiv3::CreateCluster body;
  // An error is folded into the returned string, so a case can match it like any JSON fragment.
  if (auto err = base.BuildPayload(body)) return "error: " + err.message();
  std::string json;
  // Encode returns an error value; a false one means the body was written to json.
  EXPECT_FALSE(apiv3::Encode(body, json::WriterOptions{}, json));
  return json;
}

// The exact JSON for the base options shows which fields are written even when the options leave
// them unset: the booleans, the empty allowedIpRanges, extensions and pgConfig lists, and storage.
// The pgBouncer, tags, keyId and maintenanceWindow fields are left out.
TEST(Payload, MinimalBodyCarriesTheAlwaysWrittenFields) {
  EXPECT_EQ(build(baseOptions()),
            R"({"pgType":{"pgTypeId":"postgres"},"pgVersion":{"pgVersionId":"16"},"privateNetworking":false,)"
            R"("provider":{"cloudProviderId":"aws"},"allowedIpRanges":[],)"
            R"("clusterArchitecture":{"clusterArchitectureId":"single","nodes":1},"clusterName":"db1",)"
            R"("clusterType":"cluster","cspAuth":false,"extensions":[],"instanceType":{"instanceTypeId":"aws:m5"},)"
            R"("password":"secret-password","pgConfig":[],"readOnlyConnections":false,)"
            R"("region":{"regionId":"us-east-1"},"storage":{"volumePropertiesId":"gp3","volumeTypeId":"gp3"},)"
            R"("superuserAccess":false})");
}

// Each case starts from fresh base options, so changes never leak between cases.
TEST(Payload, Cases) {
  struct Case {
    std::string name;
    std::function<void(ClusterOptions&)> change;
    std::vector<std::string> contains;  // parts of the JSON body, or the one error
    // Fragments that must not appear; empty by default.
    std::vector<std::string> absent = {};
  } cases[] = {
      {"HA upper case, default replicas",
       [](auto& o) { o.ClusterArchitecture = "HA"; },
       {R"("clusterArchitecture":{"clusterArchitectureId":"ha","nodes":3})"}},
      {"ha with one replica",
       [](auto& o) { o.ClusterArchitecture = "ha", o.HaStandbyReplicas = "1"; },
       {R"("nodes":2)"}},
      {"ha with three replicas",
       [](auto& o) { o.ClusterArchitecture = "ha", o.HaStandbyReplicas = "3"; },
       {R"("nodes":0)"}},
      {"ha with padded replicas",
       [](auto& o) { o.ClusterArchitecture = "ha", o.HaStandbyReplicas = "01"; },
       {R"("nodes":0)"}},
      {"Single", [](auto& o) { o.ClusterArchitecture = "Single"; }, {R"("clusterArchitectureId":"single","nodes":1)"}},
      {"vxdm",
       [](auto& o) { o.ClusterArchitecture = "vxdm"; },
       {"error: Invalid value for cluster architecture \"vxdm\", please choose from \"single\"/\"ha\""}},
      {"gp3 ignores preset id", [](auto& o) { o.VolumeProperties = "P1"; }, {R"("volumePropertiesId":"gp3")"}},
      {"preset type sends its properties",
       [](auto& o) { o.VolumeType = "azurepremiumstorage", o.VolumeProperties = "P1"; },
       {R"("storage":{"volumePropertiesId":"P1","volumeTypeId":"azurepremiumstorage"})"}},
      {"preset type refuses a size",
       [](auto& o) { o.VolumeType = "azurepremiumstorage", o.VolumePropertySize = "4Gi"; },
       {"error: Invalid config, the volume type 'azurepremiumstorage' does not support custom volume properties"}},
      {"upper-case configurable type with a size",
       [](auto& o) {
         // The properties id here is P1 rather than GP3, because the preset check matches the type
         // as typed. The size check lowercases the type and so lets the size and IOPS through.
         o.VolumeType = "GP3", o.VolumeProperties = "P1", o.VolumePropertySize = "4Gi", o.VolumePropertyIOPS = "3000";
       },
       {R"("storage":{"iops":"3000","size":"4Gi","volumePropertiesId":"P1","volumeTypeId":"GP3"})"}},
      {"IOPS without size is not sent", [](auto& o) { o.VolumePropertyIOPS = "3000"; }, {}, {"iops"}},
      {"Private without ranges",
       [](auto& o) { o.Networking = "Private"; },
       {R"("privateNetworking":true)", R"("allowedIpRanges":[])"}},
      {"private with an empty allow-list",
       [](auto& o) { o.Networking = "private", o.AllowIpRangeMap.Data = PairList{}; },
       {"error: Invalid config, IP Allowlists is only applicable to public networking"}},
      {"internal networking",
       [](auto& o) { o.Networking = "internal"; },
       {"error: Invalid value for network setting \"internal\", please choose from \"private\" or \"public\""}},
      {"public ranges",
       [](auto& o) {
         // The one-element entry traces to an empty description.
         o.AllowIpRangeMap.Data = PairList{{"10.0.0.0/8", "office"}, {"1.1.1.1/32"}};
       },
       {R"("allowedIpRanges":[{"cidrBlock":"10.0.0.0/8","description":"office"},)"
        R"({"cidrBlock":"1.1.1.1/32","description":""}])"}},
      {"empty range entry",
       [](auto& o) { o.AllowIpRangeMap.Data = PairList{{}}; },
       {"error: CIDR block shouldn't be empty"}},
      {"settings sorted by name",
       [](auto& o) {
         // The settings are given out of order and are expected back sorted by name.
         o.PgConfigMap.Data = {{"work_mem", "4MB"}, {"application_name", "app"}};
       },
       {R"("pgConfig":[{"name":"application_name","value":"app"},{"name":"work_mem","value":"4MB"}])"}},
      {"malformed setting",
       [](auto& o) { o.PgConfigMap.Data = {{"a"}}; },
       {"error: a config item should be a a key-value pair"}},
      {"retention", [](auto& o) { o.BackupRetentionPeriod = "7D"; }, {R"("backupRetentionPeriod":"7D")"}},
      {"bad retention",
       [](auto& o) { o.BackupRetentionPeriod = "0d"; },
       {"error: Invalid backup retention period \"0d\""}},
      {"PgBouncer off with settings",
       [](auto& o) {
         // Read-only settings alone, with PgBouncer left off, already trigger the error.
         o.PgBouncerROSettings.Data = {{"a", "1"}};
       },
       {"error: PgBouncer was not enabled but PgBouncer settings were configured"}},
      {"PgBouncer off", [](auto&) {}, {}, {"pgBouncer"}},
      {"PgBouncer on without settings",
       [](auto& o) { o.PgBouncer = true; },
       {R"("pgBouncer":{"isEnabled":true,"settings":[]})"}},
      {"PgBouncer settings grouped by operation",
       [](auto& o) {
         o.PgBouncer = true;
         // Read-write settings are expected sorted by name, a before b, and all of them ahead of
         // the read-only ones.
         o.PgBouncerRWSettings.Data = {{"b", "1"}, {"a", "2"}};
         o.PgBouncerROSettings.Data = {{"c", "3"}};
       },
       {R"("settings":[{"name":"a","operation":"read-write","value":"2"},)"
        R"({"name":"b","operation":"read-write","value":"1"},{"name":"c","operation":"read-only","value":"3"}])"}},
      {"maintenance window",
       [](auto& o) {
         // The braces fill the switch, the start time and the day; SUNDAY in upper case parses to
         // day 0.
         o.CustomMaintenanceWindow = {true, "02:00", "SUNDAY"};
       },
       {R"("maintenanceWindow":{"isEnabled":true,"startDay":0,"startTime":"02:00"})"}},
      {"maintenance window with empty time",
       [](auto& o) {
         // friday parses to day 5, and the empty start time is sent as it is.
         o.CustomMaintenanceWindow = {true, "", "friday"};
       },
       {R"("maintenanceWindow":{"isEnabled":true,"startDay":5,"startTime":""})"}},
      {"abbreviated day",
       [](auto& o) {
         // Only the full day name is accepted; the abbreviation fails with the day quoted.
         o.CustomMaintenanceWindow = {true, "02:00", "Sun"};
       },
       {"error: invalid start day for custom maintenance window: Sun"}},
      {"disabled window",
       [](auto& o) {
         // The day is not checked when the window is off, so this case expects neither an error
         // nor the field.
         o.CustomMaintenanceWindow = {false, "02:00", "Sun"};
       },
       {},
       {"maintenanceWindow"}},
      {"hosted aws",
       [](auto& o) { o.Provider = "hsky:aws", o.CspSubscriptionIDs = {{"1"}}, o.ServiceAccountIds = {{"s"}}; },
       {R"("peAllowedPrincipalIds":["1"])"},
       {"serviceAccountIds"}},
      {"hosted gcp",
       [](auto& o) { o.Provider = "hsky:gcp", o.CspSubscriptionIDs = {{"1"}}, o.ServiceAccountIds = {{"s"}}; },
       {R"("peAllowedPrincipalIds":["1"])", R"("serviceAccountIds":["s"])"}},
      {"own account",
       [](auto& o) { o.CspSubscriptionIDs = {{"1"}}, o.ServiceAccountIds = {{"s"}}; },
       {},
       {"peAllowedPrincipalIds", "serviceAccountIds"}},
      {"switches on",
       [](auto& o) { o.ReadOnlyConnections = o.IamAuthentication = o.SuperuserAccess = o.Pgvector = o.PostGIS = true; },
       {R"("cspAuth":true)", R"("readOnlyConnections":true)", R"("superuserAccess":true)",
        R"("extensions":[{"enabled":true,"extensionId":"pgvector"},{"enabled":true,"extensionId":"postgis"}])"}},
      {"encryption key", [](auto& o) { o.TdeKey = "k1"; }, {R"("keyId":"k1")"}},
      {"tags",
       [](auto& o) {
         // An empty colour is still sent as an empty string.
         o.Tags = {{"prod", "red"}, {"x", ""}};
       },
       {R"("tags":[{"color":"red","tagName":"prod"},{"color":"","tagName":"x"}])"}},
      {"no tags", [](auto&) {}, {}, {"tags", "keyId"}},
  };
  for (const auto& c : cases) {
    auto o = baseOptions();
    c.change(o);
    std::string got = build(o);
    // Each expected part is searched for anywhere in the output, and on failure the case name and
    // the whole output are printed.
    for (const auto& part : c.contains) EXPECT_NE(got.find(part), std::string::npos) << c.name << "\n" << got;
    for (const auto& part : c.absent) EXPECT_EQ(got.find(part), std::string::npos) << c.name << "\n" << got;
    // When a case expects no parts, or its first part is not an error text, the output must not
    // start with "error: ". Cases that only list absent parts, such as "own account", therefore
    // also prove the chain succeeded.
    if (c.contains.empty() || c.contains[0].rfind("error: ", 0) != 0) {
      EXPECT_EQ(got.rfind("error: ", 0), std::string::npos) << c.name << "\n" << got;
    }
  }
}

// Builders copy the options when they are made, so renaming the cluster afterwards must not reach
// the body.
TEST(Payload, BuilderKeepsItsOwnCopy) {
  auto o = baseOptions();
  BaseClusterOption base;
  auto fill = base.FillClusterCommonDetails(o);
  o.ClusterName = "changed";
  apiv3::CreateCluster body;
  ASSERT_FALSE(fill(body));
  EXPECT_EQ(body.ClusterName, "db1");
}

TEST(Payload, FirstErrorStopsTheChain) {
  auto o = baseOptions();
  // An unknown architecture fails the second builder in the chain.
  o.ClusterArchitecture = "vxdm";
  BaseClusterOption base;
  base.BuildPayloadFns = base.AllBuilders(o);
  apiv3::CreateCluster body;
  // A truthy error means BuildPayload failed.
  EXPECT_TRUE(base.BuildPayload(body));
  EXPECT_EQ(body.ClusterName, "db1");  // earlier builders' work stays
  EXPECT_FALSE(body.Storage);          // later builders did not run
}

}  // namespace
}  // namespace skyherd::cmd::cluster::common
