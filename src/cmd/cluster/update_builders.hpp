#pragma once
// What cluster update and analytics update share: the flag values of an update, the update
// builders that turn them into the PATCH body, the flag table, and the run (find the cluster,
// build the body, confirm, send).
//
//   return NewUpdateCmd(ctx, {.Short = "...", .Alias = "uac", ..., .Flags = kFlags,  // UpdateFlag values
//                             .ClusterTypes = {"analytical"}, .Builders = kBuilders});
//
// Each builder takes the body built so far and sets its own fields; a builder that refuses the
// values ends the run before anything is sent. "Given" means set on the command line, whatever
// the value.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/models.hpp"
#include "cmd/cluster/common/prompt_get_cluster/prompt_get_cluster.hpp"
#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cmd::cluster {

// The flag values of an update command; whether a flag was given is read from its flag set.
struct UpdateFlags {
  const cli::FlagSet* Flags = nullptr;
  std::string NewName;
  std::string Password;
  std::string InstanceType;
  std::string Networking;
  std::string CidrBlocks;
  std::string ClusterArch;
  std::int64_t HaReplicas = 2;
  std::map<std::string, std::string> PgConfig;
  std::string VolumeProperties;
  std::string VolumeSize;
  std::int64_t VolumeIops = 0;
  std::string BackupRetentionPeriod;
  bool ReadOnlyWorkloads = false;
  bool IamAuthentication = false;
  std::vector<std::string> CspSubscriptionIDs;
  std::vector<std::string> ServiceAccountIDs;
  bool SuperuserAccess = false;
  bool PgBouncer = false;
  std::map<std::string, std::string> PgBouncerRWSettings;
  std::map<std::string, std::string> PgBouncerROSettings;
  bool MaintenanceWindow = false;
  std::string MaintenanceWindowStartDay;
  std::string MaintenanceWindowStartTime;
  std::vector<std::string> Tags;

  bool Given(std::string_view name) const { return Flags && Flags->Changed(name); }
};

// One update builder: sets its part of the body from the flags and the fetched cluster.
using UpdateBuilder = errors::Error (*)(apiv3::PatchCluster& body, const UpdateFlags& in,
                                        const apiv3::ClusterDetail& cluster);

errors::Error updateClusterName(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster);
errors::Error updateInstanceType(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster);
errors::Error updatePassword(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster);
errors::Error updatePrivateNetworking(apiv3::PatchCluster& body, const UpdateFlags& in,
                                      const apiv3::ClusterDetail& cluster);
errors::Error updateAllowIpRangeMap(apiv3::PatchCluster& body, const UpdateFlags& in,
                                    const apiv3::ClusterDetail& cluster);
errors::Error updatePgConfigMap(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster);
errors::Error updateStorage(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster);
errors::Error updateClusterArchitecture(apiv3::PatchCluster& body, const UpdateFlags& in,
                                        const apiv3::ClusterDetail& cluster);
errors::Error updateHaReplicas(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster);
errors::Error updateBackupRetentionPeriod(apiv3::PatchCluster& body, const UpdateFlags& in,
                                          const apiv3::ClusterDetail& cluster);
extern const UpdateBuilder updateReadOnlyConnections;
extern const UpdateBuilder updateIamAuthentication;
extern const UpdateBuilder updateCspSubscriptionID;
extern const UpdateBuilder updateServiceAccountID;
extern const UpdateBuilder updateSuperuserAccess;
errors::Error updatePgBouncer(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster);
errors::Error updateMaintenanceWindow(apiv3::PatchCluster& body, const UpdateFlags& in,
                                      const apiv3::ClusterDetail& cluster);
errors::Error updateTags(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster);

// The flags of the update commands. Their help texts are kUpdateFlags' (flag_table.hpp); the
// flags after Name change something, and a command's refusal of a run that changes nothing names
// them in this order.
enum class UpdateFlag {
  ID,
  Provider,
  Region,
  Name,
  NewName,
  Password,
  InstanceType,
  Networking,
  CidrBlocks,
  PgConfig,
  VolumeProperties,
  VolumeSize,
  VolumeIops,
  ClusterArch,
  HAReplicas,
  BackupRetentionPeriod,
  ReadOnlyWorkloads,
  IamAuth,
  CspSubscriptionIDs,
  ServiceAccountIDs,
  SuperuserAccess,
  PgBouncer,
  PgBouncerRWSettings,
  PgBouncerROSettings,
  CustomMaintenanceWindow,
  CustomMaintenanceWindowStartDay,
  CustomMaintenanceWindowStartTime,
  Tags,
};

// What sets one update command apart from the other.
struct UpdateCommandParts {
  std::string_view Short;
  std::string_view Alias;
  std::string_view Long;  // followed by the line that the command is not interactive
  std::string Example;
  std::span<const UpdateFlag> Flags;  // in help order
  // Run in order after the check that at least one flag changes something; every error becomes a
  // flag error.
  std::vector<cli::RunFuncE> PreRun;
  std::vector<std::string> ClusterTypes;    // the types the finder accepts
  std::span<const UpdateBuilder> Builders;  // in the order they build the body
};

// An update command: finds the cluster, refuses one in maintenance, builds the body with the
// builders in order, confirms and sends the PATCH. Nothing is sent before the confirmation.
std::unique_ptr<cli::Command> NewUpdateCmd(context::Context& ctx, UpdateCommandParts parts);

}  // namespace skyherd::cmd::cluster
