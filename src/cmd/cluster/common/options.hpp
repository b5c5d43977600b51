#pragma once
// The cluster option model shared by the cluster, analytics, faraway-replica and distributed
// cluster commands.
//
// Namespace: this directory would map to skyherd::common, which is taken by src/cmd/common, so
// the cluster option model lives in skyherd::clustercommon.
//
// How a command uses it:
//   - It owns a ClusterDetails (the command state: option record, source cluster, flags,
//     chosen instance type, services, context and API client) and fills its ClusterOptions
//     from flags, a configuration file, or prompt steps (steps.hpp, run by BatchCustom).
//   - It checks values with the validators of validate.hpp and its command line with the
//     pre-run checks of checks.hpp.
//   - The create commands turn the record into a request body with the builders of
//     payload.hpp; the other commands use the converters below.
//   - Restore and promote seed the record from the source cluster and write the given flags
//     into it with VisitorFunc (defaults.hpp).
//   - Commands acting on one cluster find it with prompt_get_cluster/ClusterFetcher.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/client.hpp"
#include "apiv3/cloud_providers_api.hpp"
#include "apiv3/models.hpp"
#include "pkg/cmdutil/flag.hpp"
#include "pkg/cmdutil/providers.hpp"
#include "platform/cli/flags.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::context {
class Context;
}

namespace skyherd::cmd::cluster::common {

// A name/value (or cidr/description) pair: a list of exactly two texts.
using Pair = std::vector<std::string>;
using PairList = std::vector<Pair>;

// Postgres or PgBouncer settings. The JSON form is an object of settings.
struct PGConfigMap {
  PairList Data;

  bool empty() const { return Data.empty(); }
  // Sorts Data by name and gives one {name, value} per pair.
  std::vector<apiv3::ArrayOfNameValueObjectsInner> ToAPI();
  // Appends one pair per member of a JSON object; values of other kinds than text become text.
  errors::Error UnmarshalJSON(std::string_view json);
};

// Allowed client address ranges: absent means not given; a present list, even empty, is given.
// The JSON form is an array of {"cidr", "description"} objects.
struct AllowIpRangeMap {
  std::optional<PairList> Data;

  std::vector<apiv3::AllowedIpRange> ToAPI() const;
  errors::Error UnmarshalJSON(std::string_view json);
};

struct Tag {
  std::string Name;   // "name"
  std::string Color;  // "color"
};
using Tags = std::vector<Tag>;
// One TagDraft per tag, colour always written.
std::vector<apiv3::TagRequest> ToAPI(const Tags& tags);
// The tags of tag requests (such as the answers of the tag questions), an empty colour where a
// request has none.
Tags TagsFromRequests(const std::vector<apiv3::TagRequest>& requests);

struct CustomMaintenanceWindow {
  bool IsEnabled = false;  // "isEnabled"
  std::string StartTime;   // "maintenanceStartTime", "HH:MM" in UTC
  std::string StartDay;    // "maintenanceStartDay", a weekday name in any case
  bool TurnedOff = false;  // "isEnabled: false" written out: the window is sent disabled
};

// What a user wants of one cluster; the comment names each field's configuration-file key.
struct ClusterOptions {
  std::string ClusterName;                                           // clusterName
  std::optional<std::string> ClusterType;                            // clusterType
  cluster::common::CustomMaintenanceWindow CustomMaintenanceWindow;  // customMaintenanceWindow
  std::string Password;                                              // password
  std::string PostgresType;                                          // postgresType
  std::string PostgresVersion;                                       // postgresVersion
  double ClusterNodes = 0;                                           // ClusterNodes
  std::optional<bool> CspAuth;                                       // CspAuth
  std::optional<std::string> SelectedRestorePointInTime;             // selectedRestorePointInTime
  std::string SourceClusterId;                                       // sourceClusterId
  std::string ClusterArchitecture;                                   // clusterArchitecture
  std::string HaStandbyReplicas;                                     // haStandbyReplicas
  std::string Provider;                                              // provider
  std::string Region;                                                // region
  std::string InstanceType;                                          // instanceType
  std::string VolumeType;                                            // volumeType
  std::string VolumeProperties;                                      // volumeProperties
  std::optional<std::string> VolumeThroughput;                       // volumeThroughput
  std::optional<std::string> VolumePropertySize;                     // volumePropertySize
  std::optional<std::string> VolumePropertyIOPS;                     // volumePropertyIOPS
  bool PrivateNetworking = false;                                    // privateNetworking
  std::string Networking;                                            // networking
  cluster::common::AllowIpRangeMap AllowIpRangeMap;                  // allowIpRangeMap
  PGConfigMap PgConfigMap;                                           // pgConfigMap
  std::string BackupRetentionPeriod;                                 // backupRetentionPeriod
  bool ReadOnlyConnections = false;                                  // readOnlyWorkloads
  std::optional<std::vector<std::string>> ServiceAccountIds;         // serviceAccountIds
  bool IamAuthentication = false;                                    // iamAuthentication
  std::optional<std::vector<std::string>> CspSubscriptionIDs;        // cspSubscriptionIDs
  bool SuperuserAccess = false;                                      // superuserAccess
  bool Pgvector = false;                                             // pgvector
  bool PgBouncer = false;                                            // pgBouncer
  PGConfigMap PgBouncerRWSettings;                                   // pgBouncerRWSettings
  PGConfigMap PgBouncerROSettings;                                   // pgBouncerROSettings
  bool PostGIS = false;                                              // postGIS
  std::string TdeKey;                                                // tdeKey
  cluster::common::Tags Tags;                                        // tags
};

// How prompt steps and validators reach the command state.
class ClusterServ {
 public:
  virtual ~ClusterServ() = default;
  virtual std::shared_ptr<apiv3::APIClient> GetClientPtr() = 0;
  virtual std::shared_ptr<apiv3::CloudProvidersApi> GetCloudProviders() = 0;
  virtual ClusterOptions& GetClusterOptions() = 0;
  virtual context::Context* GetContextPtr() = 0;
  virtual std::shared_ptr<apiv3::EncryptionKeysApi> GetEncryptionKey() = 0;
  virtual cli::FlagSet* GetFlagsPtr() = 0;
  virtual std::shared_ptr<apiv3::CloudProviderRegionInstanceType> GetInstanceTypePtr() = 0;
  virtual std::shared_ptr<apiv3::ClusterDetail> GetSourceClusterPtr() = 0;
  virtual void SetInstanceTypePtr(std::shared_ptr<apiv3::CloudProviderRegionInstanceType> t) = 0;
};

// The command state embedded in the option records of the commands that fill ClusterOptions.
struct ClusterDetails : ClusterServ {
  std::shared_ptr<apiv3::ClusterDetail> SourceCluster;
  cli::FlagSet* Flags = nullptr;  // absent for the create commands
  std::shared_ptr<apiv3::CloudProviderRegionInstanceType> InstanceType;
  std::shared_ptr<apiv3::CloudProvidersApi> CloudProviders;
  std::shared_ptr<apiv3::EncryptionKeysApi> EncryptionKey;
  context::Context* Ctx = nullptr;
  std::shared_ptr<apiv3::APIClient> Client;
  std::shared_ptr<cluster::common::ClusterOptions> Options = std::make_shared<cluster::common::ClusterOptions>();

  std::shared_ptr<apiv3::APIClient> GetClientPtr() override { return Client; }
  std::shared_ptr<apiv3::CloudProvidersApi> GetCloudProviders() override { return CloudProviders; }
  cluster::common::ClusterOptions& GetClusterOptions() override { return *Options; }
  context::Context* GetContextPtr() override { return Ctx; }
  std::shared_ptr<apiv3::EncryptionKeysApi> GetEncryptionKey() override { return EncryptionKey; }
  cli::FlagSet* GetFlagsPtr() override { return Flags; }
  std::shared_ptr<apiv3::CloudProviderRegionInstanceType> GetInstanceTypePtr() override { return InstanceType; }
  std::shared_ptr<apiv3::ClusterDetail> GetSourceClusterPtr() override { return SourceCluster; }
  void SetInstanceTypePtr(std::shared_ptr<apiv3::CloudProviderRegionInstanceType> t) override {
    InstanceType = std::move(t);
  }
  void SetSourceClusterPtr(std::shared_ptr<apiv3::ClusterDetail> c) { SourceCluster = std::move(c); }
};

// Flag values of restore and promote, embedded first in their flag records.
struct FlagsStore {
  std::string Name;
  std::string InstanceTypeId;
  std::string VolumeTypeId;
  std::string VolumePropertiesId;
  std::string VolumePropertySize;
  std::int64_t VolumePropertyIOPS = 0;
  std::string Networking;
  std::string CIDRBlocks;
  std::int64_t HaReplicas = 0;
  std::vector<std::string> Tags;
};

using cmdutil::Flag;

// The names of the flags of the cluster, analytics and faraway-replica commands.
struct flagConsts {
  Flag ID{"id", "i"};
  Flag Provider{"provider", "p"};
  Flag Region{"region", "r"};
  Flag Name{"name", "n"};
  Flag RestorePoint{"restore-point", "R"};
  Flag Password{"password", "W"};
  Flag NewName{"new-name", "N"};
  Flag NewRegion{"new-region", ""};
  Flag ClusterArch{"cluster-architecture", "A"};
  Flag HAReplicas{"ha-replicas", ""};
  Flag InstanceType{"instance-type", ""};
  Flag VolumeType{"volume-type", ""};
  Flag VolumeProperties{"volume-properties", ""};
  Flag VolumeSize{"volume-size", ""};
  Flag VolumeIops{"volume-iops", ""};
  Flag CidrBlocks{"cidr-blocks", ""};
  Flag PgConfig{"pg-config", ""};
  Flag BackupRetentionPeriod{"backup-retention-period", ""};
  Flag ReadOnlyWorkloads{"read-only-workloads", ""};
  Flag IamAuth{"iam-authentication", ""};
  Flag Networking{"networking", ""};
  Flag ClusterConfigFile{"config-file", "F"};
  Flag ClusterConfigFileDeprecate{"", ""};
  Flag Metrics{"metrics", ""};
  Flag Logs{"logs", ""};
  Flag ReadOnly{"read-only", "R"};
  Flag ReadWrite{"read-write", "W"};
  Flag Deleted{"deleted", "d"};
  Flag FromDeleted{"from-deleted", "d"};
  Flag CspSubscriptionIDs{"csp-subscription-ids", ""};
  Flag ServiceAccountIDs{"service-account-ids", ""};
  Flag SuperuserAccess{"superuser-access", ""};
  Flag Pgvector{"pgvector", ""};
  Flag DeploymentType{"deployment-type", ""};
  Flag PgBouncer{"pgbouncer", ""};
  Flag PgBouncerRWSettings{"pgbouncer-rw-settings", ""};
  Flag PgBouncerROSettings{"pgbouncer-ro-settings", ""};
  Flag PostGIS{"postgis", ""};
  Flag CustomMaintenanceWindow{"maintenance-window", ""};
  Flag CustomMaintenanceWindowStartTime{"maintenance-window-start-time", ""};
  Flag CustomMaintenanceWindowStartDay{"maintenance-window-start-day", ""};
  Flag Tags{"tags", ""};
};
inline constexpr flagConsts FlagConsts{};

// Fixed tables (constant data, nothing built at start-up).
inline constexpr std::array<std::string_view, 3> ByoaProviders{"azure", "aws", "gcp"};
using cmdutil::HskyProviders;
inline constexpr std::array<std::string_view, 5> PropertyConfigurableVolumeType{"gp3", "io2", "io2-block-express",
                                                                                "ultradisk", "pd-ssd"};
inline constexpr std::array<std::string_view, 5> PropertyConfigurableVolumeSize = PropertyConfigurableVolumeType;
inline constexpr std::array<std::string_view, 4> PropertyConfigurableVolumeIOPS{"gp3", "io2", "io2-block-express",
                                                                                "ultradisk"};
inline constexpr std::array<std::string_view, 1> propertyPresetVolumeType{"azurepremiumstorage"};
inline constexpr std::array<std::string_view, 2> fungibleClusterArchitectures{"single", "ha"};
inline constexpr std::array<std::string_view, 7> Weekdays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                          "Friday", "Saturday", "Sunday"};

// The text with ASCII letters lower-cased.
std::string Lower(std::string_view text);

// Whether `text` is an element of `table`, compared exactly.
bool In(std::span<const std::string_view> table, std::string_view text);

// Lower-case day name to the API's day number (Sunday 0 .. Saturday 6).
std::optional<double> WeekdaysNumber(std::string_view lowerName);
// API day number to display name; empty for a number outside 0..6.
std::string WeekdaysName(double day);

// The API's day number of a maintenance-window start day: a weekday name written in full, in any
// letter case ("Monday", "FRIDAY"). An empty name gives `whenEmpty` when the caller has a default
// for it; any other name is refused with "invalid start day for custom maintenance window: %s".
errors::Error ParseStartDay(std::string_view name, std::optional<double> whenEmpty, double& day);

// What a provider's name is followed by where providers are offered: " (Skyherd)" for a
// service-hosted provider, " (Your Cloud Account)" for any other, nothing for the entry "All".
std::string ProviderSuffix(std::string_view id);

// The short label of an API phase text; other texts come back unchanged.
std::string FormatPhase(std::string_view phase);

// Converters between user text, option values and wire models.
std::vector<apiv3::AllowedIpRange> ParseCIDRBlocks(std::string_view text);
Tags ParseTags(const std::vector<std::string>& values);
std::string MarshalPgConfig(const apiv3::Nullable<std::vector<apiv3::ArrayOfNameValueObjectsInner>>& list);
std::string MarshalPgBouncerSettings(const std::shared_ptr<apiv3::PgBouncer>& pgBouncer, std::string_view operation);
std::optional<std::vector<apiv3::ArrayOfNameValueObjectsInner>> ParsePGConfig(
    const std::optional<std::map<std::string, std::string>>& config);
PairList BuildPgConfigList(const std::vector<apiv3::ArrayOfNameValueObjectsInner>& list);
PairList BuildCIDRList(const std::vector<apiv3::AllowedIpRange>& list);
// Sorts the pairs by name, then appends {name, operation, value} per pair.
errors::Error AppendConfigMapToPgBouncerSettings(PairList& pairs, std::vector<apiv3::PgBouncerSettings>& settings,
                                                 std::string_view operation);
std::map<std::string, std::string> SortStringMap(const std::map<std::string, std::string>& m);

// The instance type of that id in the region's listing.
errors::Error GetInstanceByID(apiv3::CloudProvidersApi& api, const apiv3::RequestContext& ctx,
                              const std::string& provider, const std::string& region,
                              const apiv3::CloudProvidersApiGetCloudProviderRegionInstanceTypesOpts* opts,
                              std::string_view id, apiv3::CloudProviderRegionInstanceType& out);

// The node count of a restored or promoted cluster (see --ha-replicas).
double parseNodes(std::string_view sourceArch, const cli::FlagSet& flags, double sourceNodes);
// The source cluster's allow-list as one text: "[cidr=desc,...]", "[ ]" when it has none.
std::string getClusterAllowedIPList(ClusterServ& serv);

}  // namespace skyherd::cmd::cluster::common
