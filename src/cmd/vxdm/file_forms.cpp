#include "cmd/vxdm/file_forms.hpp"

#include <iterator>

#include "pkg/file/record.hpp"

namespace skyherd::cmd::vxdm {

const apiv3::RecordInfo& RecordOf(const FileMaintenanceWindow*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&FileMaintenanceWindow::IsEnabled>("isEnabled", "IsEnabled"),
      file::Field<&FileMaintenanceWindow::StartTime>("maintenanceStartTime", "StartTime"),
      file::Field<&FileMaintenanceWindow::StartDay>("maintenanceStartDay", "StartDay"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("CustomMaintenanceWindow", fields);
  return info;
}

const apiv3::RecordInfo& RecordOf(const NewDataGroup*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&NewDataGroup::Region>("region", "Region"),
      file::Field<&NewDataGroup::InstanceType>("instanceType", "InstanceType"),
      file::Field<&NewDataGroup::VolumeType>("volumeType", "VolumeType"),
      file::Field<&NewDataGroup::VolumeProperties>("volumeProperties", "VolumeProperties"),
      file::Field<&NewDataGroup::VolumePropertySize>("volumePropertySize", "VolumePropertySize"),
      file::Field<&NewDataGroup::VolumePropertyIOPS>("volumePropertyIOPS", "VolumePropertyIOPS"),
      file::Field<&NewDataGroup::Networking>("networking", "Networking"),
      file::Field<&NewDataGroup::AllowIpRangeMap>("allowIpRangeMap", "AllowIpRangeMap"),
      file::Field<&NewDataGroup::PgConfigMap>("pgConfigMap", "PgConfigMap"),
      file::Field<&NewDataGroup::BackupRetentionPeriod>("backupRetentionPeriod", "BackupRetentionPeriod"),
      file::Field<&NewDataGroup::IamAuthentication>("iamAuthentication", "IamAuthentication"),
      file::Field<&NewDataGroup::CustomMaintenanceWindow>("customMaintenanceWindow", "CustomMaintenanceWindow"),
      file::Field<&NewDataGroup::ServiceAccountIds>("serviceAccountIds", "ServiceAccountIds"),
      file::Field<&NewDataGroup::CspSubscriptionIds>("cspSubscriptionIds", "CspSubscriptionIds"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("DataGroup", fields);
  return info;
}

const apiv3::RecordInfo& RecordOf(const NewWitnessGroup*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&NewWitnessGroup::Provider>("provider", "Provider"),
      file::Field<&NewWitnessGroup::Region>("region", "Region"),
      file::Field<&NewWitnessGroup::CustomMaintenanceWindow>("customMaintenanceWindow", "CustomMaintenanceWindow"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("WitnessGroup", fields);
  return info;
}

const apiv3::RecordInfo& RecordOf(const optionsCreateVXDM*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&optionsCreateVXDM::ClusterName>("clusterName", "ClusterName"),
      file::Field<&optionsCreateVXDM::Password>("password", "Password"),
      file::Field<&optionsCreateVXDM::PostgresType>("postgresType", "PostgresType"),
      file::Field<&optionsCreateVXDM::PostgresVersion>("postgresVersion", "PostgresVersion"),
      file::Field<&optionsCreateVXDM::Provider>("provider", "Provider"),
      file::Field<&optionsCreateVXDM::DataNodes>("dataNodes", "DataNodes"),
      file::Field<&optionsCreateVXDM::DataGroups>("dataGroups", "DataGroups"),
      file::Field<&optionsCreateVXDM::WitnessGroups>("witnessGroups", "WitnessGroups"),
      file::Field<&optionsCreateVXDM::Tags>("tags", "Tags"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("optionsCreateVXDM", fields);
  return info;
}
constexpr validation::FieldRules kCreateRules[] = {
    {"clusterName", "required"},     {"password", "gte=12"},   {"postgresType", "required"},
    {"postgresVersion", "required"}, {"provider", "required"}, {"dataGroups", "required"},
};
std::span<const validation::FieldRules> RulesOf(const optionsCreateVXDM*) { return kCreateRules; }

const apiv3::RecordInfo& RecordOf(const ChangedDataGroup*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&ChangedDataGroup::GroupId>("groupId", "GroupId"),
      file::Field<&ChangedDataGroup::InstanceType>("instanceType", "InstanceType"),
      file::Field<&ChangedDataGroup::VolumeType>("volumeType", "VolumeType"),
      file::Field<&ChangedDataGroup::VolumeProperties>("volumeProperties", "VolumeProperties"),
      file::Field<&ChangedDataGroup::VolumePropertySize>("volumePropertySize", "VolumePropertySize"),
      file::Field<&ChangedDataGroup::VolumePropertyIOPS>("volumePropertyIOPS", "VolumePropertyIOPS"),
      file::Field<&ChangedDataGroup::Networking>("networking", "Networking"),
      file::Field<&ChangedDataGroup::AllowIpRangeMap>("allowIpRangeMap", "AllowIpRangeMap"),
      file::Field<&ChangedDataGroup::PgConfigMap>("pgConfigMap", "PgConfigMap"),
      file::Field<&ChangedDataGroup::BackupRetentionPeriod>("backupRetentionPeriod", "BackupRetentionPeriod"),
      file::Field<&ChangedDataGroup::IamAuthentication>("iamAuthentication", "IamAuthentication"),
      file::Field<&ChangedDataGroup::CustomMaintenanceWindow>("customMaintenanceWindow", "CustomMaintenanceWindow"),
      file::Field<&ChangedDataGroup::ServiceAccountIds>("serviceAccountIds", "ServiceAccountIds"),
      file::Field<&ChangedDataGroup::CspSubscriptionIds>("cspSubscriptionIds", "CspSubscriptionIds"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("DataGroup", fields);
  return info;
}
const apiv3::RecordInfo& RecordOf(const ChangedWitnessGroup*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&ChangedWitnessGroup::GroupId>("groupId", "GroupId"),
      file::Field<&ChangedWitnessGroup::CustomMaintenanceWindow>("customMaintenanceWindow", "CustomMaintenanceWindow"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("WitnessGroup", fields);
  return info;
}
const apiv3::RecordInfo& RecordOf(const optionsUpdateVXDM*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&optionsUpdateVXDM::ClusterId>("clusterId", "ClusterId"),
      file::Field<&optionsUpdateVXDM::ClusterName>("clusterName", "ClusterName"),
      file::Field<&optionsUpdateVXDM::Password>("password", "Password"),
      file::Field<&optionsUpdateVXDM::DataNodes>("dataNodes", "DataNodes"),
      file::Field<&optionsUpdateVXDM::DataGroups>("dataGroups", "DataGroups"),
      file::Field<&optionsUpdateVXDM::WitnessGroups>("witnessGroups", "WitnessGroups"),
      file::Field<&optionsUpdateVXDM::Tags>("tags", "Tags"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("optionsUpdateVXDM", fields);
  return info;
}
constexpr validation::FieldRules kUpdateRules[] = {{"clusterId", "required"}};
std::span<const validation::FieldRules> RulesOf(const optionsUpdateVXDM*) { return kUpdateRules; }

const apiv3::RecordInfo& RecordOf(const RestoredDataGroup*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&RestoredDataGroup::SourceGroupId>("sourceGroupId", "SourceGroupId"),
      file::Field<&RestoredDataGroup::Region>("region", "Region"),
      file::Field<&RestoredDataGroup::InstanceType>("instanceType", "InstanceType"),
      file::Field<&RestoredDataGroup::VolumeType>("volumeType", "VolumeType"),
      file::Field<&RestoredDataGroup::VolumeProperties>("volumeProperties", "VolumeProperties"),
      file::Field<&RestoredDataGroup::VolumePropertySize>("volumePropertySize", "VolumePropertySize"),
      file::Field<&RestoredDataGroup::VolumePropertyIOPS>("volumePropertyIOPS", "VolumePropertyIOPS"),
      file::Field<&RestoredDataGroup::AllowIpRangeMap>("allowIpRangeMap", "AllowIpRangeMap"),
      file::Field<&RestoredDataGroup::PgConfigMap>("pgConfigMap", "PgConfigMap"),
      file::Field<&RestoredDataGroup::BackupRetentionPeriod>("backupRetentionPeriod", "BackupRetentionPeriod"),
      file::Field<&RestoredDataGroup::IamAuthentication>("iamAuthentication", "IamAuthentication"),
      file::Field<&RestoredDataGroup::SelectedRestorePointInTime>("selectedRestorePointInTime",
                                                                    "SelectedRestorePointInTime"),
      file::Field<&RestoredDataGroup::CustomMaintenanceWindow>("customMaintenanceWindow", "CustomMaintenanceWindow"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("DataGroup", fields);
  return info;
}
const apiv3::RecordInfo& RecordOf(const optionsRestoreVXDM*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&optionsRestoreVXDM::ClusterId>("clusterId", "ClusterId"),
      file::Field<&optionsRestoreVXDM::ClusterName>("clusterName", "ClusterName"),
      file::Field<&optionsRestoreVXDM::Password>("password", "Password"),
      file::Field<&optionsRestoreVXDM::DataNodes>("dataNodes", "DataNodes"),
      file::Field<&optionsRestoreVXDM::DataGroups>("dataGroups", "DataGroups"),
      file::Field<&optionsRestoreVXDM::Tags>("tags", "Tags"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("optionsRestoreVXDM", fields);
  return info;
}
constexpr validation::FieldRules kRestoreRules[] = {
    {"clusterId", "required"}, {"password", "gte=12,required"}, {"dataGroups", "required"}};
std::span<const validation::FieldRules> RulesOf(const optionsRestoreVXDM*) { return kRestoreRules; }

const apiv3::RecordInfo& RecordOf(const optionsAddVXDM*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&optionsAddVXDM::ClusterId>("clusterId", "ClusterId"),
      file::Field<&optionsAddVXDM::Password>("password", "Password"),
      file::Field<&optionsAddVXDM::DataGroups>("dataGroups", "DataGroups"),
      file::Field<&optionsAddVXDM::WitnessGroups>("witnessGroups", "WitnessGroups"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("optionsAddVXDM", fields);
  return info;
}
constexpr validation::FieldRules kAddRules[] = {{"clusterId", "required"}, {"password", "gte=12"}};
std::span<const validation::FieldRules> RulesOf(const optionsAddVXDM*) { return kAddRules; }

}  // namespace skyherd::cmd::vxdm
