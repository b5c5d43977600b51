/*
 * Tests the cluster step functions through a gtest fixture that scripts answers with feed, stubs
 * API responses with on, and checks the prompt text captured in out. StepsTest wires a
 * ClusterDetails state to the fixture's context, client and flag set, and seedSource installs a
 * source cluster decoded from JSON. Derived fixtures preload instance types, volume types and
 * property sets. Cases cover label-count errors, provider and flag gates, ordering of offered
 * lists, validation retries and the values left in the options record.
 */
#include "cmd/cluster/common/steps.hpp"

#include "apiv3/cloud_providers_api.hpp"
#include "support/command_fixture.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

// The project id comes from the project named in SetUp, and the provider and region match the
// defaults set there.
const std::string kProv = "/projects/prj_1/cloud-providers/aws";
const std::string kRegions = kProv + "/regions";
const std::string kRegion = kRegions + "/us-east-1";

class StepsTest : public skyherd::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // Prompts are shown only in interactive mode; one test turns it off to check that nothing is
    // asked.
    setInteractive(true);
    ctx->SetProjects({{"prj_1", "p1"}});
    ctx->SetProjectName("p1");
    state.Ctx = ctx.get();
    state.Client = client;
    state.CloudProviders = client->CloudProvidersApi;
    state.Flags = &flags;
    o().Provider = "aws";
    o().Region = "us-east-1";
  }
  ClusterOptions& o() { return state.GetClusterOptions(); }
  // ASSERT_FALSE fails the test when the JSON does not decode into a ClusterDetail.
  void seedSource(const std::string& json) {
    auto s = std::make_shared<apiv3::ClusterDetail>();
    ASSERT_FALSE(apiv3::Decode(json, *s));
    state.SetSourceClusterPtr(s);
  }
  // Calls a step directly with the state, so tests can pass any labels and override block.
  errors::Error run(promptFunc f, std::vector<std::string> labels = {}, const OverideParams* over = nullptr) {
    return f(state, labels, over);
  }
  ClusterDetails state;
  cli::FlagSet flags;
};

TEST_F(StepsTest, RunnerStopsAtTheFirstError) {
  feed("Yes\n");
  int third = 0;
  // The first step consumes the single "Yes"; the second gets one label where PromptProviderInfo
  // needs two, so the batch stops before the third step, whose counter stays zero.
  auto err = BatchCustom(state, nullptr,
                         {{{}, PromptPgvectorCreate},
                          {{"only one"}, PromptProviderInfo},
                          {{}, [&](ClusterServ&, const std::vector<std::string>&, const OverideParams*) {
                             ++third;
                             return errors::Error{};
                           }}});
  EXPECT_EQ(err.message(), "wrong number of labels in prompt provider");
  EXPECT_TRUE(o().Pgvector);
  EXPECT_EQ(third, 0);
}

TEST_F(StepsTest, YesNoGates) {
  struct Case {
    std::string provider;
    promptFunc step;
    bool asks;
  } cases[] = {
      {"aws", PromptIAMInfoCreate, true},
      {"hsky:aws", PromptIAMInfoCreate, false},
      {"AWS", PromptSuperuserAccessCreate, true},
      {"hsky:aws", PromptSuperuserAccessCreate, false},
  };
  // Any output counts as asking: "aws" asks for IAM and "hsky:aws" does not; "AWS" asks for
  // superuser access because the provider is lowercased.
  for (const auto& c : cases) {
    out.str("");
    feed("Yes\n");
    o().Provider = c.provider;
    ASSERT_FALSE(run(c.step));
    EXPECT_EQ(!out.str().empty(), c.asks) << c.provider;
  }
}

TEST_F(StepsTest, ProviderInfoOffersActiveRegionsAndSortedTypes) {
  // Only us-east-1 is ACTIVE, so it is the single region offered and answer 1 selects it.
  on("GET", kRegions, R"({"data": [{"regionId": "eu", "regionName": "EU", "status": "INACTIVE"},
                                {"regionId": "us-east-1", "regionName": "US East", "status": "ACTIVE"}]})");
  on("GET", kRegion + "/instance-types", R"({"data": [
      {"instanceTypeId": "big", "instanceTypeName": "big", "cpu": 4, "ram": 16, "familyName": "m"},
      {"instanceTypeId": "small", "instanceTypeName": "small", "cpu": 2, "ram": 8, "familyName": "t"}]})");
  o().Region = "";
  // Answer 2 picks "big", which is listed second after "small" in the printed menu.
  feed("1\n2\n");
  ASSERT_FALSE(run(PromptProviderInfo, {"Faraway Replica Region", "Instance type"}));
  EXPECT_EQ(o().Region, "us-east-1");
  EXPECT_EQ(o().InstanceType, "big");
  ASSERT_TRUE(state.GetInstanceTypePtr());
  EXPECT_EQ(state.GetInstanceTypePtr()->FamilyName, "m");
  EXPECT_EQ(out.str(),
            "Faraway Replica Region:\n  1) US East\n> \n"
            "Instance type:\n  1) small(2vCPU, 8GB RAM)\n  2) big(4vCPU, 16GB RAM)\n> \n");

  // With no ACTIVE region left, the step fails instead of showing an empty menu.
  on("GET", kRegions, R"({"data": [{"regionId": "eu", "regionName": "EU", "status": "INACTIVE"}]})");
  EXPECT_EQ(run(PromptProviderInfo, {"a", "b"}).message(), "there is no ACTIVE region");
}

class VolumeInfoTest : public StepsTest {
 protected:
  void SetUp() override {
    StepsTest::SetUp();
    // A cached m5 instance type means the volume steps need no instance type lookup.
    state.SetInstanceTypePtr(std::make_shared<apiv3::CloudProviderRegionInstanceType>(
        apiv3::CloudProviderRegionInstanceType{.FamilyName = "m5"}));
    // The "none" type supports no family and is filtered out; optional() lets a case leave a stub
    // unused.
    on("GET", kRegion + "/volume-types", R"({"data": [
        {"volumeTypeId": "gp3", "volumeTypeName": "GP3", "supportedInstanceFamilyNames": ["m5"]},
        {"volumeTypeId": "pd-ssd", "volumeTypeName": "PD", "supportedInstanceFamilyNames": ["m5"]},
        {"volumeTypeId": "none", "volumeTypeName": "None", "supportedInstanceFamilyNames": []},
        {"volumeTypeId": "azurepremiumstorage", "volumeTypeName": "Premium", "supportedInstanceFamilyNames": ["m5"]}]})")
        .optional();
    const std::string props = R"J({"data": [{"volumePropertiesId": "P1", "volumePropertiesName": "P1 (4Gi)",
        "minDiskSize": "1Gi", "maxDiskSize": "16Ti", "minIops": "100", "maxIops": "200", "defaultIops": "150"}]})J";
    for (const char* t : {"gp3", "pd-ssd", "azurepremiumstorage"})
      on("GET", kRegion + "/volume-types/" + t + "/volume-properties", props).optional();
  }
};

TEST_F(VolumeInfoTest, ConfigurableTypeAsksSizeThenBoundedIops) {
  // Volume type 1 is gp3 and size is 4Gi; IOPS 99 is below 100, "x" is not a number, 201 is above
  // 200, and 200 is accepted.
  feed("1\n4Gi\n99\nx\n201\n200\n");
  ASSERT_FALSE(run(PromptVolumeInfo));
  EXPECT_EQ(o().VolumeType, "gp3");
  EXPECT_EQ(o().VolumePropertySize, "4Gi");
  EXPECT_EQ(o().VolumePropertyIOPS, "200");
  const std::string s = out.str();
  EXPECT_NE(s.find("Volume type:\n  1) GP3\n  2) PD\n  3) Premium\n> \n"), std::string::npos) << s;
  EXPECT_NE(s.find("Volume size (range: 1Gi - 16Ti): \n"), std::string::npos) << s;
  EXPECT_NE(s.find("Invalid input: the value of IOPS should be between 100 and 200"), std::string::npos) << s;
  EXPECT_NE(s.find("Invalid input: \"x\" is not a whole number"), std::string::npos) << s;
}

TEST_F(VolumeInfoTest, IopsDefaultsAndOtherTypes) {
  // An empty IOPS answer takes the property set's default of 150.
  feed("1\n4Gi\n\n");
  ASSERT_FALSE(run(PromptVolumeInfo));
  EXPECT_EQ(o().VolumePropertyIOPS, "150");

  o().VolumePropertyIOPS.reset();
  // pd-ssd asks for size only, so the IOPS field stays unset after the reset.
  feed("2\n8Gi\n");
  ASSERT_FALSE(run(PromptVolumeInfo));
  EXPECT_EQ(o().VolumeType, "pd-ssd");
  EXPECT_EQ(o().VolumePropertySize, "8Gi");
  EXPECT_FALSE(o().VolumePropertyIOPS);

  // The third type is offered as a preset choice, and answer 1 selects property set P1.
  feed("3\n1\n");
  ASSERT_FALSE(run(PromptVolumeInfo));
  EXPECT_EQ(o().VolumeType, "azurepremiumstorage");
  EXPECT_EQ(o().VolumeProperties, "P1");
}

TEST_F(StepsTest, NetworkingInfo) {
  // Public, then Yes to custom ranges; the /40 block is rejected and re-asked, and the blank line
  // ends the list.
  feed("Public\nYes\n10.0.0.0/8=office\n10.0.0.0/40\n10.1.0.0/16\n\n");
  ASSERT_FALSE(run(PromptNetworkingInfo));
  EXPECT_EQ(o().Networking, "Public");
  ASSERT_TRUE(o().AllowIpRangeMap.Data);
  EXPECT_EQ(*o().AllowIpRangeMap.Data, (PairList{{"10.0.0.0/8", "office"}, {"10.1.0.0/16", ""}}));
  EXPECT_NE(out.str().find("Invalid input: Invalid CIDR Block: 10.0.0.0/40"), std::string::npos);

  o().AllowIpRangeMap.Data.reset();
  out.str("");
  // Private networking asks for no ranges, so the map stays empty and no allow-list text is
  // printed.
  feed("Private\n");
  ASSERT_FALSE(run(PromptNetworkingInfo));
  EXPECT_EQ(o().Networking, "Private");
  EXPECT_FALSE(o().AllowIpRangeMap.Data);
  EXPECT_EQ(out.str().find("By default"), std::string::npos);
}

TEST_F(StepsTest, SubscriptionAndServiceAccountIds) {
  const std::string hosted = "/projects/prj_1/cloud-providers/hsky:gcp/regions/us-east-1";
  o().Provider = "hsky:gcp";
  o().Networking = "Public";
  // The service lists one principal id, so it is stored without a question; the empty service
  // account list makes the step ask, and "a", "b" and a blank line give two ids.
  on("GET", hosted + "/pe-allowed-principal-ids", R"({"data": ["p1"]})");
  on("GET", hosted + "/service-account-ids", R"({"data": []})");
  feed("a\nb\n\n");
  ASSERT_FALSE(run(PromptCSPSubscriptionID));
  ASSERT_FALSE(run(PromptServiceAccountIds));
  EXPECT_EQ(o().CspSubscriptionIDs, (std::vector<std::string>{"p1"}));
  EXPECT_EQ(o().ServiceAccountIds, (std::vector<std::string>{"a", "b"}));

  on("GET", hosted + "/pe-allowed-principal-ids", R"({"data": []})");
  // The typed comma-separated answer is split into two ids, and a lone blank line leaves no
  // service account ids.
  feed("my-project-1, my-project-2\n\n");
  ASSERT_FALSE(run(PromptCSPSubscriptionID));
  ASSERT_FALSE(run(PromptServiceAccountIds));
  EXPECT_EQ(o().CspSubscriptionIDs, (std::vector<std::string>{"my-project-1", "my-project-2"}));
  EXPECT_EQ(o().ServiceAccountIds, std::vector<std::string>{});

  // A blank subscription answer is stored as a single empty id.
  feed("\n");
  ASSERT_FALSE(run(PromptCSPSubscriptionID));
  EXPECT_EQ(o().CspSubscriptionIDs, (std::vector<std::string>{""}));
}

TEST_F(StepsTest, SettingsSteps) {
  // Create merges parsed settings after the existing entry instead of replacing the map.
  o().PgConfigMap.Data = {{"x", "0"}};
  feed("a=1 & b=2\n");
  ASSERT_FALSE(run(PromptPGConfigCreate));
  EXPECT_EQ(o().PgConfigMap.Data, (PairList{{"x", "0"}, {"a", "1"}, {"b", "2"}}));

  OverideParams rw{.PgBouncerSettingsOperation = "read-write"}, ro{.PgBouncerSettingsOperation = "read-only"};
  out.str("");
  // PgBouncer is off, so no question is shown and no input is consumed.
  ASSERT_FALSE(run(PromptPgBouncerSettingsCreate, {"RW"}, &rw));  // PgBouncer off: nothing asked
  EXPECT_EQ(out.str(), "");
  o().PgBouncer = true;
  // The two lines answer the two read-write runs; the read-only run between them asks nothing.
  feed("max_client_conn=100\nc=1\n");
  ASSERT_FALSE(run(PromptPgBouncerSettingsCreate, {"RW"}, &rw));
  ASSERT_FALSE(run(PromptPgBouncerSettingsCreate, {"RO"}, &ro));  // read-only workloads off
  ASSERT_FALSE(run(PromptPgBouncerSettingsCreate, {"RW"}, &rw));  // a second answer replaces
  // The second read-write answer replaces the first map.
  EXPECT_EQ(o().PgBouncerRWSettings.Data, (PairList{{"c", "1"}}));
  EXPECT_TRUE(o().PgBouncerROSettings.Data.empty());

  // Create keeps the case of the retention period, while restore lowercases it.
  feed("7D\n");
  ASSERT_FALSE(run(PromptBackupRetentionPeriodCreate));
  EXPECT_EQ(o().BackupRetentionPeriod, "7D");
}

TEST_F(StepsTest, MaintenanceWindow) {
  feed("No\n");
  ASSERT_FALSE(run(PromptCustomMaintenanceWindow));
  EXPECT_FALSE(o().CustomMaintenanceWindow.IsEnabled);

  // The start time 24:00 is rejected and re-asked, and 22:00 is stored.
  feed("Yes\nFriday\n24:00\n22:00\n");
  ASSERT_FALSE(run(PromptCustomMaintenanceWindow));
  EXPECT_TRUE(o().CustomMaintenanceWindow.IsEnabled);
  EXPECT_EQ(o().CustomMaintenanceWindow.StartDay, "Friday");
  EXPECT_EQ(o().CustomMaintenanceWindow.StartTime, "22:00");

  // Restore: window and day given by flags, the preset time offered as default.
  flags.BoolVar(nullptr, "maintenance-window", "", false, "");
  flags.StringVar(nullptr, "maintenance-window-start-day", "", "", "");
  ASSERT_FALSE(flags.Set("maintenance-window", "true"));
  ASSERT_FALSE(flags.Set("maintenance-window-start-day", "monday"));
  // With both flags given, only the start time is asked, with the preset time shown as the
  // default.
  o().CustomMaintenanceWindow = {true, "03:00", "monday"};
  out.str("");
  feed("\n");
  ASSERT_FALSE(run(PromptCustomMaintenanceWindow));
  EXPECT_EQ(o().CustomMaintenanceWindow.StartTime, "03:00");
  EXPECT_EQ(out.str(), "Maintenance Start Time: (03:00) \n");
}

TEST_F(StepsTest, InteractiveModeOffAsksNothingButStoresListedIds) {
  setInteractive(false);
  const std::string hosted = "/projects/prj_1/cloud-providers/hsky:aws/regions/us-east-1";
  o().Provider = "hsky:aws";
  on("GET", hosted + "/pe-allowed-principal-ids", R"({"data": ["p1"]})");
  // Listed ids are still stored with prompts off, while networking is left unset and nothing is
  // printed.
  ASSERT_FALSE(run(PromptCSPSubscriptionID));
  ASSERT_FALSE(run(PromptNetworkingInfo));
  EXPECT_EQ(o().CspSubscriptionIDs, (std::vector<std::string>{"p1"}));
  EXPECT_EQ(o().Networking, "");
  EXPECT_EQ(out.str(), "");
}

TEST_F(StepsTest, TdeKeyCreate) {
  const std::string keys = "/projects/prj_1/encryption-keys?cloudProviderId=aws&regionId=us-east-1";
  struct Case {
    std::string type, version, input;
    std::string error;
    bool asked;
  } cases[] = {
      {"ozyr", "15", "", "", false},
      {"postgres", "16", "", "", false},
      {"ozyr", "16.1", "", "\"16.1\" is not a whole number", false},
      {"ozyr", "16", "No\n", "", true},
  };
  for (const auto& c : cases) {
    out.str("");
    feed(c.input);
    o().PostgresType = c.type;
    o().PostgresVersion = c.version;
    EXPECT_EQ(run(PromptTDEKeyCreate).message(), c.error) << c.type << c.version;
    EXPECT_EQ(!out.str().empty(), c.asked) << c.type << c.version;
  }
  // The Azure check runs before the version is parsed, so the bad version "x" causes no error.
  o().Provider = "hsky:azure";
  o().PostgresVersion = "x";
  EXPECT_FALSE(run(PromptTDEKeyCreate));

  o().Provider = "aws";
  o().PostgresVersion = "16";
  on("GET", keys, R"({"data": []})");
  feed("Yes\n");
  EXPECT_EQ(run(PromptTDEKeyCreate).message(), "no TDE keys available for the selected region");

  // k0 has no name and is dropped, so "Key one" is the only option and answer 1 stores k1.
  on("GET", keys, R"({"data": [{"keyId": "k0"}, {"keyId": "k1", "keyName": "Key one"}]})");
  out.str("");
  feed("Yes\n1\n");
  ASSERT_FALSE(run(PromptTDEKeyCreate));
  EXPECT_EQ(o().TdeKey, "k1");
  EXPECT_NE(out.str().find("Select the key to use for Transparent Data Encryption (TDE):\n  1) Key one\n> \n"),
            std::string::npos)
      << out.str();
}

TEST_F(StepsTest, TdeKeyFromSource) {
  o().TdeKey = "source-key";
  seedSource(R"({"provider": {"cloudProviderId": "aws"}, "pgType": {"pgTypeId": "marrowfern"},
                 "pgVersion": {"pgVersionId": "16"}})");
  // The source has no encryption key, so nothing is asked.
  ASSERT_FALSE(run(PromptTDEKeyRestore));  // no key on the source: nothing asked
  EXPECT_EQ(out.str(), "");
  seedSource(R"({"provider": {"cloudProviderId": "aws"}, "pgType": {"pgTypeId": "marrowfern"},
                 "pgVersion": {"pgVersionId": "16"}, "encryptionKey": {"keyId": "source-key"}})");
  feed("No\n");
  // Declining keeps the TdeKey already in the record.
  ASSERT_FALSE(run(PromptTDEKeyRestore));
  EXPECT_EQ(o().TdeKey, "source-key");
  // After Yes, the empty key list is reported by the select prompt itself, not by the step.
  on("GET", "/projects/prj_1/encryption-keys?cloudProviderId=aws&regionId=us-east-1", R"({"data": []})");
  feed("Yes\n");
  EXPECT_EQ(
      run(PromptTDEKeyFAR).message(),
      "there are no options available to select a \"Select the key to use for Transparent Data Encryption (TDE)\"");
}

TEST_F(StepsTest, RestoreRegionPutsSourceFirstThenKeepsActive) {
  // Source region c is swapped with the first entry, giving the order C, B, A.
  seedSource(R"({"provider": {"cloudProviderId": "aws"}, "region": {"regionId": "c"}})");
  on("GET", kRegions, R"({"data": [{"regionId": "a", "regionName": "A", "status": "ACTIVE"},
      {"regionId": "b", "regionName": "B", "status": "ACTIVE"}, {"regionId": "c", "regionName": "C", "status": "ACTIVE"}]})");
  feed("1\n");
  ASSERT_FALSE(run(PromptRegion, {"Region"}));
  EXPECT_EQ(o().Region, "c");
  EXPECT_EQ(out.str(), "Region:\n  1) C\n  2) B\n  3) A\n> \n");

  // c is still swapped to the front, then dropped as not ACTIVE, leaving B then A.
  on("GET", kRegions, R"({"data": [{"regionId": "a", "regionName": "A", "status": "ACTIVE"},
      {"regionId": "b", "regionName": "B", "status": "ACTIVE"}, {"regionId": "c", "regionName": "C", "status": "GONE"}]})");
  out.str("");
  feed("1\n");
  ASSERT_FALSE(run(PromptRegion, {"Region"}));
  EXPECT_EQ(out.str(), "Region:\n  1) B\n  2) A\n> \n");

  EXPECT_EQ(run(PromptRegion, {}).message(), "wrong number of labels in prompt region");
}

TEST_F(StepsTest, RestoreArchitectureAndReplicas) {
  // The source is HA with 2 nodes, so the HA option is listed first and "1 Replica" leads the
  // replica menu.
  seedSource(R"({"clusterArchitecture": {"clusterArchitectureId": "ha", "nodes": 2}})");
  o().ClusterArchitecture = "ha";
  o().ReadOnlyConnections = true;
  // Choosing Single Node resets the node count to 1 and turns off read-only connections.
  feed("Single Node\n");
  ASSERT_FALSE(run(PromptArchitecture, {"Architecture"}));
  EXPECT_EQ(o().ClusterArchitecture, "single");
  EXPECT_EQ(o().ClusterNodes, 1);
  EXPECT_FALSE(o().ReadOnlyConnections);
  EXPECT_NE(out.str().find("  1) Primary/Standby High Availability\n  2) Single Node\n"), std::string::npos);

  out.str("");
  ASSERT_FALSE(run(PromptHaReplicas, {"Replicas", "Read-only"}));  // not "ha": nothing asked
  EXPECT_EQ(out.str(), "");
  o().ClusterArchitecture = "ha";
  // Answer 1 picks "1 Replica", giving 2 nodes, and Yes enables read-only connections.
  feed("1\nYes\n");
  ASSERT_FALSE(run(PromptHaReplicas, {"Replicas", "Read-only"}));
  EXPECT_EQ(o().ClusterNodes, 2);
  EXPECT_TRUE(o().ReadOnlyConnections);
  EXPECT_NE(out.str().find("Replicas:\n  1) 1 Replica\n  2) 2 Replicas\n"), std::string::npos) << out.str();
}

TEST_F(StepsTest, RestoreIpRanges) {
  seedSource(R"({"allowedIpRanges": [{"cidrBlock": "1.1.1.1/32", "description": "src"}]})");
  bool priv = false;
  // The override points at a local flag, so a later case can switch to private networking in
  // place.
  OverideParams over{.PrivateNetworking = &priv};
  EXPECT_EQ(run(PromptIPRanges, {"a", "b"}).message(), "missing private networking");
  // Option 1 copies the source's ranges, whose list is also shown in the option text.
  feed("1\n");
  ASSERT_FALSE(run(PromptIPRanges, {"Allow", "CIDR"}, &over));
  EXPECT_EQ(o().AllowIpRangeMap.Data, (PairList{{"1.1.1.1/32", "src"}}));
  EXPECT_NE(out.str().find("  1) Use source cluster's setting: [1.1.1.1/32=src]\n"), std::string::npos);

  // One answer holds two comma-separated blocks, and the blank line ends the input.
  feed("Yes\n10.0.0.0/8=office,10.1.0.0/16\n\n");
  ASSERT_FALSE(run(PromptIPRanges, {"Allow", "CIDR"}, &over));
  EXPECT_EQ(o().AllowIpRangeMap.Data, (PairList{{"10.0.0.0/8", "office"}, {"10.1.0.0/16", ""}}));

  // "No" clears the map instead of storing an empty list.
  feed("No\n");
  ASSERT_FALSE(run(PromptIPRanges, {"Allow", "CIDR"}, &over));
  EXPECT_FALSE(o().AllowIpRangeMap.Data);

  priv = true;
  out.str("");
  ASSERT_FALSE(run(PromptIPRanges, {"Allow", "CIDR"}, &over));
  EXPECT_EQ(out.str(), "");
}

TEST_F(StepsTest, RestoreTextSteps) {
  seedSource(R"({"clusterName": "src", "pgConfig": [{"name": "a", "value": "1"}, {"name": "b", "value": ""}]})");
  // Blank name takes the source name, blank config takes the source's default "a=1" (b, with an
  // empty value, is left out), "4W" becomes "4w", and a blank restore point stays unset.
  feed("\n\n4W\n\n");
  ASSERT_FALSE(run(PromptNewName, {"Name"}));
  ASSERT_FALSE(run(PromptPGConfig, {"Config"}));
  ASSERT_FALSE(run(PromptBackupRetentionPeriod, {"Retention"}));
  ASSERT_FALSE(run(PromptRestorePoint, {"Point"}));
  EXPECT_EQ(o().ClusterName, "src");
  EXPECT_EQ(o().PgConfigMap.Data, (PairList{{"a", "1"}}));
  EXPECT_EQ(o().BackupRetentionPeriod, "4w");
  EXPECT_FALSE(o().SelectedRestorePointInTime);
  EXPECT_NE(out.str().find("Config: (a=1) \n"), std::string::npos) << out.str();
}

TEST_F(StepsTest, RestoreStepsSkipGivenFlags) {
  // The flag marks the name as given, so the question is skipped and the preset value survives.
  flags.StringVar(nullptr, "new-name", "", "", "");
  ASSERT_FALSE(flags.Set("new-name", "x"));
  o().ClusterName = "x";
  seedSource(R"({"clusterName": "src"})");
  ASSERT_FALSE(run(PromptNewName, {"Name"}));
  EXPECT_EQ(o().ClusterName, "x");
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace skyherd::cmd::cluster::common

namespace skyherd::cmd::cluster::common {
namespace {

class RestoreStorageTest : public StepsTest {
 protected:
  void SetUp() override {
    StepsTest::SetUp();
    // The source has instance type big and storage io2 with 10Gi, which become the offered
    // defaults.
    seedSource(R"({"provider": {"cloudProviderId": "aws"}, "instanceType": {"instanceTypeId": "big"},
                   "storage": {"volumeTypeId": "io2", "volumePropertiesId": "io2", "size": "10Gi"}})");
    // The query string matches the ClusterType set in the override block below.
    on("GET", kRegion + "/instance-types?clusterType=cluster", R"({"data": [
        {"instanceTypeId": "big", "instanceTypeName": "big", "cpu": 4, "ram": 16, "familyName": "m5"},
        {"instanceTypeId": "small", "instanceTypeName": "small", "cpu": 2, "ram": 8, "familyName": "t3"},
        {"instanceTypeId": "mid", "instanceTypeName": "mid", "cpu": 2, "ram": 12, "familyName": "m5"}]})")
        .optional();
    on("GET", kRegion + "/volume-types", R"({"data": [
        {"volumeTypeId": "gp3", "volumeTypeName": "GP3", "supportedInstanceFamilyNames": ["m5", "t3"]},
        {"volumeTypeId": "io2", "volumeTypeName": "IO2", "supportedInstanceFamilyNames": ["m5"]}]})")
        .optional();
    on("GET", kRegion + "/volume-types/io2/volume-properties",
       R"({"data": [{"minDiskSize": "1Gi", "maxDiskSize": "2Ti", "minIops": "100", "maxIops": "64000",
                         "defaultIops": "3000"}]})")
        .optional();
  }
  // RegionID points at the record's region, so a region answered earlier is seen by these steps.
  OverideParams over{.RegionID = &o().Region, .ClusterType = "cluster"};
  const std::vector<std::string> typeLabels{"Region", "Instance type"};
};

TEST_F(RestoreStorageTest, InstanceTypeSourceFirstAfterSorting) {
  // Without an override block the step fails before any request.
  EXPECT_EQ(run(PromptInstanceType, typeLabels).message(), "missing region id");
  feed("1\n");
  ASSERT_FALSE(run(PromptInstanceType, typeLabels, &over));
  EXPECT_EQ(o().InstanceType, "big");
  // Sorted order would be small, mid, big; swapping source "big" to the front gives big, mid,
  // small.
  EXPECT_EQ(out.str(),
            "Instance type:\n  1) big(4vCPU, 16GB RAM)\n  2) mid(2vCPU, 12GB RAM)\n  3) small(2vCPU, 8GB RAM)\n> \n");
}

TEST_F(RestoreStorageTest, VolumeTypeLooksUpTheInstanceFamilyThenAsksProperties) {
  o().InstanceType = "small";
  feed("1\n");
  // No instance type is cached, so "small" is looked up; its family t3 leaves only GP3 in the
  // menu.
  ASSERT_FALSE(run(PromptVolumeType, typeLabels, &over));
  // The question text is labels[1], which here is "Instance type".
  EXPECT_EQ(out.str(), "Instance type:\n  1) GP3\n> \n");  // only types of the t3 family
  EXPECT_EQ(state.GetInstanceTypePtr()->InstanceTypeId, "small");
  EXPECT_EQ(o().VolumeType, "gp3");
  EXPECT_EQ(o().VolumeProperties, "gp3");

  state.SetInstanceTypePtr(nullptr);
  o().InstanceType = "gone";
  // An instance type the service does not list fails the lookup.
  EXPECT_EQ(run(PromptVolumeType, typeLabels, &over).message(), "unable to fetch details for \"gone\" instance type");

  o().VolumeType = "io2";
  out.str("");
  feed("\n\n");
  // Size and IOPS labels carry two placeholders each, filled with the property set's bounds.
  ASSERT_FALSE(run(PromptVolumeProperties, {"Props", "Size %s-%s", "IOPS %s-%s"}, &over));
  EXPECT_EQ(o().VolumePropertySize, "10Gi");
  EXPECT_EQ(o().VolumePropertyIOPS, "3000");
  // The size default comes from the source storage and the IOPS default from the property set.
  EXPECT_EQ(out.str(), "Size 1Gi-2Ti: (10Gi) \nIOPS 100-64000: (3000) \n");
}

TEST_F(StepsTest, RestorePgBouncerSettingsAndHostedIds) {
  seedSource(
      R"({"pgBouncer": {"isEnabled": true, "settings": [{"name": "a", "operation": "read-only", "value": "1"}]}})");
  OverideParams ro{.PgBouncerSettingsOperation = "read-only"};
  o().PgBouncer = true;
  // The read-only operation is skipped while read-only workloads are off.
  ASSERT_FALSE(run(PromptPgBouncerSettingsRestore, {"RO"}, &ro));  // read-only workloads off
  EXPECT_EQ(out.str(), "");
  o().ReadOnlyConnections = true;
  feed("\n");
  ASSERT_FALSE(run(PromptPgBouncerSettingsRestore, {"RO"}, &ro));
  EXPECT_EQ(o().PgBouncerROSettings.Data, (PairList{{"a", "1"}}));  // an empty answer takes the source's
  EXPECT_EQ(out.str(), "RO: (a=1) \n");
  EXPECT_EQ(run(PromptPgBouncerSettingsRestore, {"RO"}, nullptr).message(), "missing PgBouncer settings operation");

  const std::string hosted = "/projects/prj_1/cloud-providers/hsky:gcp/regions/us-east-1";
  // The flag is given, so with no listed ids the preset "f" is kept without asking.
  flags.StringSliceVar(nullptr, "service-account-ids", "", {}, "");
  ASSERT_FALSE(flags.Set("service-account-ids", "f"));
  o().Provider = "hsky:gcp";
  o().ServiceAccountIds = std::vector<std::string>{"f"};
  on("GET", hosted + "/service-account-ids", R"({"data": []})");
  ASSERT_FALSE(run(PromptServiceAccountIdsRestore));
  EXPECT_EQ(o().ServiceAccountIds, (std::vector<std::string>{"f"}));
  // Ids listed by the service replace ids given by flag.
  on("GET", hosted + "/service-account-ids", R"({"data": ["s1"]})");
  ASSERT_FALSE(run(PromptServiceAccountIdsRestore));
  EXPECT_EQ(o().ServiceAccountIds, (std::vector<std::string>{"s1"}));
}

TEST_F(StepsTest, GetInstanceByID) {
  on("GET", kRegion + "/instance-types", R"({"data": [{"instanceTypeId": "a", "cpu": 2}]})");
  apiv3::CloudProviderRegionInstanceType t;
  // The lookup finds "a" by id in the listed instance types.
  ASSERT_FALSE(GetInstanceByID(*client->CloudProvidersApi, ctx->Ctx(), "aws", "us-east-1", nullptr, "a", t));
  EXPECT_EQ(t.Cpu, 2);
  EXPECT_EQ(GetInstanceByID(*client->CloudProvidersApi, ctx->Ctx(), "aws", "us-east-1", nullptr, "b", t).message(),
            "unable to fetch details for \"b\" instance type");
  // A server error is passed through with the HTTP status text.
  on("GET", kRegion + "/instance-types", "{}", 500);
  EXPECT_EQ(GetInstanceByID(*client->CloudProvidersApi, ctx->Ctx(), "aws", "us-east-1", nullptr, "a", t).message(),
            "500 Internal Server Error");
}

TEST_F(StepsTest, RestoreYesNoStepsFollowTheirGatesAndFlags) {
  struct Case {
    std::string provider;  // of the record, and of the source
    promptFunc step;
    std::vector<std::string> labels;
    std::string flag;  // given on the command line when not empty
    std::string answer;
    bool asks;
    std::function<std::string(ClusterOptions&)> value;
    std::string want;
  } cases[] = {
      {"aws",
       PromptIAMInfo,
       {"IAM"},
       "",
       "Yes",
       true,
       [](auto& o) { return o.CspAuth ? std::to_string(*o.CspAuth) : "unset"; },
       "1"},
      {"aws",
       PromptIAMInfo,
       {"IAM"},
       "",
       "No",
       true,
       [](auto& o) { return o.CspAuth ? std::to_string(*o.CspAuth) : "unset"; },
       "0"},
      {"hsky:aws",
       PromptIAMInfo,
       {"IAM"},
       "",
       "",
       false,
       [](auto& o) { return o.CspAuth ? std::to_string(*o.CspAuth) : "unset"; },
       "unset"},
      {"aws",
       PromptIAMInfo,
       {"IAM"},
       "iam-authentication",
       "",
       false,
       [](auto& o) { return o.CspAuth ? std::to_string(*o.CspAuth) : "unset"; },
       "unset"},
      {"AWS",
       PromptSuperuserAccess,
       {},
       "",
       "Yes",
       true,
       [](auto& o) { return std::to_string(o.SuperuserAccess); },
       "1"},
      {"hsky:azure",
       PromptSuperuserAccess,
       {},
       "",
       "",
       false,
       [](auto& o) { return std::to_string(o.SuperuserAccess); },
       "0"},
      {"aws", PromptPgvector, {}, "", "Yes", true, [](auto& o) { return std::to_string(o.Pgvector); }, "1"},
      {"aws", PromptPgvector, {}, "pgvector", "", false, [](auto& o) { return std::to_string(o.Pgvector); }, "0"},
      {"aws", PromptPostGIS, {}, "", "1", true, [](auto& o) { return std::to_string(o.PostGIS); }, "1"},
      {"aws", PromptPostGIS, {}, "postgis", "", false, [](auto& o) { return std::to_string(o.PostGIS); }, "0"},
      {"aws", PromptPgBouncerRestore, {}, "", "Yes", true, [](auto& o) { return std::to_string(o.PgBouncer); }, "1"},
      {"aws", PromptPgBouncerRestore, {}, "", "No", true, [](auto& o) { return std::to_string(o.PgBouncer); }, "0"},
      {"aws",
       PromptPgBouncerRestore,
       {},
       "pgbouncer",
       "",
       false,
       [](auto& o) { return std::to_string(o.PgBouncer); },
       "0"},
  };
  for (const auto& c : cases) {
    std::string label = c.provider + " " + c.answer + " " + c.flag;
    // Each case starts from fresh options, with the same provider on both the record and the
    // source.
    state.Options = std::make_shared<ClusterOptions>();
    o().Provider = c.provider;
    seedSource(R"({"provider": {"cloudProviderId": ")" + c.provider + R"("}})");
    cli::FlagSet given;
    if (!c.flag.empty()) {
      given.BoolVar(nullptr, c.flag, "", false, "");
      // Only the flag's presence matters: it is set to false, yet the question is still skipped
      // and the field keeps its default.
      ASSERT_FALSE(given.Set(c.flag, "false")) << label;
    }
    state.Flags = &given;
    out.str("");
    // Each case feeds one line; "1" answers PostGIS by menu number.
    feed(c.answer + "\n");
    ASSERT_FALSE(run(c.step, c.labels)) << label;
    EXPECT_EQ(!out.str().empty(), c.asks) << label << "\n" << out.str();
    if (c.asks) {
      EXPECT_NE(out.str().find("  1) Yes\n  2) No\n"), std::string::npos) << label;
    }
    EXPECT_EQ(c.value(o()), c.want) << label;
  }
  state.Flags = &flags;
  // The wrong label counts are rejected before anything is asked.
  EXPECT_EQ(run(PromptIAMInfo, {}).message(), "wrong number of labels in prompt IAM info");
  EXPECT_EQ(run(PromptPassword, {"a", "b"}).message(), "wrong number of labels in prompt password");
}

TEST_F(StepsTest, RestorePasswordIsHiddenAndAskedUntilLongEnough) {
  // "short" fails the 12-character minimum and the question is shown again.
  feed("short\nlong-enough-pw\n");
  ASSERT_FALSE(run(PromptPassword, {"Restored cluster password"}));
  EXPECT_EQ(o().Password, "long-enough-pw");
  EXPECT_EQ(out.str(),
            "Restored cluster password: \nX Invalid input: Password must be 12 characters or more\n"
            "Restored cluster password: \n");

  // With the password flag given, nothing is printed and the preset password is kept.
  flags.StringVar(nullptr, "password", "", "", "");
  ASSERT_FALSE(flags.Set("password", "given-on-the-line"));
  o().Password = "given-on-the-line";
  out.str("");
  ASSERT_FALSE(run(PromptPassword, {"Restored cluster password"}));
  EXPECT_EQ(o().Password, "given-on-the-line");
  EXPECT_EQ(out.str(), "");
}

TEST_F(StepsTest, RestoreSubscriptionIdsAreListedOrTyped) {
  const std::string hosted = "/projects/prj_1/cloud-providers/hsky:aws/regions/us-east-1/pe-allowed-principal-ids";
  o().Provider = "aws";
  // A non-hosted provider makes no request to the principal-id path and leaves the ids unset.
  ASSERT_FALSE(run(PromptCSPSubscriptionIDRestore));  // not service-hosted: nothing listed or asked
  EXPECT_EQ(requestsTo(hosted), 0u);
  EXPECT_FALSE(o().CspSubscriptionIDs);

  o().Provider = "hsky:aws";
  on("GET", hosted, R"({"data": ["111122223333"]})");
  ASSERT_FALSE(run(PromptCSPSubscriptionIDRestore));
  EXPECT_EQ(o().CspSubscriptionIDs, (std::vector<std::string>{"111122223333"}));
  EXPECT_EQ(out.str(), "");

  on("GET", hosted, R"({"data": []})");
  // "12" is rejected, and the comma-separated retry yields two ids.
  feed("12\n111122223333, 444455556666\n");
  ASSERT_FALSE(run(PromptCSPSubscriptionIDRestore));
  EXPECT_EQ(o().CspSubscriptionIDs, (std::vector<std::string>{"111122223333", "444455556666"}));
  EXPECT_NE(out.str().find("Cloud Provider Subscription ID: \nX Invalid input: "), std::string::npos) << out.str();

  feed("\n");
  ASSERT_FALSE(run(PromptCSPSubscriptionIDRestore));
  EXPECT_EQ(o().CspSubscriptionIDs, (std::vector<std::string>{""}));

  // A service error makes the step fail, and the status appears in the message.
  on("GET", hosted, R"({"message": "down"})", 503);
  EXPECT_NE(run(PromptCSPSubscriptionIDRestore).message().find("503"), std::string::npos);
}

}  // namespace
}  // namespace skyherd::cmd::cluster::common
