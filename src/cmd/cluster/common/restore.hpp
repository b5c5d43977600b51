#pragma once
// The road shared by the commands that make a new cluster from the backups of an existing one
// (cluster and analytics restore):
//
//   RestoreSource source(ctx, prompt_get_cluster::ClusterTypesOf("cluster"));  // the finder, the flags naming the
//   source source.AddFlags(*cmd, flags.PITRTime, flags.Password, flags.Name);
//   ...
//   ClusterDetails state;
//   if (auto err = source.Fetch(ctx, cmd, state)) return err;
//   SeedFromSource(*state.SourceCluster, state.GetClusterOptions());
//   if (auto err = ApplyRestoreFlags(state, cmd, RestoreDefaults(flags, opts))) return err;
//   ... interactive steps, PromptRestoreTags, build the body ...
//   return ConfirmAndRestore(ctx, cmd.ErrOrStderr(), source.FromDeleted(), sourceId, body, "cluster");
#include <iosfwd>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/models.hpp"
#include "cmd/cluster/common/defaults.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/common/prompt_get_cluster/prompt_get_cluster.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::context {
class Context;
}

namespace skyherd::cmd::cluster::common {

// The source cluster's finder with the flags that name it.
struct RestoreSource {
  // A finder of the clusters of `types`, with the labels of a source cluster.
  RestoreSource(context::Context& ctx, std::vector<std::string> types);

  std::shared_ptr<Finder> finder;

  // Registers --id, --provider, --region, --name, --from-deleted, --restore-point, --password and
  // --new-name, in this order, with restore's help texts, the last three bound to the given texts.
  void AddFlags(cli::Command& cmd, std::string& restorePoint, std::string& password, std::string& newName);
  // Finds the source and puts it, with the command's flags and services, into the command state.
  errors::Error Fetch(context::Context& ctx, cli::Command& cmd, ClusterDetails& state);
  // Whether the source is a deleted cluster.
  bool FromDeleted() const { return finder->search.FromDeleted; }
};

// The help text of a restore command: what it restores ("a Skyherd analytics cluster"), then
// what every restore does.
std::string RestoreLong(std::string_view what);

// The example lines of a restore command as one format.
std::string JoinExamples(std::span<const char* const> lines);

// The values of a restore command's flags that its finder does not hold.
struct RestoreFlags : FlagsStore {
  std::string Region;
  std::map<std::string, std::string> PgConfig;
  std::string Architecture;
  std::string BackupRetentionPeriod;
  bool ReadOnlyConn = false;
  std::vector<std::string> ServiceAccountIds;
  bool IamAuthentication = false;
  std::vector<std::string> CspSubscriptionIDs;
  bool SuperuserAccess = false;
  bool Pgvector = false;
  bool PgBouncer = false;
  std::map<std::string, std::string> PgBouncerRWSettings;
  std::map<std::string, std::string> PgBouncerROSettings;
  bool PostGIS = false;
  bool CustomMaintenanceWindow = false;
  std::string CustomMaintenanceWindowStartTime;
  std::string CustomMaintenanceWindowStartDay;
  std::string Password;
  std::string PITRTime;
};

// Registers the settings flags that restore and promote share, in this order:
// --cluster-architecture, --ha-replicas, --instance-type, --volume-type, --volume-properties,
// --volume-size, --volume-iops, --cidr-blocks, --pg-config, --backup-retention-period,
// --read-only-workloads, --service-account-ids, --iam-authentication, --csp-subscription-ids.
void AddSettingsFlags(AddFlag& add, const ClusterFlagTable& t, RestoreFlags& f);

// The flags a user gives as changes of the record seeded from the source: per long flag name,
// the record field it writes and the value it gives.
DefaultsMap RestoreDefaults(const RestoreFlags& f, ClusterOptions& o);

// Every setting a restored cluster inherits from its source.
void SeedFromSource(const apiv3::ClusterDetail& source, ClusterOptions& o);
// The settings an analytics restore inherits: name, provider, region, instance type, allow-list,
// backup retention, service accounts, subscription ids, IAM, maintenance window and tags.
void SeedAnalyticsFromSource(const apiv3::ClusterDetail& source, ClusterOptions& o);

// Writes the given flags into the record through `defaults`, then checks the architecture,
// password, volume, allow-list, restore-point, retention and start-day flags against the source.
errors::Error ApplyRestoreFlags(ClusterDetails& state, cli::Command& cmd, const DefaultsMap& defaults);

// In interactive mode, the chosen and the typed tags; when there are any they replace the record's.
errors::Error PromptRestoreTags(context::Context& ctx, ClusterOptions& o);

// The maintenance window of a request body: none unless enabled; a day name that is not a
// weekday is refused.
errors::Error MaintenanceWindowBody(const CustomMaintenanceWindow& w, std::shared_ptr<apiv3::MaintenanceWindow>& out);

// The members that the cluster and analytics restore bodies share.
template <class Body>
errors::Error FillRestoreBody(const ClusterOptions& o, Body& body) {
  body.ClusterName = o.ClusterName;
  body.Password = o.Password;
  body.CspAuth = o.CspAuth;
  body.InstanceType = std::make_shared<apiv3::InstanceType>(apiv3::InstanceType{o.InstanceType});
  body.Region = std::make_shared<apiv3::RegionLink>(apiv3::RegionLink{o.Region});
  body.AllowedIpRanges = o.AllowIpRangeMap.ToAPI();
  if (!o.BackupRetentionPeriod.empty()) body.BackupRetentionPeriod = o.BackupRetentionPeriod;
  if (o.ServiceAccountIds) body.ServiceAccountIds = *o.ServiceAccountIds;
  body.SelectedRestorePointInTime = o.SelectedRestorePointInTime;
  if (o.CspSubscriptionIDs) body.PeAllowedPrincipalIds = *o.CspSubscriptionIDs;
  if (!o.Tags.empty()) body.Tags = ToAPI(o.Tags);
  return MaintenanceWindowBody(o.CustomMaintenanceWindow, body.MaintenanceWindow);
}

// Confirms the restore; on yes sends the body to the active or deleted source's restore path and
// reports the new cluster on `out`, naming `group` in the hint to run `show`.
errors::Error ConfirmAndRestore(context::Context& ctx, std::ostream& out, bool fromDeleted, const std::string& sourceId,
                                const apiv3::ClusterIdRestoreBody& body, std::string_view group);

}  // namespace skyherd::cmd::cluster::common
