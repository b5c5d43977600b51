/*
 * Decodes a YAML file into ClusterFile using the RecordOf field descriptions, checks the caller's
 * rules on it, and then copies the keys the caller named into ClusterOptions through the kCopies
 * table. Plain values are copied by copyGiven only when they are not empty. JSON-shaped values are
 * encoded back to JSON text and handed to the target's UnmarshalJSON. Any value that counts as
 * empty leaves the option as it was.
 */
#include "cmd/cluster/common/config_file.hpp"

#include <algorithm>

#include "pkg/file/record.hpp"
#include "pkg/file/yaml.hpp"
#include "platform/json/writer.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

using file::Field;

// Whether a value of the file counts as not given.
bool isEmpty(const std::string& v) { return v.empty(); }
// A false boolean counts as not given, so a file can only switch a boolean option on. Writing
// false leaves the option's current value.
bool isEmpty(bool v) { return !v; }
template <class T>
bool isEmpty(const std::optional<T>& v) {
  // An optional counts as empty only when it is unset. An engaged optional holding an empty list
  // is still copied.
  return !v;
}
template <class T>
bool isEmpty(const std::vector<T>& v) {
  return v.empty();
}
// An IsEnabled that is present, even when false, makes the window count as given. The window is
// empty only when IsEnabled is unset and both texts are empty.
bool isEmpty(const FileMaintenanceWindow& w) { return !w.IsEnabled && w.StartTime.empty() && w.StartDay.empty(); }

template <class T, class U>
void assign(T& to, const U& from) {
  to = from;
}
void assign(CustomMaintenanceWindow& to, const FileMaintenanceWindow& from) {
  // The enabled member falls back to false when the file leaves it out. The fourth member is true
  // only when the file wrote isEnabled as false. For example, an omitted isEnabled gives false and
  // false, while an explicit false gives false and true.
  to = {from.IsEnabled.value_or(false), from.StartTime, from.StartDay, from.IsEnabled == false};
}

using Copy = errors::Error (*)(const ClusterFile&, ClusterOptions&);

// One copier is instantiated per kCopies entry from a pair of member pointers. It never fails, and
// an empty file value changes nothing.
template <auto From, auto To>
errors::Error copyGiven(const ClusterFile& f, ClusterOptions& o) {
  if (!isEmpty(f.*From)) assign(o.*To, f.*From);
  return {};
}

// Settings and address ranges are read from their JSON form by their own readers.
template <auto From, auto To>
errors::Error readGiven(const ClusterFile& f, ClusterOptions& o) {
  const value::Value& v = f.*From;
  // A null value means the key was not in the file, and the option is left alone.
  if (v.isNull()) return {};
  std::string text;
  // An error from encoding or from the target's parser is returned, and ReadConfigFile stops
  // copying at this key.
  if (auto err = json::encode(v, {}, text)) return err;
  return (o.*To).UnmarshalJSON(text);
}

// Pairs a file key, as it appears in a command's key list, with the function that copies it.
struct KeyCopy {
  std::string_view key;
  Copy copy;
};

// A key is read only if it appears here and in the caller's list, and copies run in this table's
// order. The file key readOnlyWorkloads fills ReadOnlyConnections.
constexpr KeyCopy kCopies[] = {
    {"clusterName", copyGiven<&ClusterFile::ClusterName, &ClusterOptions::ClusterName>},
    {"clusterType", copyGiven<&ClusterFile::ClusterType, &ClusterOptions::ClusterType>},
    {"customMaintenanceWindow",
     copyGiven<&ClusterFile::CustomMaintenanceWindow, &ClusterOptions::CustomMaintenanceWindow>},
    {"password", copyGiven<&ClusterFile::Password, &ClusterOptions::Password>},
    {"postgresType", copyGiven<&ClusterFile::PostgresType, &ClusterOptions::PostgresType>},
    {"postgresVersion", copyGiven<&ClusterFile::PostgresVersion, &ClusterOptions::PostgresVersion>},
    {"sourceClusterId", copyGiven<&ClusterFile::SourceClusterId, &ClusterOptions::SourceClusterId>},
    {"clusterArchitecture", copyGiven<&ClusterFile::ClusterArchitecture, &ClusterOptions::ClusterArchitecture>},
    {"haStandbyReplicas", copyGiven<&ClusterFile::HaStandbyReplicas, &ClusterOptions::HaStandbyReplicas>},
    {"provider", copyGiven<&ClusterFile::Provider, &ClusterOptions::Provider>},
    {"region", copyGiven<&ClusterFile::Region, &ClusterOptions::Region>},
    {"instanceType", copyGiven<&ClusterFile::InstanceType, &ClusterOptions::InstanceType>},
    {"volumeType", copyGiven<&ClusterFile::VolumeType, &ClusterOptions::VolumeType>},
    {"volumeProperties", copyGiven<&ClusterFile::VolumeProperties, &ClusterOptions::VolumeProperties>},
    {"volumePropertySize", copyGiven<&ClusterFile::VolumePropertySize, &ClusterOptions::VolumePropertySize>},
    {"volumePropertyIOPS", copyGiven<&ClusterFile::VolumePropertyIOPS, &ClusterOptions::VolumePropertyIOPS>},
    {"networking", copyGiven<&ClusterFile::Networking, &ClusterOptions::Networking>},
    {"allowIpRangeMap", readGiven<&ClusterFile::AllowIpRangeMap, &ClusterOptions::AllowIpRangeMap>},
    {"pgConfigMap", readGiven<&ClusterFile::PgConfigMap, &ClusterOptions::PgConfigMap>},
    {"backupRetentionPeriod", copyGiven<&ClusterFile::BackupRetentionPeriod, &ClusterOptions::BackupRetentionPeriod>},
    {"readOnlyWorkloads", copyGiven<&ClusterFile::ReadOnlyConnections, &ClusterOptions::ReadOnlyConnections>},
    {"serviceAccountIds", copyGiven<&ClusterFile::ServiceAccountIds, &ClusterOptions::ServiceAccountIds>},
    {"iamAuthentication", copyGiven<&ClusterFile::IamAuthentication, &ClusterOptions::IamAuthentication>},
    {"cspSubscriptionIDs", copyGiven<&ClusterFile::CspSubscriptionIDs, &ClusterOptions::CspSubscriptionIDs>},
    {"superuserAccess", copyGiven<&ClusterFile::SuperuserAccess, &ClusterOptions::SuperuserAccess>},
    {"pgvector", copyGiven<&ClusterFile::Pgvector, &ClusterOptions::Pgvector>},
    {"pgBouncer", copyGiven<&ClusterFile::PgBouncer, &ClusterOptions::PgBouncer>},
    {"pgBouncerRWSettings", readGiven<&ClusterFile::PgBouncerRWSettings, &ClusterOptions::PgBouncerRWSettings>},
    {"pgBouncerROSettings", readGiven<&ClusterFile::PgBouncerROSettings, &ClusterOptions::PgBouncerROSettings>},
    {"postGIS", copyGiven<&ClusterFile::PostGIS, &ClusterOptions::PostGIS>},
    {"tdeKey", copyGiven<&ClusterFile::TdeKey, &ClusterOptions::TdeKey>},
    {"tags", copyGiven<&ClusterFile::Tags, &ClusterOptions::Tags>},
};

}  // namespace

// Describes Tag to the record codec. Each Field pairs a member with two names, and the description
// is built once and then shared.
const apiv3::RecordInfo& RecordOf(const Tag*) {
  static const apiv3::FieldInfo fields[] = {
      Field<&Tag::Name>("name", "Name"),
      Field<&Tag::Color>("color", "Color"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("Tag", fields);
  return info;
}

// Describes the maintenance window's members under the file's keys, such as maintenanceStartTime
// for StartTime.
const apiv3::RecordInfo& RecordOf(const FileMaintenanceWindow*) {
  static const apiv3::FieldInfo fields[] = {
      Field<&FileMaintenanceWindow::IsEnabled>("isEnabled", "IsEnabled"),
      Field<&FileMaintenanceWindow::StartTime>("maintenanceStartTime", "StartTime"),
      Field<&FileMaintenanceWindow::StartDay>("maintenanceStartDay", "StartDay"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("CustomMaintenanceWindow", fields);
  return info;
}

// These keys are the ones the decoder can fill and the ones the validation rules can name. A
// kCopies key missing from this list would never carry a value from the file.
const apiv3::RecordInfo& RecordOf(const ClusterFile*) {
  static const apiv3::FieldInfo fields[] = {
      Field<&ClusterFile::SourceClusterId>("sourceClusterId", "SourceClusterId"),
      Field<&ClusterFile::ClusterArchitecture>("clusterArchitecture", "ClusterArchitecture"),
      Field<&ClusterFile::HaStandbyReplicas>("haStandbyReplicas", "HaStandbyReplicas"),
      Field<&ClusterFile::Provider>("provider", "Provider"),
      Field<&ClusterFile::CspSubscriptionIDs>("cspSubscriptionIDs", "CspSubscriptionIDs"),
      Field<&ClusterFile::ServiceAccountIds>("serviceAccountIds", "ServiceAccountIds"),
      Field<&ClusterFile::ClusterName>("clusterName", "ClusterName"),
      Field<&ClusterFile::Password>("password", "Password"),
      Field<&ClusterFile::Tags>("tags", "Tags"),
      Field<&ClusterFile::IamAuthentication>("iamAuthentication", "IamAuthentication"),
      Field<&ClusterFile::PostgresType>("postgresType", "PostgresType"),
      Field<&ClusterFile::PostgresVersion>("postgresVersion", "PostgresVersion"),
      Field<&ClusterFile::Region>("region", "Region"),
      Field<&ClusterFile::InstanceType>("instanceType", "InstanceType"),
      Field<&ClusterFile::VolumeType>("volumeType", "VolumeType"),
      Field<&ClusterFile::VolumeProperties>("volumeProperties", "VolumeProperties"),
      Field<&ClusterFile::VolumePropertySize>("volumePropertySize", "VolumePropertySize"),
      Field<&ClusterFile::VolumePropertyIOPS>("volumePropertyIOPS", "VolumePropertyIOPS"),
      Field<&ClusterFile::Networking>("networking", "Networking"),
      Field<&ClusterFile::AllowIpRangeMap>("allowIpRangeMap", "AllowIpRangeMap"),
      Field<&ClusterFile::ReadOnlyConnections>("readOnlyWorkloads", "ReadOnlyConnections"),
      Field<&ClusterFile::PgConfigMap>("pgConfigMap", "PgConfigMap"),
      Field<&ClusterFile::BackupRetentionPeriod>("backupRetentionPeriod", "BackupRetentionPeriod"),
      Field<&ClusterFile::CustomMaintenanceWindow>("customMaintenanceWindow", "CustomMaintenanceWindow"),
      Field<&ClusterFile::SuperuserAccess>("superuserAccess", "SuperuserAccess"),
      Field<&ClusterFile::Pgvector>("pgvector", "Pgvector"),
      Field<&ClusterFile::PostGIS>("postGIS", "PostGIS"),
      Field<&ClusterFile::PgBouncer>("pgBouncer", "PgBouncer"),
      Field<&ClusterFile::PgBouncerRWSettings>("pgBouncerRWSettings", "PgBouncerRWSettings"),
      Field<&ClusterFile::PgBouncerROSettings>("pgBouncerROSettings", "PgBouncerROSettings"),
      Field<&ClusterFile::ClusterType>("clusterType", "ClusterType"),
      Field<&ClusterFile::TdeKey>("tdeKey", "TdeKey"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("ClusterFile", fields);
  return info;
}

// Decoding fails before any check runs, and a failed check copies nothing into opts. A copy error
// returns at once, leaving the values copied before it in opts.
errors::Error ReadConfigFile(const std::string& path, std::span<const std::string_view> keys,
                             std::span<const validation::FieldRules> rules, ClusterOptions& opts) {
  ClusterFile f;
  if (auto err = file::UnmarshalYAMLFromFile(path, f)) return err;
  if (auto err = validation::ValidateRecord(RecordOf(&f), rules, &f)) return err;
  // The caller's list is searched for every table entry, so a key listed twice is still copied
  // only once.
  for (const auto& c : kCopies)
    if (std::find(keys.begin(), keys.end(), c.key) != keys.end())
      if (auto err = c.copy(f, opts)) return err;
  return {};
}

}  // namespace skyherd::cmd::cluster::common
