#include "cmd/cluster/update_builders.hpp"

#include <algorithm>
#include <ostream>
#include <utility>

#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/common/report.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {
namespace {

using common::FlagConsts;
bool given(const UpdateFlags& in, const common::Flag& f) { return in.Given(f.Long); }

std::string trimmed(std::string_view s) {
  const char* blanks = " \t\n\r\f\v";
  auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(blanks) - first + 1));
}

bool clusterPgBouncerEnabled(const apiv3::ClusterDetail& cluster) {
  return cluster.PgBouncer && cluster.PgBouncer->IsEnabled;
}

// One {name, operation, value} per pair of a settings flag, names and values trimmed, by name.
void appendPgBouncerSettings(std::vector<apiv3::PgBouncerSettings>& settings,
                             const std::map<std::string, std::string>& pairs, const std::string& operation) {
  auto list = common::ParsePGConfig(common::SortStringMap(pairs));
  for (const auto& entry : *list)
    settings.push_back({.Name = entry.Name, .Operation = operation, .Value = entry.Value});
}

errors::Error updatePgBouncerSettings(apiv3::PatchCluster& body, const UpdateFlags& in,
                                      const apiv3::ClusterDetail& cluster) {
  bool rw = given(in, FlagConsts.PgBouncerRWSettings), ro = given(in, FlagConsts.PgBouncerROSettings);
  if (!rw && !ro) return {};
  std::vector<apiv3::PgBouncerSettings> settings;
  appendPgBouncerSettings(settings, in.PgBouncerRWSettings, "read-write");
  if (ro) {
    bool readOnly = cluster.ReadOnlyConnections.value_or(false) || body.ReadOnlyConnections.value_or(false);
    if (!readOnly) return errors::New(std::string(messages::INVALID_PGBOUNCER_RO_SETTINGS));
    appendPgBouncerSettings(settings, in.PgBouncerROSettings, "read-only");
  }
  body.PgBouncer = std::make_shared<apiv3::PgBouncer>(apiv3::PgBouncer{.IsEnabled = true, .Settings = settings});
  return {};
}

}  // namespace

errors::Error updateClusterName(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  if (!in.NewName.empty()) body.ClusterName = in.NewName;
  return {};
}

errors::Error updateInstanceType(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  if (!in.InstanceType.empty())
    body.InstanceType = std::make_shared<apiv3::InstanceType>(apiv3::InstanceType{in.InstanceType});
  return {};
}

errors::Error updatePassword(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  if (!in.Password.empty()) body.Password = in.Password;
  return {};
}

errors::Error updatePrivateNetworking(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  if (in.Networking.empty()) return {};
  std::string networking = common::Lower(in.Networking);
  if (networking == "public") {
    body.PrivateNetworking = false;
  } else if (networking == "private") {
    body.PrivateNetworking = true;
  } else {
    return fmt::Errorf(messages::INVALID_NETWORK_TYPE, in.Networking);
  }
  return {};
}

errors::Error updateAllowIpRangeMap(apiv3::PatchCluster& body, const UpdateFlags& in,
                                    const apiv3::ClusterDetail& cluster) {
  if (!given(in, FlagConsts.CidrBlocks)) return {};
  bool privateNetworking = body.PrivateNetworking.value_or(cluster.PrivateNetworking);
  if (privateNetworking) return errors::New(std::string(messages::INVALID_CONFIG_FOR_CIDR));
  body.AllowedIpRanges = common::ParseCIDRBlocks(in.CidrBlocks);
  return {};
}

errors::Error updatePgConfigMap(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  if (!given(in, FlagConsts.PgConfig)) return {};
  body.PgConfig = *common::ParsePGConfig(in.PgConfig);
  return {};
}

errors::Error updateStorage(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster) {
  bool properties = given(in, FlagConsts.VolumeProperties), size = given(in, FlagConsts.VolumeSize),
       iops = given(in, FlagConsts.VolumeIops);
  if (!properties && !size && !iops) return {};
  std::string type = cluster.Storage ? cluster.Storage->VolumeTypeId : "";
  if ((size || iops) && !common::In(common::PropertyConfigurableVolumeType, type))
    return fmt::Errorf(messages::INVALID_VOLUME_PROPERTY_CONFIG, type);
  if (size && !common::In(common::PropertyConfigurableVolumeSize, type))
    return fmt::Errorf(messages::NOT_ALLOWED_VOLUME_SIZE_ERR, type);
  if (iops && !common::In(common::PropertyConfigurableVolumeIOPS, type))
    return fmt::Errorf(messages::NOT_ALLOWED_VOLUME_IOPS_ERR, type);
  auto storage = std::make_shared<apiv3::UpdateStorage>();
  if (properties) storage->VolumePropertiesId = in.VolumeProperties;
  if (size) {
    if (auto err = common::ValidateVolumeSize(in.VolumeSize)) return err;
    storage->Size = in.VolumeSize;
  }
  if (iops) storage->Iops = std::to_string(in.VolumeIops);
  body.Storage = storage;
  return {};
}

errors::Error updateClusterArchitecture(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  const std::string& arch = in.ClusterArch;
  if (arch.empty()) return {};
  if (arch == "ha") {
    body.ClusterArchitecture = std::make_shared<apiv3::ClusterArchitecture2>(
        apiv3::ClusterArchitecture2{.ClusterArchitectureId = "ha", .Nodes = static_cast<double>(in.HaReplicas) + 1});
  } else if (arch == "single") {
    body.ClusterArchitecture = std::make_shared<apiv3::ClusterArchitecture2>(
        apiv3::ClusterArchitecture2{.ClusterArchitectureId = "single", .Nodes = 1});
  } else if (arch == "vxdm") {
    return errors::New(std::string(messages::NOT_SUPPORT_ERR_ARCH_VXDM));
  } else {
    return fmt::Errorf(messages::INVALID_UPDATE_CLUSTER_ARCH, arch);
  }
  return {};
}

errors::Error updateHaReplicas(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster) {
  if (!given(in, FlagConsts.HAReplicas) || given(in, FlagConsts.ClusterArch)) return {};
  std::string arch = cluster.ClusterArchitecture ? cluster.ClusterArchitecture->ClusterArchitectureId : "";
  if (arch != "ha") return errors::New(std::string(messages::INVALID_REPLICA_ARCH));
  body.ClusterArchitecture = std::make_shared<apiv3::ClusterArchitecture2>(
      apiv3::ClusterArchitecture2{.ClusterArchitectureId = "ha", .Nodes = static_cast<double>(in.HaReplicas) + 1});
  return {};
}

errors::Error updateBackupRetentionPeriod(apiv3::PatchCluster& body, const UpdateFlags& in,
                                          const apiv3::ClusterDetail&) {
  if (!given(in, FlagConsts.BackupRetentionPeriod)) return {};
  std::string period = common::Lower(in.BackupRetentionPeriod);
  if (auto err = common::ValidateBackupRetentionPeriod(period)) return err;
  body.BackupRetentionPeriod = period;
  return {};
}

namespace {

// Copies a flag's value into its body field when the flag was given; false and an empty list are
// sent as such.
template <auto Field, auto Value, auto Name>
errors::Error copyWhenGiven(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  if (given(in, FlagConsts.*Name)) body.*Field = in.*Value;
  return {};
}

}  // namespace

const UpdateBuilder updateReadOnlyConnections =
    copyWhenGiven<&apiv3::PatchCluster::ReadOnlyConnections, &UpdateFlags::ReadOnlyWorkloads,
                  &common::flagConsts::ReadOnlyWorkloads>;
const UpdateBuilder updateIamAuthentication =
    copyWhenGiven<&apiv3::PatchCluster::CspAuth, &UpdateFlags::IamAuthentication, &common::flagConsts::IamAuth>;
const UpdateBuilder updateCspSubscriptionID =
    copyWhenGiven<&apiv3::PatchCluster::PeAllowedPrincipalIds, &UpdateFlags::CspSubscriptionIDs,
                  &common::flagConsts::CspSubscriptionIDs>;
const UpdateBuilder updateServiceAccountID =
    copyWhenGiven<&apiv3::PatchCluster::ServiceAccountIds, &UpdateFlags::ServiceAccountIDs,
                  &common::flagConsts::ServiceAccountIDs>;
const UpdateBuilder updateSuperuserAccess =
    copyWhenGiven<&apiv3::PatchCluster::SuperuserAccess, &UpdateFlags::SuperuserAccess,
                  &common::flagConsts::SuperuserAccess>;

errors::Error updatePgBouncer(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster) {
  bool pgBouncerGiven = given(in, FlagConsts.PgBouncer);
  bool settingsGiven = given(in, FlagConsts.PgBouncerRWSettings) || given(in, FlagConsts.PgBouncerROSettings);
  if (pgBouncerGiven) {
    if (!in.PgBouncer && settingsGiven) return errors::New(std::string(messages::INVALID_PGBOUNCER_UPDATE));
    body.PgBouncer = std::make_shared<apiv3::PgBouncer>(
        apiv3::PgBouncer{.IsEnabled = in.PgBouncer, .Settings = std::vector<apiv3::PgBouncerSettings>{}});
    if (!in.PgBouncer) return {};
  }
  bool enabling = pgBouncerGiven && in.PgBouncer;
  if (!clusterPgBouncerEnabled(cluster) && !enabling && settingsGiven)
    return errors::New(std::string(messages::INVALID_PGBOUNCER_UPDATE));
  if (clusterPgBouncerEnabled(cluster) || enabling) return updatePgBouncerSettings(body, in, cluster);
  return {};
}

errors::Error updateMaintenanceWindow(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  if (!given(in, FlagConsts.CustomMaintenanceWindow)) return {};
  auto window = std::make_shared<apiv3::MaintenanceWindow>(apiv3::MaintenanceWindow{.IsEnabled = in.MaintenanceWindow});
  if (in.MaintenanceWindow) {
    double day = 0;
    if (auto err = common::ParseStartDay(in.MaintenanceWindowStartDay, std::nullopt, day)) return err;
    window->StartDay = day;
    window->StartTime = in.MaintenanceWindowStartTime;
  }
  body.MaintenanceWindow = window;
  return {};
}

errors::Error updateTags(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  if (!given(in, FlagConsts.Tags)) return {};
  common::Tags tags;
  for (const auto& element : in.Tags) {
    auto eq = element.find('=');
    std::string name = trimmed(std::string_view(element).substr(0, eq)), color;
    if (eq != std::string::npos) {
      auto rest = std::string_view(element).substr(eq + 1);
      color = std::string(rest.substr(0, rest.find('=')));
    }
    if (name.empty() && !color.empty()) return errors::New("only color is provided tag name cannot be empty");
    tags.push_back({.Name = name, .Color = color});
  }
  body.Tags = common::ToAPI(tags);
  return {};
}

namespace {

// The state of one update command: the cluster finder (bound to --id, --provider, --region and
// --name) and the values of the other flags.
struct UpdateOptions {
  std::shared_ptr<common::Finder> finder;
  UpdateFlags Values;
};

// Registers one flag of the table bound to its place in the options.
using Bind = void (*)(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry);

template <auto Field>
void bindText(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry) {
  common::AddFlag{flags}.Text(entry, &(o.Values.*Field));
}
template <auto Field>
void bindSwitch(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry) {
  common::AddFlag{flags}.Switch(entry, &(o.Values.*Field));
}
template <auto Field, std::int64_t Default>
void bindNumber(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry) {
  common::AddFlag{flags}.Number(entry, &(o.Values.*Field), Default);
}
template <auto Field>
void bindList(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry) {
  common::AddFlag{flags}.List(entry, &(o.Values.*Field));
}
template <auto Field>
void bindPairs(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry) {
  common::AddFlag{flags}.Pairs(entry, &(o.Values.*Field));
}
template <auto Field>
void bindSearch(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry) {
  common::AddFlag{flags}.Text(entry, &(o.finder->search.*Field));
}
void bindClusterID(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry) {
  common::AddFlag{flags}.Text(entry, &o.finder->fetcher.ClusterID);
}

struct UpdateFlagDef {
  UpdateFlag which;
  common::FlagSpec common::ClusterFlagTable::*entry;
  Bind bind;
};

using T = common::ClusterFlagTable;
using V = UpdateFlags;
using S = common::prompt_get_cluster::PromptGetCluster;

// Indexed by UpdateFlag.
constexpr UpdateFlagDef kUpdateFlagDefs[] = {
    {UpdateFlag::ID, &T::ID, bindClusterID},
    {UpdateFlag::Provider, &T::Provider, bindSearch<&S::Provider>},
    {UpdateFlag::Region, &T::Region, bindSearch<&S::Region>},
    {UpdateFlag::Name, &T::Name, bindSearch<&S::Name>},
    {UpdateFlag::NewName, &T::NewName, bindText<&V::NewName>},
    {UpdateFlag::Password, &T::Password, bindText<&V::Password>},
    {UpdateFlag::InstanceType, &T::InstanceType, bindText<&V::InstanceType>},
    {UpdateFlag::Networking, &T::Networking, bindText<&V::Networking>},
    {UpdateFlag::CidrBlocks, &T::CidrBlocks, bindText<&V::CidrBlocks>},
    {UpdateFlag::PgConfig, &T::PgConfig, bindPairs<&V::PgConfig>},
    {UpdateFlag::VolumeProperties, &T::VolumeProperties, bindText<&V::VolumeProperties>},
    {UpdateFlag::VolumeSize, &T::VolumeSize, bindText<&V::VolumeSize>},
    {UpdateFlag::VolumeIops, &T::VolumeIops, bindNumber<&V::VolumeIops, 0>},
    {UpdateFlag::ClusterArch, &T::ClusterArch, bindText<&V::ClusterArch>},
    {UpdateFlag::HAReplicas, &T::HAReplicas, bindNumber<&V::HaReplicas, 2>},
    {UpdateFlag::BackupRetentionPeriod, &T::BackupRetentionPeriod, bindText<&V::BackupRetentionPeriod>},
    {UpdateFlag::ReadOnlyWorkloads, &T::ReadOnlyWorkloads, bindSwitch<&V::ReadOnlyWorkloads>},
    {UpdateFlag::IamAuth, &T::IamAuth, bindSwitch<&V::IamAuthentication>},
    {UpdateFlag::CspSubscriptionIDs, &T::CspSubscriptionIDs, bindList<&V::CspSubscriptionIDs>},
    {UpdateFlag::ServiceAccountIDs, &T::ServiceAccountIDs, bindList<&V::ServiceAccountIDs>},
    {UpdateFlag::SuperuserAccess, &T::SuperuserAccess, bindSwitch<&V::SuperuserAccess>},
    {UpdateFlag::PgBouncer, &T::PgBouncer, bindSwitch<&V::PgBouncer>},
    {UpdateFlag::PgBouncerRWSettings, &T::PgBouncerRWSettings, bindPairs<&V::PgBouncerRWSettings>},
    {UpdateFlag::PgBouncerROSettings, &T::PgBouncerROSettings, bindPairs<&V::PgBouncerROSettings>},
    {UpdateFlag::CustomMaintenanceWindow, &T::CustomMaintenanceWindow, bindSwitch<&V::MaintenanceWindow>},
    {UpdateFlag::CustomMaintenanceWindowStartDay, &T::CustomMaintenanceWindowStartDay,
     bindText<&V::MaintenanceWindowStartDay>},
    {UpdateFlag::CustomMaintenanceWindowStartTime, &T::CustomMaintenanceWindowStartTime,
     bindText<&V::MaintenanceWindowStartTime>},
    {UpdateFlag::Tags, &T::Tags, bindList<&V::Tags>},
};

constexpr bool indexedByFlag() {
  for (std::size_t i = 0; i < std::size(kUpdateFlagDefs); ++i)
    if (static_cast<std::size_t>(kUpdateFlagDefs[i].which) != i) return false;
  return std::size(kUpdateFlagDefs) == static_cast<std::size_t>(UpdateFlag::Tags) + 1;
}
static_assert(indexedByFlag(), "one entry per UpdateFlag, in its order");

const UpdateFlagDef& defOf(UpdateFlag flag) { return kUpdateFlagDefs[static_cast<std::size_t>(flag)]; }

// Registers the flags in the order given, bound to the options.
void addUpdateFlags(cli::Command& cmd, UpdateOptions& o, std::span<const UpdateFlag> flags) {
  o.Values.Flags = &cmd.Flags();
  for (auto flag : flags) {
    const auto& def = defOf(flag);
    def.bind(cmd.Flags(), o, common::kUpdateFlags.*def.entry);
  }
}

// The refusal of a run that changes nothing: the command's flags after Name, in table order.
cli::RunFuncE atLeastOneChange(std::span<const UpdateFlag> flags) {
  std::vector<UpdateFlag> changes;
  for (auto flag : flags)
    if (flag > UpdateFlag::Name) changes.push_back(flag);
  std::sort(changes.begin(), changes.end());
  std::vector<std::string> names;
  for (auto flag : changes) names.emplace_back((common::kUpdateFlags.*defOf(flag).entry).name.Long);
  return cmdutil::PrecheckLeastOneFlag(std::move(names));
}

errors::Error runUpdate(context::Context& ctx, cli::Command& cmd, UpdateOptions& o,
                        std::span<const UpdateBuilder> builders) {
  apiv3::ClusterDetail cluster;
  if (auto err = common::FetchEditable(*o.finder, cluster)) return err;
  apiv3::PatchCluster body;
  for (auto build : builders)
    if (auto err = build(body, o.Values, cluster)) return err;
  return common::ConfirmAndPatch(ctx, cmd.ErrOrStderr(),
                                 {.confirm = messages::CONFIRM_UPDATE_CLUSTER,
                                  .canceled = messages::ABORT_UPDATE_CLUSER,
                                  .started = messages::STARTED_UPDATE_CLUSTER},
                                 body, cluster.ClusterId);
}

}  // namespace

std::unique_ptr<cli::Command> NewUpdateCmd(context::Context& ctx, UpdateCommandParts parts) {
  auto o = std::make_shared<UpdateOptions>();
  o->finder = common::NewFinder(ctx, std::move(parts.ClusterTypes));
  auto cmd = std::make_unique<cli::Command>("update", std::string(parts.Short));
  cmd->Aliases = {std::string(parts.Alias)};
  cmd->Long = std::string(parts.Long) + "\nThis subcommand doesn't support interactive mode.";
  cmd->Example = std::move(parts.Example);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  addUpdateFlags(*cmd, *o, parts.Flags);
  parts.PreRun.insert(parts.PreRun.begin(), atLeastOneChange(parts.Flags));
  cmd->PreRunE = cmdutil::WarpFlagErr(cmdutil::CombineRunFuncE(std::move(parts.PreRun)));
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt,
                      context::ApplyFlag::FlagProject, context::ApplyFlag::FlagInteractive});
  cmd->RunE = [o, &ctx, builders = parts.Builders](cli::Command& self, const cli::Args&) {
    return runUpdate(ctx, self, *o, builders);
  };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
