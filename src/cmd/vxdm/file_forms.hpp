#pragma once
// The YAML configuration files of the distributed-cluster commands (create, update, restore and
// add-group) as records: their groups, maintenance windows and the declared rules of their
// top-level keys. The file reader fills them through the JSON names of their visit lists.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "apiv3/runtime_codec.hpp"
#include "cmd/cluster/common/config_file.hpp"
#include "pkg/validation/validation.hpp"
#include "platform/value/value.hpp"

namespace skyherd::cmd::vxdm {

// A weekly maintenance window as a file gives it; every key may be left out. Unlike the window of
// the single-cluster files, a window whose isEnabled is left out is enabled.
struct FileMaintenanceWindow {
  std::optional<bool> IsEnabled;         // isEnabled
  std::optional<std::string> StartTime;  // maintenanceStartTime
  std::optional<std::string> StartDay;   // maintenanceStartDay
};

// A new data group of a create or add-group file.
struct NewDataGroup {
  std::string Region;                                              // region
  std::string InstanceType;                                        // instanceType
  std::string VolumeType;                                          // volumeType
  std::string VolumeProperties;                                    // volumeProperties
  std::optional<std::string> VolumePropertySize;                   // volumePropertySize
  std::optional<std::string> VolumePropertyIOPS;                   // volumePropertyIOPS
  std::string Networking;                                          // networking
  value::Value AllowIpRangeMap;                                    // allowIpRangeMap (null: not given)
  value::Value PgConfigMap;                                        // pgConfigMap (null: not given)
  std::string BackupRetentionPeriod;                               // backupRetentionPeriod
  bool IamAuthentication = false;                                  // iamAuthentication
  std::shared_ptr<FileMaintenanceWindow> CustomMaintenanceWindow;  // customMaintenanceWindow
  std::optional<std::vector<std::string>> ServiceAccountIds;       // serviceAccountIds
  std::optional<std::vector<std::string>> CspSubscriptionIds;      // cspSubscriptionIds
};

// A new witness group of a create or add-group file.
struct NewWitnessGroup {
  std::optional<std::string> Provider;                             // provider
  std::string Region;                                              // region
  std::shared_ptr<FileMaintenanceWindow> CustomMaintenanceWindow;  // customMaintenanceWindow
};

const apiv3::RecordInfo& RecordOf(const FileMaintenanceWindow*);
const apiv3::RecordInfo& RecordOf(const NewDataGroup*);
const apiv3::RecordInfo& RecordOf(const NewWitnessGroup*);

// The create file.
struct optionsCreateVXDM {
  std::string ClusterName;                              // clusterName
  std::string Password;                                 // password
  std::string PostgresType;                             // postgresType
  std::string PostgresVersion;                          // postgresVersion
  std::string Provider;                                 // provider
  double DataNodes = 0;                                 // dataNodes
  std::optional<std::vector<NewDataGroup>> DataGroups;  // dataGroups
  std::vector<NewWitnessGroup> WitnessGroups;           // witnessGroups
  std::optional<cluster::common::Tags> Tags;            // tags
};

// A data group to change; every key but groupId may be left out.
struct ChangedDataGroup {
  std::string GroupId;                                             // groupId
  std::optional<std::string> InstanceType;                         // instanceType
  std::optional<std::string> VolumeType;                           // volumeType
  std::optional<std::string> VolumeProperties;                     // volumeProperties
  std::optional<std::string> VolumePropertySize;                   // volumePropertySize
  std::optional<std::string> VolumePropertyIOPS;                   // volumePropertyIOPS
  std::optional<std::string> Networking;                           // networking
  value::Value AllowIpRangeMap;                                    // allowIpRangeMap
  value::Value PgConfigMap;                                        // pgConfigMap
  std::optional<std::string> BackupRetentionPeriod;                // backupRetentionPeriod
  std::optional<bool> IamAuthentication;                           // iamAuthentication
  std::shared_ptr<FileMaintenanceWindow> CustomMaintenanceWindow;  // customMaintenanceWindow
  std::optional<std::vector<std::string>> ServiceAccountIds;       // serviceAccountIds
  std::optional<std::vector<std::string>> CspSubscriptionIds;      // cspSubscriptionIds
};

// A witness group to change: only its window.
struct ChangedWitnessGroup {
  std::string GroupId;                                             // groupId
  std::shared_ptr<FileMaintenanceWindow> CustomMaintenanceWindow;  // customMaintenanceWindow
};

// The update file.
struct optionsUpdateVXDM {
  std::string ClusterId;                           // clusterId
  std::optional<std::string> ClusterName;          // clusterName
  std::optional<std::string> Password;             // password
  std::optional<double> DataNodes;                 // dataNodes
  std::vector<ChangedDataGroup> DataGroups;        // dataGroups
  std::vector<ChangedWitnessGroup> WitnessGroups;  // witnessGroups
  std::optional<cluster::common::Tags> Tags;       // tags
};

// The data group to restore; every key but sourceGroupId defaults to the source group's value.
struct RestoredDataGroup {
  std::string SourceGroupId;                                       // sourceGroupId
  std::optional<std::string> Region;                               // region
  std::optional<std::string> InstanceType;                         // instanceType
  std::optional<std::string> VolumeType;                           // volumeType
  std::optional<std::string> VolumeProperties;                     // volumeProperties
  std::optional<std::string> VolumePropertySize;                   // volumePropertySize
  std::optional<std::string> VolumePropertyIOPS;                   // volumePropertyIOPS
  value::Value AllowIpRangeMap;                                    // allowIpRangeMap
  value::Value PgConfigMap;                                        // pgConfigMap
  std::optional<std::string> BackupRetentionPeriod;                // backupRetentionPeriod
  std::optional<bool> IamAuthentication;                           // iamAuthentication
  std::optional<std::string> SelectedRestorePointInTime;           // selectedRestorePointInTime
  std::shared_ptr<FileMaintenanceWindow> CustomMaintenanceWindow;  // customMaintenanceWindow
};

// The restore file.
struct optionsRestoreVXDM {
  std::string ClusterId;                                     // clusterId
  std::optional<std::string> ClusterName;                    // clusterName
  std::string Password;                                      // password
  std::optional<double> DataNodes;                           // dataNodes
  std::optional<std::vector<RestoredDataGroup>> DataGroups;  // dataGroups
  std::optional<cluster::common::Tags> Tags;                 // tags
};

// The add-group file.
struct optionsAddVXDM {
  std::string ClusterId;                       // clusterId
  std::string Password;                        // password
  std::vector<NewDataGroup> DataGroups;        // dataGroups
  std::vector<NewWitnessGroup> WitnessGroups;  // witnessGroups
};

const apiv3::RecordInfo& RecordOf(const ChangedDataGroup*);
const apiv3::RecordInfo& RecordOf(const ChangedWitnessGroup*);
const apiv3::RecordInfo& RecordOf(const RestoredDataGroup*);
const apiv3::RecordInfo& RecordOf(const optionsCreateVXDM*);
const apiv3::RecordInfo& RecordOf(const optionsUpdateVXDM*);
const apiv3::RecordInfo& RecordOf(const optionsRestoreVXDM*);
const apiv3::RecordInfo& RecordOf(const optionsAddVXDM*);
std::span<const validation::FieldRules> RulesOf(const optionsCreateVXDM*);
std::span<const validation::FieldRules> RulesOf(const optionsUpdateVXDM*);
std::span<const validation::FieldRules> RulesOf(const optionsRestoreVXDM*);
std::span<const validation::FieldRules> RulesOf(const optionsAddVXDM*);

}  // namespace skyherd::cmd::vxdm
