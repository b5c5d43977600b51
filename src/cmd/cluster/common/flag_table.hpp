/*
 * Keeps each cluster flag's names and help text in compile-time tables, so that commands register
 * flags by table field rather than by string. kRestoreFlags is written out in full.
 * kAnalyticsRestoreFlags and kPromoteFlags start from a copy of it and overwrite only the usages
 * that differ, so any row they leave alone follows restore's. The show commands' switches sit in a
 * table of their own. AddFlag takes one row and a pointer to the field to fill, and registers the
 * flag on one FlagSet.
 */
#pragma once
// The flags of the commands that make one cluster from flags (restore and promote): each flag's
// names (from FlagConsts) with its help text, one table per command family. Restore's table is the
// base; promote's takes its texts where they are the same, and so do the rows of the update
// commands' table (cluster/update_builders.cpp). A command registers a flag by its table entry,
// so a mistyped name does not compile:
//
//   AddFlag add{cmd->Flags()};
//   add.Text(kRestoreFlags.NewRegion, &f.Region);
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/cluster/common/options.hpp"
#include "platform/cli/flags.hpp"

namespace skyherd::cmd::cluster::common {

// One flag of a table: its names and its help text.
struct FlagSpec {
  // Holds both the long and the short form; AddFlag passes each one to the FlagSet as a
  // std::string.
  Flag name;
  // Views literals with static storage, so the tables own no text and can be constexpr. An empty
  // usage, as Networking has in restore's table, registers the flag with no help text.
  std::string_view usage;
};

// Holds one FlagSpec per flag of the restore and promote commands. The designated initializers
// below must list the fields in this declaration order, and a field left out of an initializer
// gets empty names and usage.
struct ClusterFlagTable {
  FlagSpec ID, Provider, Region, Name, RestorePoint, Password, NewName, NewRegion, ClusterArch, HAReplicas;
  FlagSpec InstanceType, VolumeType, VolumeProperties, VolumeSize, VolumeIops, Networking, CidrBlocks, PgConfig;
  FlagSpec BackupRetentionPeriod, ReadOnlyWorkloads, ServiceAccountIDs, IamAuth, CspSubscriptionIDs;
  FlagSpec SuperuserAccess, Pgvector, PostGIS, PgBouncer, PgBouncerRWSettings, PgBouncerROSettings;
  FlagSpec CustomMaintenanceWindow, CustomMaintenanceWindowStartDay, CustomMaintenanceWindowStartTime, Tags;
};

// cluster restore (and analytics restore, but for the tags).
inline constexpr ClusterFlagTable kRestoreFlags{
    .ID = {FlagConsts.ID, "Unique identity of source postgres cluster which user wants to restore from."},
    .Provider = {FlagConsts.Provider, "Cloud provider of source cluster."},
    .Region = {FlagConsts.Region, "Region of source cluster."},
    .Name = {FlagConsts.Name, "Name of source cluster."},
    .RestorePoint = {FlagConsts.RestorePoint,
                     "Point in time restore, enables user to restore cluster to specific date/time. User needs to "
                     "specify a time point like : 2021-12-19T16:39:57-08:00, in IETF RFC3339 format."},
    .Password = {FlagConsts.Password, "New password for restored cluster (Mandatory)."},
    .NewName = {FlagConsts.NewName, "Restored cluster name. Omit to use source cluster name."},
    .NewRegion = {FlagConsts.NewRegion,
                  "The region you want restore the cluster to, it must be a region of same provider as source "
                  "cluster\u2019s. Omit to use source cluster setting."},
    .ClusterArch = {FlagConsts.ClusterArch,
                    "By default, the restored cluster will have exactly same architecture with source cluster. Only "
                    "restoring single and ha are supported, to restore vxdm use skyherd vxdm restore, Omit to use "
                    "source cluster setting."},
    .HAReplicas = {FlagConsts.HAReplicas,
                   "Number of standby replicas. Flag should be specified only if user has selected high-availability "
                   "type cluster architecture, Omit to use source cluster setting."},
    .InstanceType = {FlagConsts.InstanceType,
                     "The instance type of restored cluster. Omit to use source cluster setting."},
    .VolumeType = {FlagConsts.VolumeType, "The volume type of restored cluster. Omit to use source cluster setting."},
    .VolumeProperties = {FlagConsts.VolumeProperties,
                         "The volume property of restored cluster. Omit to use source cluster setting."},
    .VolumeSize = {FlagConsts.VolumeSize,
                   "New volume size in Gibibytes or Tebibytes, you may append unit suffix Ti, Gi(the default unit)."},
    .VolumeIops = {FlagConsts.VolumeIops, "New volume IOPS(Input/Output Operations Per Second)"},
    .Networking = {FlagConsts.Networking, ""},
    .CidrBlocks = {FlagConsts.CidrBlocks,
                   "The allowed IP range on public network. It's a list in format <cidr>=<description of this IP "
                   "range>. This flag is only allowed when networking=public. Omit to use source cluster setting."},
    .PgConfig = {FlagConsts.PgConfig,
                 "The postgres configuration. Configuration settings are a key value list separated by comma. You can "
                 "specify configurations with multiple pg-config flags. If the value contains comma, it should "
                 "specified in an independent pg-configuration flag. ex: 'PgDB-Property=value'"},
    .BackupRetentionPeriod = {FlagConsts.BackupRetentionPeriod,
                              "The retention period must be between 1-180 days or 1-25 weeks or 1-6 months. Using "
                              "strings like '7d' or '2w' or '3m' to specify days, weeks and months respectively."},
    .ReadOnlyWorkloads = {FlagConsts.ReadOnlyWorkloads,
                          "Set True to enable read-only workloads, supported on HA clusters only."},
    .ServiceAccountIDs = {FlagConsts.ServiceAccountIDs,
                          "A Google Cloud Service Account is used for logs. If not set then user will be unable to "
                          "access log details for the cluster."},
    .IamAuth = {FlagConsts.IamAuth,
                "Set True to enable Identity and Access Management (IAM) Authentication. To allow database users to "
                "authenticate to Postgres using your cloud provider's IAM."},
    .CspSubscriptionIDs = {FlagConsts.CspSubscriptionIDs,
                           "Set cloud service provider specific subscription information, i.e Azure Subscription ID/ "
                           "AWS account ID/ GCP project ID. Applicable for Skyherd Hosted clusters."},
    .SuperuserAccess = {FlagConsts.SuperuserAccess,
                        "Set True to grant superuser access to the nrvl_admin role. Supported when using your own "
                        "cloud account deployment."},
    .Pgvector = {FlagConsts.Pgvector,
                 "Set true to enable support for vector storage and vector similarity search to Postgres."},
    .PostGIS = {FlagConsts.PostGIS,
                "Set true to enable PostGIS extension for Postgres, PostGIS extends the capabilities of the "
                "PostgreSQL relational database by adding support storing, indexing and querying geographic data."},
    .PgBouncer = {FlagConsts.PgBouncer, "Set true to enable PgBouncer connection pooler for the cluster."},
    .PgBouncerRWSettings = {FlagConsts.PgBouncerRWSettings,
                            "Set PgBouncer read-write settings; configuration settings are a key value list "
                            "separated by comma 'property_name=property_value', i.e application_name_add_host, "
                            "max_client_conn"},
    .PgBouncerROSettings = {FlagConsts.PgBouncerROSettings,
                            "Set PgBouncer read-only settings; configuration settings are a key value list separated "
                            "by comma 'property_name=property_value',, i.e application_name_add_host, "
                            "max_client_conn"},
    .CustomMaintenanceWindow = {FlagConsts.CustomMaintenanceWindow, "Set true to enable custom maintenance window."},
    .CustomMaintenanceWindowStartDay = {FlagConsts.CustomMaintenanceWindowStartDay,
                                        "Custom maintenance window start day. Select desired day (e.g. monday) from a "
                                        "week for maintenance activities."},
    .CustomMaintenanceWindowStartTime = {FlagConsts.CustomMaintenanceWindowStartTime,
                                         "Custom maintenance window start time. Set a start time in 24 hour format in "
                                         "UTC (e.g. 15:00) of day to initiate."},
    .Tags = {FlagConsts.Tags, "Assign tags to the cluster in the format name=color (color is optional)"},
};

// analytics restore: restore's, the tags named for an analytics cluster.
inline constexpr ClusterFlagTable kAnalyticsRestoreFlags = [] {
  // Evaluated at compile time as a full copy of restore's table, so every row except the tags
  // keeps restore's names and texts.
  auto t = kRestoreFlags;
  // Only the help text changes; the flag keeps the name FlagConsts.Tags.
  t.Tags.usage = "Assign tags to the analytical cluster in the format name=color (color is optional)";
  return t;
}();

// faraway-replica promote: restore's, worded for the replica and the promoted cluster.
inline constexpr ClusterFlagTable kPromoteFlags = [] {
  // Copies restore's table and rewords the rows that identify the replica and those that describe
  // the new cluster. Rows not assigned below, such as the restore point, new region, volume size
  // and the settings flags, keep restore's text word for word.
  auto t = kRestoreFlags;
  t.ID.usage = "Unique identity of source postgres cluster replica which user wants to promote from.";
  t.Provider.usage = "Cloud provider of source cluster replica.";
  t.Region.usage = "Region of source cluster replica.";
  t.Name.usage = "Name of source cluster replica.";
  t.Password.usage = "New password for promoted cluster (Mandatory).";
  t.NewName.usage = "Promoted cluster name. Omit to use source cluster replica name.";
  t.ClusterArch.usage =
      "By default, the promoted cluster will have exactly same architecture with source cluster replica. only "
      "'single' and 'ha' types are supported, Omit to use source cluster setting.";
  t.InstanceType.usage = "The instance type of promoted cluster. Omit to use source cluster setting.";
  t.VolumeType.usage = "The volume type of promoted cluster. Omit to use source cluster setting.";
  t.VolumeProperties.usage = "The volume property of promoted cluster. Omit to use source cluster setting.";
  // Restore's table leaves this usage empty, so promote's table is the one that gives networking a
  // help text.
  t.Networking.usage =
      "Is promoted cluster created in 'public' or 'private' network. Omit to use source cluster setting.";
  return t;
}();

// The switches that the show commands of cluster, analytics and vxdm share, and the one naming a
// deleted source.
struct SwitchFlagTable {
  // Deleted and SourceDeleted carry the same flag name and differ only in wording. Deleted is for
  // a command acting on a deleted cluster; SourceDeleted is for one restoring from a deleted
  // source.
  FlagSpec Metrics, Logs, ReadOnly, ReadWrite, Deleted, FromDeleted, SourceDeleted;
};
// This table is built at compile time like the cluster table, and its designated initializers
// likewise follow the declaration order.
inline constexpr SwitchFlagTable kSwitchFlags{
    .Metrics = {FlagConsts.Metrics, "call this flag to see metrics type string"},
    .Logs = {FlagConsts.Logs, "call this flag to see logs type string"},
    .ReadOnly = {FlagConsts.ReadOnly, "call this flag to see read-only type string"},
    .ReadWrite = {FlagConsts.ReadWrite, "call this flag to see read-write type string"},
    .Deleted = {FlagConsts.Deleted, "The cluster is a deleted cluster."},
    .FromDeleted = {FlagConsts.FromDeleted, "The source cluster is a deleted cluster."},
    .SourceDeleted = {FlagConsts.Deleted, "The source cluster is a deleted cluster."},  // vxdm restore
};

// Registers flags of a table under their names with their help texts.
struct AddFlag {
  // Held by reference, so the FlagSet, usually a command's Flags(), must outlive this AddFlag,
  // which is built with braces as an aggregate.
  cli::FlagSet& flags;

  // Registers a text flag with an empty default; the FlagSet writes the given text into *target.
  void Text(const FlagSpec& f, std::string* target);
  // Registers a boolean flag with a false default and returns the registered flag.
  cli::Flag& Switch(const FlagSpec& f, bool* target);
  // Registers an integer flag whose default the caller sets, unlike the other four kinds.
  void Number(const FlagSpec& f, std::int64_t* target, std::int64_t def);
  // Registers a list flag that starts as an empty list.
  void List(const FlagSpec& f, std::vector<std::string>* target);
  // Registers a key-value flag that starts as an empty map.
  void Pairs(const FlagSpec& f, std::map<std::string, std::string>* target);
};

}  // namespace skyherd::cmd::cluster::common
