/*
 * Helpers shared by the vxdm subcommands. They check flags, ids and YAML entries, and turn YAML
 * values into API request types. They also read a cluster's groups, size witness groups through
 * the service, build new data and witness groups, and assemble the frame of file-driven commands.
 * Most return an errors::Error and write their result into an out parameter. Map-shaped YAML
 * values are encoded to JSON and parsed with the cluster command's own map types, which then
 * produce the API lists.
 */
#include "cmd/vxdm/common.hpp"

#include <iterator>

#include "apiv3/cloud_providers_api.hpp"
#include "apiv3/clusters_api.hpp"
#include "apiv3/utils_api.hpp"
#include "cmd/cluster/common/report.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::vxdm {

namespace cc = cluster::common;

// Only the file name's extension is checked here; the file is not opened.
errors::Error CheckConfigExtension(const std::string& path) {
  if (validation::ValidateYAMLExt(path)) return {};
  return errors::New(std::string(messages::UNSUPPORTED_CONFIG_FILE_EXTENSION));
}

// ids are used as request path segments, where "." or ".." would name a different path. For
// example, CheckID("clusterId", "") fails with invalid value "" for clusterId.
errors::Error CheckID(std::string_view name, std::string_view id) {
  if (!id.empty() && id != "." && id != "..") return {};
  return fmt::Errorf("invalid value %q for %s: an id cannot be empty, \".\" or \"..\"", id, name);
}

// The mandatory check runs first. Then each flag in ids that the user set is checked with CheckID,
// named with its dashes, e.g. --id; unset flags are not checked.
cli::RunFuncE MandatoryFlags(std::vector<std::string> mandatory, std::vector<std::string> ids) {
  auto required = cmdutil::PrecheckMandatoryFlags(std::move(mandatory));
  return [required, ids = std::move(ids)](cli::Command& cmd, const cli::Args& args) -> errors::Error {
    if (auto err = required(cmd, args)) return err;
    for (const auto& name : ids) {
      if (!cmd.Flags().Changed(name)) continue;
      // A value that cannot be read counts as empty and is therefore rejected.
      if (auto err = CheckID("--" + name, cmd.Flags().GetString(name).value_or(""))) return err;
    }
    return {};
  };
}

// --id is both required and checked as an id.
cli::RunFuncE MandatoryID() {
  std::string id(FlagConsts.ID.Long);
  return MandatoryFlags({id}, {id});
}

// No tags gives a null in the request, not an empty list.
apiv3::Nullable<std::vector<apiv3::TagRequest>> TagsOf(const cc::Tags& tags) {
  if (tags.empty()) return nullptr;
  return cc::ToAPI(tags);
}

namespace {

errors::Error jsonOf(const value::Value& v, std::string& json) { return apiv3::Encode(v, json::WriterOptions{}, json); }

}  // namespace

// A null map clears out and succeeds. Otherwise the value is encoded to JSON and parsed as a
// PGConfigMap, whose error is returned unchanged.
errors::Error SettingsOf(const value::Value& pgConfigMap, std::vector<apiv3::ArrayOfNameValueObjectsInner>& out) {
  out.clear();
  if (pgConfigMap.isNull()) return {};
  std::string json;
  if (auto err = jsonOf(pgConfigMap, json)) return err;
  cc::PGConfigMap settings;
  if (auto err = settings.UnmarshalJSON(json)) return err;
  out = settings.ToAPI();
  return {};
}

// Works like SettingsOf, using the allowed IP range map.
errors::Error RangesOf(const value::Value& allowIpRangeMap, std::vector<apiv3::AllowedIpRange>& out) {
  out.clear();
  if (allowIpRangeMap.isNull()) return {};
  std::string json;
  if (auto err = jsonOf(allowIpRangeMap, json)) return err;
  cc::AllowIpRangeMap ranges;
  if (auto err = ranges.UnmarshalJSON(json)) return err;
  out = ranges.ToAPI();
  return {};
}

// The group and name pass through Printable so that text from the file is escaped in messages, and
// the error is wrapped with the group, e.g. "data group 1: ...".
errors::Error StartDay(std::string_view group, std::string_view name, double& day) {
  if (auto err = cc::ParseStartDay(fmt::Printable(name), std::nullopt, day))
    return fmt::Errorf("%s: %w", fmt::Printable(group), err);
  return {};
}

namespace {

// A field counts as given only when it is present and non-empty, so an empty YAML string means not
// set.
bool given(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

// Without a start day, the day is 0. A missing start time becomes an empty string, and IsEnabled
// defaults to true.
errors::Error NewWindow(std::string_view group, const FileMaintenanceWindow& w, apiv3::MaintenanceWindow& out) {
  double day = 0;
  if (given(w.StartDay))
    if (auto err = StartDay(group, *w.StartDay, day)) return err;
  out = apiv3::MaintenanceWindow{
      .IsEnabled = w.IsEnabled.value_or(true), .StartDay = day, .StartTime = w.StartTime.value_or("")};
  return {};
}

// changed is true when any of the three fields is given; when it is false, out is left untouched
// and the caller sends no window.
errors::Error ChangedWindow(std::string_view group, const FileMaintenanceWindow& w,
                            const std::shared_ptr<apiv3::MaintenanceWindow>& current, bool& changed,
                            apiv3::MaintenanceWindow& out) {
  changed = given(w.StartDay) || given(w.StartTime) || w.IsEnabled.has_value();
  if (!changed) return {};
  // IsEnabled is not taken from current: a file that changes only the day or time sends the window
  // enabled.
  out = apiv3::MaintenanceWindow{.IsEnabled = w.IsEnabled.value_or(true)};
  // Fields the file leaves unset keep the current window's values; with no current window, they
  // keep the defaults of a new MaintenanceWindow.
  if (current) {
    out.StartDay = current->StartDay;
    out.StartTime = current->StartTime;
  }
  if (given(w.StartDay)) {
    double day = 0;
    if (auto err = StartDay(group, *w.StartDay, day)) return err;
    out.StartDay = day;
  }
  if (given(w.StartTime)) out.StartTime = *w.StartTime;
  return {};
}

// For example, EntryName("data group", 2) gives "data group 2".
std::string EntryName(std::string_view kind, std::size_t index) { return fmt::Sprintf("%s %v", kind, index); }

// Both maps are parsed only so that their errors surface early; the results are discarded.
errors::Error CheckForms(const value::Value& allowIpRangeMap, const value::Value& pgConfigMap) {
  std::vector<apiv3::AllowedIpRange> ranges;
  if (auto err = RangesOf(allowIpRangeMap, ranges)) return err;
  std::vector<apiv3::ArrayOfNameValueObjectsInner> settings;
  return SettingsOf(pgConfigMap, settings);
}

// The networking value, after cc::Lower, must be public or private, and a private group may not
// carry an allowed-range map that Given accepts.
errors::Error CheckNewDataGroup(std::string_view group, const NewDataGroup& g) {
  auto networking = cc::Lower(g.Networking);
  if (networking != "public" && networking != "private")
    return fmt::Errorf(messages::INVALID_NETWORK_TYPE, g.Networking);
  if (networking == "private" && Given(g.AllowIpRangeMap))
    return errors::New(std::string(messages::INVALID_CONFIG_FOR_CIDR));
  if (auto err = cc::ValidateVolume(g.VolumeType, g.VolumePropertyIOPS, g.VolumePropertySize)) return err;
  if (auto err = cc::ValidateBackupRetentionPeriod(g.BackupRetentionPeriod)) return err;
  // The window is checked by building it and discarding the result.
  if (g.CustomMaintenanceWindow) {
    apiv3::MaintenanceWindow w;
    if (auto err = NewWindow(group, *g.CustomMaintenanceWindow, w)) return err;
  }
  return CheckForms(g.AllowIpRangeMap, g.PgConfigMap);
}

// A witness entry may omit its provider; when one is given, it must pass CheckID. Otherwise only
// the window is checked.
errors::Error CheckNewWitnessGroup(std::string_view group, const NewWitnessGroup& g) {
  if (g.Provider)
    if (auto err = CheckID("provider of " + std::string(group), *g.Provider)) return err;
  if (!g.CustomMaintenanceWindow) return {};
  apiv3::MaintenanceWindow w;
  return NewWindow(group, *g.CustomMaintenanceWindow, w);
}

// groups is reset first, so a cluster without Groups gives two empty lists. Entries that are not
// maps, lack a string clusterType or have another type are skipped. data_group and witness_group
// entries are decoded into typed groups in list order. On a decode error, the partly filled entry
// stays at the end and the error is returned.
errors::Error GroupsOf(const apiv3::ClusterDetail& cluster, ClusterGroups& groups) {
  groups = {};
  if (!cluster.Groups) return {};
  for (const auto& entry : *cluster.Groups) {
    if (!entry.isMap()) continue;
    const value::Value* type = entry.find("clusterType");
    if (!type || !type->isString()) continue;
    const bool data = type->asString() == "data_group";
    if (!data && type->asString() != "witness_group") continue;
    std::string json;
    if (auto err = jsonOf(entry, json)) return err;
    if (data) {
      if (auto err = apiv3::Decode(json, groups.Data.emplace_back())) return err;
    } else if (auto err = apiv3::Decode(json, groups.Witness.emplace_back())) {
      return err;
    }
  }
  return {};
}

// deleted picks the deleted-cluster endpoint. An answer without Data is an error that names the
// id.
errors::Error FillSourceCluster(context::Context& ctx, apiv3::APIClient& client, const std::string& id, bool deleted,
                                apiv3::ClusterDetail& cluster, ClusterGroups& groups) {
  auto res =
      deleted ? client.ClustersApi->GetDeletedCluster(ctx.Ctx(), id) : client.ClustersApi->GetCluster(ctx.Ctx(), id);
  if (res.err) return res.err;
  if (!res.value.Data) return fmt::Errorf("the service sent no cluster for %q", id);
  cluster = *res.value.Data;
  return GroupsOf(cluster, groups);
}

namespace {

// The listing the entry gives, else the service's non-empty listing (else nothing).
template <class Fetch>
errors::Error hostedList(const std::optional<std::vector<std::string>>& listed, Fetch fetch,
                         apiv3::Nullable<std::vector<std::string>>& out) {
  // A listing given in the file, even an empty one, is used as it stands, and no request is made.
  if (listed) {
    out = *listed;
    return {};
  }
  auto res = fetch();
  if (res.err) return res.err;
  // A missing or empty service listing leaves out as it was.
  if (res.value.Data && !res.value.Data->empty()) out = *res.value.Data;
  return {};
}

}  // namespace

errors::Error BuildNewDataGroup(context::Context& ctx, apiv3::APIClient& client, std::string_view group,
                                const NewDataGroup& g, const GroupBase& base, apiv3::CreateDataGroup& out) {
  // out is reset so that fields not set below keep their defaults.
  out = apiv3::CreateDataGroup{};
  out.ClusterType = "data_group";
  // Provider, PG type, PG version and node count come from base; region and instance type come
  // from the entry.
  out.Provider = std::make_shared<apiv3::CloudProviderLink>(apiv3::CloudProviderLink{base.Provider});
  out.Region = std::make_shared<apiv3::RegionLink>(apiv3::RegionLink{g.Region});
  out.InstanceType = std::make_shared<apiv3::InstanceType>(apiv3::InstanceType{g.InstanceType});
  out.ClusterArchitecture = std::make_shared<apiv3::ClusterArchitecture2>(
      apiv3::ClusterArchitecture2{.ClusterArchitectureId = "vxdm", .Nodes = base.Nodes});
  out.PgType = std::make_shared<apiv3::PgTypeLink>(apiv3::PgTypeLink{base.PgType});
  out.PgVersion = std::make_shared<apiv3::PgVersionLink>(apiv3::PgVersionLink{base.PgVersion});

  auto storage = std::make_shared<apiv3::Storage>();
  storage->VolumeTypeId = g.VolumeType;
  // With PropertiesFromType, a volume type found in PropertyConfigurableVolumeType after Lower
  // also serves as the properties id. Otherwise the entry's VolumeProperties is used.
  storage->VolumePropertiesId =
      base.PropertiesFromType && cc::In(cc::PropertyConfigurableVolumeType, cc::Lower(g.VolumeType))
          ? g.VolumeType
          : g.VolumeProperties;
  storage->Size = g.VolumePropertySize;
  storage->Iops = g.VolumePropertyIOPS;
  out.Storage = storage;

  auto window = std::make_shared<apiv3::MaintenanceWindow>();
  // An entry without a window still sends one, enabled, with day 0 and an empty start time.
  if (auto err =
          NewWindow(group, g.CustomMaintenanceWindow ? *g.CustomMaintenanceWindow : FileMaintenanceWindow{}, *window))
    return err;
  out.MaintenanceWindow = window;

  std::vector<apiv3::AllowedIpRange> ranges;
  if (auto err = RangesOf(g.AllowIpRangeMap, ranges)) return err;
  out.AllowedIpRanges = std::move(ranges);
  std::vector<apiv3::ArrayOfNameValueObjectsInner> settings;
  if (auto err = SettingsOf(g.PgConfigMap, settings)) return err;
  out.PgConfig = std::move(settings);
  out.BackupRetentionPeriod = g.BackupRetentionPeriod;
  out.CspAuth = g.IamAuthentication;
  // Any networking value other than private, after Lower, sends public networking.
  out.PrivateNetworking = cc::Lower(g.Networking) == "private";

  const std::string provider = cc::Lower(base.Provider);
  // Only a provider whose lowered id contains "hsky" gets the principal-id listing. For example,
  // hsky:gcp gets both listings, and a provider without "hsky" returns here.
  if (provider.find("hsky") == std::string::npos) return {};
  // The region names a path segment of the listings below.
  if (auto err = CheckID("region of " + std::string(group), g.Region)) return err;
  auto& api = *client.CloudProvidersApi;
  if (auto err = hostedList(
          g.CspSubscriptionIds, [&] { return api.GetPeAllowedPrincipalIds(ctx.Ctx(), base.Provider, g.Region); },
          out.PeAllowedPrincipalIds))
    return err;
  // Service account ids are looked up only for exactly hsky:gcp.
  if (provider != "hsky:gcp") return {};
  return hostedList(
      g.ServiceAccountIds, [&] { return api.GetServiceAccountIds(ctx.Ctx(), base.Provider, g.Region); },
      out.ServiceAccountIds);
}

// Asks the service to size a witness group for a provider and region. A missing Data gives an
// empty result, and absent InstanceType or Storage is replaced by an empty object, so callers may
// dereference both.
errors::Error SizeWitnessGroup(context::Context& ctx, apiv3::APIClient& client, const std::string& provider,
                               const std::string& region, apiv3::UtilsCalculateWitnessGroupParamsData& out) {
  apiv3::CalculateWitnessGroupFromProviderAndRegion body{
      .Provider = std::make_shared<apiv3::CloudProviderLink>(apiv3::CloudProviderLink{provider}),
      .Region = std::make_shared<apiv3::RegionLink>(apiv3::RegionLink{region})};
  auto res = client.UtilsApi->CalculateWitnessGroupParams(ctx.Ctx(), apiv3::ToValue(body));
  if (res.err) return res.err;
  out = res.value.Data ? *res.value.Data : apiv3::UtilsCalculateWitnessGroupParamsData{};
  if (!out.InstanceType) out.InstanceType = std::make_shared<apiv3::CloudProviderRegionInstanceType>();
  if (!out.Storage) out.Storage = std::make_shared<apiv3::StorageResponse>();
  return {};
}

errors::Error BuildNewWitnessGroup(context::Context& ctx, apiv3::APIClient& client, std::string_view group,
                                   const NewWitnessGroup& g, const std::string& defaultProvider, double nodes,
                                   apiv3::CreateWitnessGroup& out) {
  // An entry without a provider takes the default; add-group passes the first data group's
  // provider.
  const std::string provider = g.Provider ? *g.Provider : defaultProvider;
  auto regions = client.CloudProvidersApi->GetCloudProviderRegions(ctx.Ctx(), provider, nullptr);
  if (regions.err) return regions.err;
  bool supported = false;
  // The region must equal a RegionId in the provider's list; a missing or empty list rejects every
  // region.
  for (const auto& r : regions.value.Data.value_or(std::vector<apiv3::CloudProviderRegion>{}))
    supported = supported || r.RegionId == g.Region;
  if (!supported)
    return fmt::Errorf("the region %s is not in the supported list of %s provider", fmt::Printable(g.Region),
                       fmt::Printable(provider));

  apiv3::UtilsCalculateWitnessGroupParamsData sized;
  if (auto err = SizeWitnessGroup(ctx, client, provider, g.Region, sized)) return err;
  out = apiv3::CreateWitnessGroup{};
  out.ClusterArchitecture = std::make_shared<apiv3::ClusterArchitecture2>(
      apiv3::ClusterArchitecture2{.ClusterArchitectureId = "vxdm", .Nodes = nodes});
  out.ClusterType = "witness_group";
  out.Provider = std::make_shared<apiv3::CloudProviderLink>(apiv3::CloudProviderLink{provider});
  out.Region = std::make_shared<apiv3::RegionLink>(apiv3::RegionLink{g.Region});
  out.InstanceType = std::make_shared<apiv3::InstanceType>(apiv3::InstanceType{sized.InstanceType->InstanceTypeId});
  const auto& s = *sized.Storage;
  out.Storage = std::make_shared<apiv3::Storage>(apiv3::Storage{.Iops = s.Iops,
                                                                .Size = s.Size,
                                                                .Throughput = s.Throughput,
                                                                .VolumePropertiesId = s.VolumePropertiesId,
                                                                .VolumeTypeId = s.VolumeTypeId});
  // Unlike a new data group, a witness group without a window in the file sends none.
  if (g.CustomMaintenanceWindow) {
    auto window = std::make_shared<apiv3::MaintenanceWindow>();
    if (auto err = NewWindow(group, *g.CustomMaintenanceWindow, *window)) return err;
    out.MaintenanceWindow = window;
  }
  return {};
}

// With hint, the common cluster printer writes the message for the vxdm subcommand. Without it,
// only the started text and the cluster-id line are written, each ending in a line feed.
void PrintStarted(context::Context& ctx, cli::Command& cmd, std::string_view started, const std::string& clusterId,
                  bool hint) {
  if (hint) {
    cc::PrintStarted(ctx, cmd.ErrOrStderr(), started, messages::SHOW_CLUSTER_ID, definitions::SubCommandVXDM,
                     clusterId);
    return;
  }
  cmd.ErrOrStderr() << started << "\n" << fmt::Sprintf(messages::SHOW_CLUSTER_ID, clusterId) << "\n";
}

// An answer without Data gives an empty id rather than an error.
std::string ClusterIdOf(const apiv3::ClusterIdResponse& r) { return r.Data ? r.Data->ClusterId : std::string(); }

// Builds what every file-driven command shares: name and alias, long text followed by the sample,
// an example, no positional arguments, --config-file first with any extra flags after it in
// definition order, and a pre-run that requires --config-file. configFile is bound by reference
// and must outlive the command.
std::unique_ptr<cli::Command> NewFileCmdFrame(context::Context& ctx, const FileCommand& texts,
                                              std::string& configFile) {
  auto cmd = std::make_unique<cli::Command>(std::string(texts.use), std::string(texts.shortText));
  if (!texts.alias.empty()) cmd->Aliases = {std::string(texts.alias)};
  cmd->Long = std::string(texts.longText) + "\n" + std::string(texts.sample);
  cmd->Example =
      fmt::Sprintf("%[1]v vxdm %s --config-file path_to_config_file.yaml", definitions::ModuleName, texts.use);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  cmdutil::StringFlag(
      *cmd, FlagConsts.ConfigFile, configFile,
      fmt::Sprintf("Path to the cluster vxdm config yaml file, use 'vxdm %s --help' to check the config file "
                   "specification.",
                   texts.use));
  if (texts.moreFlags) texts.moreFlags(*cmd);
  // --config-file is required, but it is not checked as an id because the ids list is empty.
  cmd->PreRunE = MandatoryFlags({std::string(FlagConsts.ConfigFile.Long)}, {});
  UseChangeFlags(ctx, *cmd);
  return cmd;
}

// Adds the credential, confirmation and project flags used by the vxdm commands that change a
// cluster.
void UseChangeFlags(context::Context& ctx, cli::Command& cmd) {
  ctx.UseFlags(cmd,
               {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::FlagProject});
}

}  // namespace skyherd::cmd::vxdm
