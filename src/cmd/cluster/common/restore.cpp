/*
 * Holds the shared steps of restore commands. RestoreSource registers the flags that name a source
 * cluster and fetches it into the command state. SeedFromSource, or its analytics subset, copies
 * the source's settings into a ClusterOptions record, and RestoreDefaults with ApplyRestoreFlags
 * writes changed flags over that record and checks them. FillRestoreBody and MaintenanceWindowBody
 * build the request, and ConfirmAndRestore asks, sends the request to the active or deleted path,
 * and reports the new id.
 */
#include "cmd/cluster/common/restore.hpp"

#include <map>
#include <ostream>

#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/cluster/common/report.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "cmd/common/tags.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "pkg/context/context.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

// The elements of an optional list of an answer; none when absent or null.
template <class T>
const std::vector<T>& elements(const apiv3::Nullable<std::vector<T>>& list) {
  // A shared static empty vector lets callers loop over an absent list without copying and without
  // a null check.
  static const std::vector<T> kNone;
  return list ? *list : kNone;
}

// Keeps the pgbouncer settings whose operation equals `operation`, such as "read-write", as name
// and value pairs in their original order.
PairList settingsOf(const apiv3::PgBouncer& b, std::string_view operation) {
  PairList pairs;
  for (const auto& s : elements(b.Settings))
    if (s.Operation == operation) pairs.push_back({s.Name, s.Value});
  return pairs;
}

// An extension counts only when it is listed and enabled. A disabled pgvector entry gives false.
bool extensionOn(const apiv3::ClusterDetail& c, std::string_view id) {
  for (const auto& e : elements(c.Extensions))
    if (e.Enabled && e.ExtensionId == id) return true;
  return false;
}

std::optional<std::string> nonEmpty(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// A cluster id fit to be printed and used again: not empty, no control characters.
bool usableId(const std::string& id) {
  // Only bytes below 0x20 and DEL are refused, so multibyte UTF-8 characters pass. For example,
  // "c\n1" fails and "c-1" passes.
  if (id.empty()) return false;
  for (unsigned char c : id)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

std::vector<apiv3::ArrayOfNameValueObjectsInner> settingsList(const std::map<std::string, std::string>& m) {
  // When ParsePGConfig gives no value, the result is an empty list rather than an error.
  return ParsePGConfig(m).value_or(std::vector<apiv3::ArrayOfNameValueObjectsInner>{});
}

std::string flagName(const Flag& f) { return std::string(f.Long); }

}  // namespace

std::string RestoreLong(std::string_view what) {
  return "Restore " + std::string(what) +
         " to a new cluster on same cloud provider. You can either \n"
         "restore an active cluster or restore a deleted cluster within its retention period. By default \n"
         "the new cluster will inherit all settings of source cluster, you can change the cluster setting\n"
         "and database configurations by specifying new values in the restore command.";
}

// Lines are joined by line feeds with none at the end. No lines give "".
std::string JoinExamples(std::span<const char* const> lines) {
  std::string out;
  for (const char* line : lines) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

RestoreSource::RestoreSource(context::Context& ctx, std::vector<std::string> types)
    : finder(NewFinder(ctx, std::move(types), kSourceLabels)) {}

void RestoreSource::AddFlags(cli::Command& cmd, std::string& restorePoint, std::string& password,
                             std::string& newName) {
  // The flags are registered in the order their help lists them, and each one writes straight into
  // the finder's fields.
  const auto& table = kRestoreFlags;
  AddFlag add{cmd.Flags()};
  add.Text(table.ID, &finder->fetcher.ClusterID);
  add.Text(table.Provider, &finder->search.Provider);
  add.Text(table.Region, &finder->search.Region);
  add.Text(table.Name, &finder->search.Name);
  // The finder registers --from-deleted itself, so the finder's search flag holds it.
  finder->fetcher.FlagFromDeleted(cmd);
  add.Text(table.RestorePoint, &restorePoint);
  add.Text(table.Password, &password);
  add.Text(table.NewName, &newName);
}

errors::Error RestoreSource::Fetch(context::Context& ctx, cli::Command& cmd, ClusterDetails& state) {
  // The source is stored in the state as shared ownership only after Fetch succeeds, so a failure
  // leaves the state untouched.
  auto source = std::make_shared<apiv3::ClusterDetail>();
  if (auto err = finder->fetcher.Fetch(*source)) return err;
  state.SetSourceClusterPtr(source);
  state.Flags = &cmd.Flags();
  state.Ctx = &ctx;
  state.Client = ctx.ClientV3();
  // The cloud-providers API is taken from the client that was just stored, so this step must come
  // after `state.Client`.
  state.CloudProviders = state.Client->CloudProvidersApi;
  return {};
}

void AddSettingsFlags(AddFlag& add, const ClusterFlagTable& t, RestoreFlags& f) {
  add.Text(t.ClusterArch, &f.Architecture);
  // HA replicas default to 2 and volume IOPS to 0 when the flag is not given.
  add.Number(t.HAReplicas, &f.HaReplicas, 2);
  add.Text(t.InstanceType, &f.InstanceTypeId);
  add.Text(t.VolumeType, &f.VolumeTypeId);
  add.Text(t.VolumeProperties, &f.VolumePropertiesId);
  add.Text(t.VolumeSize, &f.VolumePropertySize);
  add.Number(t.VolumeIops, &f.VolumePropertyIOPS, 0);
  add.Text(t.CidrBlocks, &f.CIDRBlocks);
  add.Pairs(t.PgConfig, &f.PgConfig);
  add.Text(t.BackupRetentionPeriod, &f.BackupRetentionPeriod);
  add.Switch(t.ReadOnlyWorkloads, &f.ReadOnlyConn);
  add.List(t.ServiceAccountIDs, &f.ServiceAccountIds);
  add.Switch(t.IamAuth, &f.IamAuthentication);
  add.List(t.CspSubscriptionIDs, &f.CspSubscriptionIDs);
}

// Each entry maps a long flag name to the record field it overwrites and the value it gives. IOPS
// becomes text, so 0 gives "0", and the CIDR, pg-config, pgbouncer and tag flags are parsed here.
DefaultsMap RestoreDefaults(const RestoreFlags& f, ClusterOptions& o) {
  auto& w = o.CustomMaintenanceWindow;
  return {
      {flagName(FlagConsts.NewName), {&o.ClusterName, f.Name}},
      {flagName(FlagConsts.ClusterArch), {&o.ClusterArchitecture, f.Architecture}},
      {flagName(FlagConsts.NewRegion), {&o.Region, f.Region}},
      {flagName(FlagConsts.InstanceType), {&o.InstanceType, f.InstanceTypeId}},
      {flagName(FlagConsts.VolumeType), {&o.VolumeType, f.VolumeTypeId}},
      {flagName(FlagConsts.VolumeProperties), {&o.VolumeProperties, f.VolumePropertiesId}},
      {flagName(FlagConsts.VolumeSize), {&o.VolumePropertySize, f.VolumePropertySize}},
      {flagName(FlagConsts.VolumeIops), {&o.VolumePropertyIOPS, std::to_string(f.VolumePropertyIOPS)}},
      {flagName(FlagConsts.CidrBlocks), {&o.AllowIpRangeMap, ParseCIDRBlocks(f.CIDRBlocks)}},
      {flagName(FlagConsts.PgConfig), {&o.PgConfigMap, settingsList(f.PgConfig)}},
      {flagName(FlagConsts.BackupRetentionPeriod), {&o.BackupRetentionPeriod, f.BackupRetentionPeriod}},
      {flagName(FlagConsts.ReadOnlyWorkloads), {&o.ReadOnlyConnections, f.ReadOnlyConn}},
      {flagName(FlagConsts.ServiceAccountIDs), {&o.ServiceAccountIds, f.ServiceAccountIds}},
      {flagName(FlagConsts.IamAuth), {&o.CspAuth, f.IamAuthentication}},
      {flagName(FlagConsts.CspSubscriptionIDs), {&o.CspSubscriptionIDs, f.CspSubscriptionIDs}},
      {flagName(FlagConsts.SuperuserAccess), {&o.SuperuserAccess, f.SuperuserAccess}},
      {flagName(FlagConsts.Pgvector), {&o.Pgvector, f.Pgvector}},
      {flagName(FlagConsts.PgBouncer), {&o.PgBouncer, f.PgBouncer}},
      {flagName(FlagConsts.PgBouncerRWSettings), {&o.PgBouncerRWSettings, settingsList(f.PgBouncerRWSettings)}},
      {flagName(FlagConsts.PgBouncerROSettings), {&o.PgBouncerROSettings, settingsList(f.PgBouncerROSettings)}},
      {flagName(FlagConsts.PostGIS), {&o.PostGIS, f.PostGIS}},
      {flagName(FlagConsts.CustomMaintenanceWindow), {&w.IsEnabled, f.CustomMaintenanceWindow}},
      {flagName(FlagConsts.CustomMaintenanceWindowStartTime), {&w.StartTime, f.CustomMaintenanceWindowStartTime}},
      {flagName(FlagConsts.CustomMaintenanceWindowStartDay), {&w.StartDay, f.CustomMaintenanceWindowStartDay}},
      {flagName(FlagConsts.Tags), {&o.Tags, ParseTags(f.Tags)}},
  };
}

void SeedFromSource(const apiv3::ClusterDetail& s, ClusterOptions& o) {
  o.ClusterName = s.ClusterName;
  if (s.Provider) o.Provider = s.Provider->CloudProviderId;
  if (s.Region) o.Region = s.Region->RegionId;
  if (s.InstanceType) o.InstanceType = s.InstanceType->InstanceTypeId;
  if (s.Storage) {
    o.VolumeType = s.Storage->VolumeTypeId;
    o.VolumeProperties = s.Storage->VolumePropertiesId;
    o.VolumePropertySize = nonEmpty(s.Storage->Size);
    o.VolumePropertyIOPS = nonEmpty(s.Storage->Iops);
    o.VolumeThroughput = nonEmpty(s.Storage->Throughput);
  }
  if (s.ClusterArchitecture) {
    o.ClusterArchitecture = s.ClusterArchitecture->ClusterArchitectureId;
    o.ClusterNodes = s.ClusterArchitecture->Nodes;
  }
  // When the source has no allowed ranges, the data is reset rather than left as an empty list, so
  // the record holds no allow-list.
  auto ranges = BuildCIDRList(s.AllowedIpRanges.value_or(std::vector<apiv3::AllowedIpRange>{}));
  if (ranges.empty())
    o.AllowIpRangeMap.Data.reset();
  else
    o.AllowIpRangeMap.Data = std::move(ranges);
  o.PgConfigMap.Data = BuildPgConfigList(elements(s.PgConfig));
  o.BackupRetentionPeriod = s.BackupRetentionPeriod;
  o.ReadOnlyConnections = s.ReadOnlyConnections.value_or(false);
  o.SuperuserAccess = s.SuperuserAccess.value_or(false);
  if (s.ServiceAccountIds) o.ServiceAccountIds = *s.ServiceAccountIds;
  o.CspAuth = s.CspAuth;
  if (s.PeAllowedPrincipalIds) o.CspSubscriptionIDs = *s.PeAllowedPrincipalIds;
  // The read-write and read-only pgbouncer settings are copied only when pgbouncer is enabled on
  // the source.
  o.PgBouncer = s.PgBouncer && s.PgBouncer->IsEnabled;
  o.Pgvector = extensionOn(s, "pgvector");
  o.PostGIS = extensionOn(s, "postgis");
  if (o.PgBouncer) {
    o.PgBouncerRWSettings.Data = settingsOf(*s.PgBouncer, "read-write");
    o.PgBouncerROSettings.Data = settingsOf(*s.PgBouncer, "read-only");
  }
  // A disabled source window leaves the record's window as it was.
  if (s.MaintenanceWindow && s.MaintenanceWindow->IsEnabled) {
    o.CustomMaintenanceWindow.IsEnabled = true;
    o.CustomMaintenanceWindow.StartTime = s.MaintenanceWindow->StartTime.value_or("");
    o.CustomMaintenanceWindow.StartDay =
        s.MaintenanceWindow->StartDay ? WeekdaysName(*s.MaintenanceWindow->StartDay) : "";
  }
  if (s.EncryptionKey) o.TdeKey = s.EncryptionKey->KeyId;
  // Tags are cleared first, so seeding twice does not duplicate them, and a missing colour becomes
  // "".
  o.Tags.clear();
  for (const auto& t : elements(s.Tags)) o.Tags.push_back({.Name = t.TagName, .Color = t.Color.value_or("")});
}

void SeedAnalyticsFromSource(const apiv3::ClusterDetail& s, ClusterOptions& o) {
  // Everything is seeded into a scratch record and only the listed fields are copied, so the other
  // fields of `o` keep their values.
  ClusterOptions all;
  SeedFromSource(s, all);
  o.ClusterName = all.ClusterName;
  o.Provider = all.Provider;
  o.Region = all.Region;
  o.InstanceType = all.InstanceType;
  o.AllowIpRangeMap = all.AllowIpRangeMap;
  o.BackupRetentionPeriod = all.BackupRetentionPeriod;
  o.ServiceAccountIds = all.ServiceAccountIds;
  o.CspSubscriptionIDs = all.CspSubscriptionIDs;
  o.CspAuth = all.CspAuth;
  o.CustomMaintenanceWindow = all.CustomMaintenanceWindow;
  o.Tags = all.Tags;
}

errors::Error ApplyRestoreFlags(ClusterDetails& state, cli::Command& cmd, const DefaultsMap& defaults) {
  auto visit = VisitorFunc(defaults);
  // Only flags the user changed are written, so the rest keep the values seeded from the source.
  for (const auto& flag : cmd.Flags().All())
    if (flag->Changed) visit(*flag);
  const auto& s = *state.SourceCluster;
  // A source with no architecture is checked with an empty id and 0 nodes.
  std::string arch = s.ClusterArchitecture ? s.ClusterArchitecture->ClusterArchitectureId : "";
  double nodes = s.ClusterArchitecture ? s.ClusterArchitecture->Nodes : 0;
  const auto& flags = cmd.Flags();
  // The checks run in order, and the first error is returned.
  if (auto err = ValidateCluster(state, arch, s.PrivateNetworking, flags, nodes)) return err;
  if (auto err = ValidateRestoreTime(state, flags)) return err;
  if (auto err = ValidateRestoreBackupRetentionPeriod(state, flags)) return err;
  // A start day that is no weekday is refused now rather than after the questions.
  double day = 0;
  if (flags.Changed(FlagConsts.CustomMaintenanceWindowStartDay.Long))
    return ParseStartDay(state.GetClusterOptions().CustomMaintenanceWindow.StartDay, 0, day);
  return {};
}

errors::Error PromptRestoreTags(context::Context& ctx, ClusterOptions& o) {
  std::vector<apiv3::TagRequest> picked;
  // Selecting existing tags comes before creating new ones, and both add to the same `picked`
  // list.
  if (auto err = cmd::common::PromptSelectAssignTags(ctx, picked)) return err;
  if (auto err = cmd::common::PromptCreateAssignTags(ctx, picked)) return err;
  // If no tags were picked or typed, the tags seeded from the source stay.
  if (!picked.empty()) o.Tags = TagsFromRequests(picked);
  return {};
}

errors::Error MaintenanceWindowBody(const CustomMaintenanceWindow& w, std::shared_ptr<apiv3::MaintenanceWindow>& out) {
  // The output is cleared first, so a disabled window leaves the body with no window even when
  // `out` held one before.
  out.reset();
  if (!w.IsEnabled) return {};
  double day = 0;
  if (auto err = ParseStartDay(w.StartDay, 0, day)) return err;
  out = std::make_shared<apiv3::MaintenanceWindow>(
      apiv3::MaintenanceWindow{.IsEnabled = true, .StartDay = day, .StartTime = w.StartTime});
  return {};
}

errors::Error ConfirmAndRestore(context::Context& ctx, std::ostream& out, bool fromDeleted, const std::string& sourceId,
                                const apiv3::ClusterIdRestoreBody& body, std::string_view group) {
  // A declined confirmation ends with no error and sends nothing.
  if (!cmdutil::Confirmed(ctx, out, messages::CONFIRM_RESTORE_CLUSTER, messages::ABORT_RESTORE_CLUSER)) return {};
  auto& api = *ctx.ClientV3()->ClustersApi;
  auto r = fromDeleted ? api.RestoreDeletedCluster(ctx.Ctx(), body, sourceId)
                       : api.RestoreCluster(ctx.Ctx(), body, sourceId);
  if (r.err) return r.err;
  // An answer without data gives an empty id, which usableId then refuses.
  std::string id = r.value.Data ? r.value.Data->ClusterId : "";
  if (!usableId(id)) {
    // The restore has started, so that is reported before the error, which quotes the unusable id.
    out << messages::STARTED_RESTORE_CLUSTER << '\n';
    return fmt::Errorf("the service's answer carries no usable id of the new cluster: %q", id);
  }
  PrintStarted(ctx, out, messages::STARTED_RESTORE_CLUSTER, messages::SHOW_CLUSTER_ID, group, id);
  return {};
}

}  // namespace skyherd::cmd::cluster::common
