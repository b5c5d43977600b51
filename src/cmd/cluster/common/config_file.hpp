#pragma once
// Reading a command's YAML configuration file into ClusterOptions.
//
// The single-cluster configuration files (cluster create, analytics create, faraway-replica
// create) use the JSON names of ClusterOptions as keys, matched without regard to letter case; a
// number or boolean written for a text key is taken as its text. Each command names the keys it
// reads and the rules its file must meet (rules of the file's top-level keys only):
//
//   constexpr std::string_view kKeys[] = {"clusterName", "password", ...};
//   constexpr validation::FieldRules kRules[] = {{"clusterName", "required"}, {"password", "gte=12"}};
//   if (auto err = ReadConfigFile(path, kKeys, kRules, opts)) return err;
//
// Keys the command does not name are ignored. What the file gives replaces the value in `opts`;
// what it leaves empty keeps the value `opts` holds (a preset cluster type stays unless the file
// gives one).
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/runtime_codec.hpp"
#include "cmd/cluster/common/options.hpp"
#include "pkg/validation/validation.hpp"
#include "platform/value/value.hpp"

namespace skyherd::cmd::cluster::common {

// Everything a single-cluster configuration file may hold. The settings and the address ranges
// keep their JSON form until they are read by PGConfigMap and AllowIpRangeMap.
struct ClusterFile {
  std::string SourceClusterId;
  std::string ClusterArchitecture;
  std::string HaStandbyReplicas;
  std::string Provider;
  std::optional<std::vector<std::string>> CspSubscriptionIDs;
  std::optional<std::vector<std::string>> ServiceAccountIds;
  std::string ClusterName;
  std::string Password;
  std::vector<Tag> Tags;
  bool IamAuthentication = false;
  std::string PostgresType;
  std::string PostgresVersion;
  std::string Region;
  std::string InstanceType;
  std::string VolumeType;
  std::string VolumeProperties;
  std::optional<std::string> VolumePropertySize;
  std::optional<std::string> VolumePropertyIOPS;
  std::string Networking;
  value::Value AllowIpRangeMap;
  bool ReadOnlyConnections = false;
  value::Value PgConfigMap;
  std::string BackupRetentionPeriod;
  common::CustomMaintenanceWindow CustomMaintenanceWindow;
  bool SuperuserAccess = false;
  bool Pgvector = false;
  bool PostGIS = false;
  bool PgBouncer = false;
  value::Value PgBouncerRWSettings;
  value::Value PgBouncerROSettings;
  std::string ClusterType;
  std::string TdeKey;
};

const apiv3::RecordInfo& RecordOf(const ClusterFile*);
const apiv3::RecordInfo& RecordOf(const Tag*);
const apiv3::RecordInfo& RecordOf(const CustomMaintenanceWindow*);

// Reads the file at `path` ("File %q does not exist" when there is none; the reader's error when
// it does not decode), checks `rules` ("validation error: ..." naming each failing key) and
// copies the values of `keys` that the file gives into `opts`.
errors::Error ReadConfigFile(const std::string& path, std::span<const std::string_view> keys,
                             std::span<const validation::FieldRules> rules, ClusterOptions& opts);

}  // namespace skyherd::cmd::cluster::common
