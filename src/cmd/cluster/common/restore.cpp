#include "cmd/cluster/common/restore.hpp"

#include <map>
#include <ostream>

#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/report.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "cmd/common/tags.hpp"
#include "messages/messages.hpp"
#include "pkg/context/context.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

const std::map<std::string, std::string, std::less<>>& usages() {
  static const std::map<std::string, std::string, std::less<>> kUsages{
      {"id", "Unique identity of source postgres cluster which user wants to restore from."},
      {"provider", "Cloud provider of source cluster."},
      {"region", "Region of source cluster."},
      {"name", "Name of source cluster."},
      {"restore-point",
       "Point in time restore, enables user to restore cluster to specific date/time. User needs to specify a time "
       "point like : 2021-12-19T16:39:57-08:00, in IETF RFC3339 format."},
      {"password", "New password for restored cluster (Mandatory)."},
      {"new-name", "Restored cluster name. Omit to use source cluster name."},
      {"new-region",
       "The region you want restore the cluster to, it must be a region of same provider as source cluster\u2019s. "
       "Omit to use source cluster setting."},
      {"cluster-architecture",
       "By default, the restored cluster will have exactly same architecture with source cluster. Only restoring "
       "single and ha are supported, to restore vxdm use skyherd vxdm restore, Omit to use source cluster setting."},
      {"ha-replicas",
       "Number of standby replicas. Flag should be specified only if user has selected high-availability type "
       "cluster architecture, Omit to use source cluster setting."},
      {"instance-type", "The instance type of restored cluster. Omit to use source cluster setting."},
      {"volume-type", "The volume type of restored cluster. Omit to use source cluster setting."},
      {"volume-properties", "The volume property of restored cluster. Omit to use source cluster setting."},
      {"volume-size",
       "New volume size in Gibibytes or Tebibytes, you may append unit suffix Ti, Gi(the default unit)."},
      {"volume-iops", "New volume IOPS(Input/Output Operations Per Second)"},
      {"cidr-blocks",
       "The allowed IP range on public network. It's a list in format <cidr>=<description of this IP range>. This "
       "flag is only allowed when networking=public. Omit to use source cluster setting."},
      {"pg-config",
       "The postgres configuration. Configuration settings are a key value list separated by comma. You can specify "
       "configurations with multiple pg-config flags. If the value contains comma, it should specified in an "
       "independent pg-configuration flag. ex: 'PgDB-Property=value'"},
      {"backup-retention-period",
       "The retention period must be between 1-180 days or 1-25 weeks or 1-6 months. Using strings like '7d' or '2w' "
       "or '3m' to specify days, weeks and months respectively."},
      {"read-only-workloads", "Set True to enable read-only workloads, supported on HA clusters only."},
      {"service-account-ids",
       "A Google Cloud Service Account is used for logs. If not set then user will be unable to access log details "
       "for the cluster."},
      {"iam-authentication",
       "Set True to enable Identity and Access Management (IAM) Authentication. To allow database users to "
       "authenticate to Postgres using your cloud provider's IAM."},
      {"csp-subscription-ids",
       "Set cloud service provider specific subscription information, i.e Azure Subscription ID/ AWS account ID/ "
       "GCP project ID. Applicable for Skyherd Hosted clusters."},
      {"superuser-access",
       "Set True to grant superuser access to the nrvl_admin role. Supported when using your own cloud account "
       "deployment."},
      {"pgvector", "Set true to enable support for vector storage and vector similarity search to Postgres."},
      {"postgis",
       "Set true to enable PostGIS extension for Postgres, PostGIS extends the capabilities of the PostgreSQL "
       "relational database by adding support storing, indexing and querying geographic data."},
      {"pgbouncer", "Set true to enable PgBouncer connection pooler for the cluster."},
      {"pgbouncer-rw-settings",
       "Set PgBouncer read-write settings; configuration settings are a key value list separated by comma "
       "'property_name=property_value', i.e application_name_add_host, max_client_conn"},
      {"pgbouncer-ro-settings",
       "Set PgBouncer read-only settings; configuration settings are a key value list separated by comma "
       "'property_name=property_value',, i.e application_name_add_host, max_client_conn"},
      {"maintenance-window", "Set true to enable custom maintenance window."},
      {"maintenance-window-start-day",
       "Custom maintenance window start day. Select desired day (e.g. monday) from a week for maintenance "
       "activities."},
      {"maintenance-window-start-time",
       "Custom maintenance window start time. Set a start time in 24 hour format in UTC (e.g. 15:00) of day to "
       "initiate."},
      {"tags", "Assign tags to the cluster in the format name=color (color is optional)"},
  };
  return kUsages;
}

std::string usage(const Flag& f) {
  auto it = usages().find(f.Long);
  return it == usages().end() ? std::string() : it->second;
}

// The elements of an optional list of an answer; none when absent or null.
template <class T>
const std::vector<T>& elements(const apiv3::Nullable<std::vector<T>>& list) {
  static const std::vector<T> kNone;
  return list ? *list : kNone;
}

PairList settingsOf(const apiv3::PgBouncer& b, std::string_view operation) {
  PairList pairs;
  for (const auto& s : elements(b.Settings))
    if (s.Operation == operation) pairs.push_back({s.Name, s.Value});
  return pairs;
}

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
  if (id.empty()) return false;
  for (unsigned char c : id)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

std::vector<apiv3::ArrayOfNameValueObjectsInner> settingsList(const std::map<std::string, std::string>& m) {
  return ParsePGConfig(m).value_or(std::vector<apiv3::ArrayOfNameValueObjectsInner>{});
}

std::string name(const Flag& f) { return std::string(f.Long); }

}  // namespace

void RestoreFlagSet::Text(const Flag& f, std::string* target) {
  flags.StringVar(target, std::string(f.Long), std::string(f.Short), "", usage(f));
}
void RestoreFlagSet::Switch(const Flag& f, bool* target) {
  flags.BoolVar(target, std::string(f.Long), std::string(f.Short), false, usage(f));
}
void RestoreFlagSet::Number(const Flag& f, std::int64_t* target, std::int64_t def) {
  flags.IntVar(target, std::string(f.Long), std::string(f.Short), def, usage(f));
}
void RestoreFlagSet::List(const Flag& f, std::vector<std::string>* target, std::string text) {
  flags.StringSliceVar(target, std::string(f.Long), std::string(f.Short), {}, text.empty() ? usage(f) : text);
}
void RestoreFlagSet::Pairs(const Flag& f, std::map<std::string, std::string>* target) {
  flags.StringToStringVar(target, std::string(f.Long), std::string(f.Short), {}, usage(f));
}

std::string JoinExamples(std::span<const char* const> lines) {
  std::string out;
  for (const char* line : lines) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

void RestoreSource::AddFlags(cli::Command& cmd, std::string& restorePoint, std::string& password,
                             std::string& newName) {
  Fetcher.PromptGetCluster = &Search;
  Search.ProviderLabel = std::string(messages::PROMPT_SOURCE_PROVIDER_ID);
  Search.RegionLabel = std::string(messages::PROMPT_SOURCE_REGION_ID);
  Search.ClusterNameLabel = std::string(messages::PROMPT_SOURCE_CLUSTER_NAME);
  Search.PromptClusterArchs = {"single", "ha"};
  RestoreFlagSet add{cmd.Flags()};
  add.Text(FlagConsts.ID, &Fetcher.ClusterID);
  add.Text(FlagConsts.Provider, &Search.Provider);
  add.Text(FlagConsts.Region, &Search.Region);
  add.Text(FlagConsts.Name, &Search.Name);
  Fetcher.FlagFromDeleted(cmd);
  add.Text(FlagConsts.RestorePoint, &restorePoint);
  add.Text(FlagConsts.Password, &password);
  add.Text(FlagConsts.NewName, &newName);
}

errors::Error RestoreSource::Fetch(context::Context& ctx, cli::Command& cmd, std::vector<std::string> types,
                                   ClusterDetails& state) {
  Search.ctx = Fetcher.ctx = &ctx;
  Search.PromptClusterTypes = std::move(types);
  auto source = std::make_shared<apiv3::ClusterDetail>();
  if (auto err = Fetcher.Fetch(*source)) return err;
  state.SetSourceClusterPtr(source);
  state.Flags = &cmd.Flags();
  state.Ctx = &ctx;
  state.Client = ctx.ClientV3();
  state.CloudProviders = state.Client->CloudProvidersApi;
  return {};
}

DefaultsMap RestoreDefaults(const RestoreFlags& f, ClusterOptions& o) {
  auto& w = o.CustomMaintenanceWindow;
  return {
      {name(FlagConsts.NewName), {&o.ClusterName, f.Name}},
      {name(FlagConsts.ClusterArch), {&o.ClusterArchitecture, f.Architecture}},
      {name(FlagConsts.NewRegion), {&o.Region, f.Region}},
      {name(FlagConsts.InstanceType), {&o.InstanceType, f.InstanceTypeId}},
      {name(FlagConsts.VolumeType), {&o.VolumeType, f.VolumeTypeId}},
      {name(FlagConsts.VolumeProperties), {&o.VolumeProperties, f.VolumePropertiesId}},
      {name(FlagConsts.VolumeSize), {&o.VolumePropertySize, f.VolumePropertySize}},
      {name(FlagConsts.VolumeIops), {&o.VolumePropertyIOPS, std::to_string(f.VolumePropertyIOPS)}},
      {name(FlagConsts.CidrBlocks), {&o.AllowIpRangeMap, ParseCIDRBlocks(f.CIDRBlocks)}},
      {name(FlagConsts.PgConfig), {&o.PgConfigMap, settingsList(f.PgConfig)}},
      {name(FlagConsts.BackupRetentionPeriod), {&o.BackupRetentionPeriod, f.BackupRetentionPeriod}},
      {name(FlagConsts.ReadOnlyWorkloads), {&o.ReadOnlyConnections, f.ReadOnlyConn}},
      {name(FlagConsts.ServiceAccountIDs), {&o.ServiceAccountIds, f.ServiceAccountIds}},
      {name(FlagConsts.IamAuth), {&o.CspAuth, f.IamAuthentication}},
      {name(FlagConsts.CspSubscriptionIDs), {&o.CspSubscriptionIDs, f.CspSubscriptionIDs}},
      {name(FlagConsts.SuperuserAccess), {&o.SuperuserAccess, f.SuperuserAccess}},
      {name(FlagConsts.Pgvector), {&o.Pgvector, f.Pgvector}},
      {name(FlagConsts.PgBouncer), {&o.PgBouncer, f.PgBouncer}},
      {name(FlagConsts.PgBouncerRWSettings), {&o.PgBouncerRWSettings, settingsList(f.PgBouncerRWSettings)}},
      {name(FlagConsts.PgBouncerROSettings), {&o.PgBouncerROSettings, settingsList(f.PgBouncerROSettings)}},
      {name(FlagConsts.PostGIS), {&o.PostGIS, f.PostGIS}},
      {name(FlagConsts.CustomMaintenanceWindow), {&w.IsEnabled, f.CustomMaintenanceWindow}},
      {name(FlagConsts.CustomMaintenanceWindowStartTime), {&w.StartTime, f.CustomMaintenanceWindowStartTime}},
      {name(FlagConsts.CustomMaintenanceWindowStartDay), {&w.StartDay, f.CustomMaintenanceWindowStartDay}},
      {name(FlagConsts.Tags), {&o.Tags, ParseTags(f.Tags)}},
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
  o.PgBouncer = s.PgBouncer && s.PgBouncer->IsEnabled;
  o.Pgvector = extensionOn(s, "pgvector");
  o.PostGIS = extensionOn(s, "postgis");
  if (o.PgBouncer) {
    o.PgBouncerRWSettings.Data = settingsOf(*s.PgBouncer, "read-write");
    o.PgBouncerROSettings.Data = settingsOf(*s.PgBouncer, "read-only");
  }
  if (s.MaintenanceWindow && s.MaintenanceWindow->IsEnabled) {
    o.CustomMaintenanceWindow.IsEnabled = true;
    o.CustomMaintenanceWindow.StartTime = s.MaintenanceWindow->StartTime.value_or("");
    o.CustomMaintenanceWindow.StartDay =
        s.MaintenanceWindow->StartDay ? WeekdaysName(*s.MaintenanceWindow->StartDay) : "";
  }
  if (s.EncryptionKey) o.TdeKey = s.EncryptionKey->KeyId;
  o.Tags.clear();
  for (const auto& t : elements(s.Tags)) o.Tags.push_back({.Name = t.TagName, .Color = t.Color.value_or("")});
}

void SeedAnalyticsFromSource(const apiv3::ClusterDetail& s, ClusterOptions& o) {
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
  for (const auto& flag : cmd.Flags().All())
    if (flag->Changed) visit(*flag);
  const auto& s = *state.SourceCluster;
  std::string arch = s.ClusterArchitecture ? s.ClusterArchitecture->ClusterArchitectureId : "";
  double nodes = s.ClusterArchitecture ? s.ClusterArchitecture->Nodes : 0;
  const auto& flags = cmd.Flags();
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
  if (auto err = cmd::common::PromptSelectAssignTags(ctx, picked)) return err;
  if (auto err = cmd::common::PromptCreateAssignTags(ctx, picked)) return err;
  if (!picked.empty()) o.Tags = TagsFromRequests(picked);
  return {};
}

errors::Error MaintenanceWindowBody(const CustomMaintenanceWindow& w, std::shared_ptr<apiv3::MaintenanceWindow>& out) {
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
  if (!ctx.Confirm(messages::CONFIRM_RESTORE_CLUSTER)) {
    out << messages::ABORT_RESTORE_CLUSER << '\n';
    return {};
  }
  auto& api = *ctx.ClientV3()->ClustersApi;
  auto r = fromDeleted ? api.RestoreDeletedCluster(ctx.Ctx(), body, sourceId)
                       : api.RestoreCluster(ctx.Ctx(), body, sourceId);
  if (r.err) return r.err;
  std::string id = r.value.Data ? r.value.Data->ClusterId : "";
  if (!usableId(id)) {
    out << messages::STARTED_RESTORE_CLUSTER << '\n';
    return fmt::Errorf("the service's answer carries no usable id of the new cluster: %q", id);
  }
  PrintStarted(ctx, out, messages::STARTED_RESTORE_CLUSTER, messages::SHOW_CLUSTER_ID, group, id);
  return {};
}

}  // namespace skyherd::cmd::cluster::common
