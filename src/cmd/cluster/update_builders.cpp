/*
 * Builds the update subcommand from one table that pairs each update flag with its binding and
 * with the builder that turns it into part of a PATCH body. At construction, NewUpdateCmd
 * registers the requested flags through defOf and collects the rows that have builders. From those
 * rows it derives the at-least-one-change check and a list of builders without repeats. At run
 * time, runUpdate fetches the editable cluster and passes an empty body through those builders in
 * table order, so later builders can read what earlier ones set. It stops at the first refusal,
 * before ConfirmAndPatch is reached.
 */
#include "cmd/cluster/update_builders.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "apiv3/clusters_api.hpp"
#include "apiv3/models.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/common/prompt_get_cluster/prompt_get_cluster.hpp"
#include "cmd/cluster/common/report.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {
namespace {

using common::FlagConsts;

// The flag values of an update command; whether a flag was given is read from its flag set.
struct UpdateFlags {
  // Points at the command's flag set and is set by addUpdateFlags before any binding; while it is
  // null, Given answers false for every flag.
  const cli::FlagSet* Flags = nullptr;
  std::string NewName;
  std::string Password;
  std::string InstanceType;
  std::string Networking;
  std::string CidrBlocks;
  std::string ClusterArch;
  // Matches the registered default of 2 standby replicas, so changing the architecture to ha
  // without --ha-replicas asks for 3 nodes.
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

  // A flag counts as given even when its typed value equals the default, as with
  // --read-only-workloads=false.
  bool Given(std::string_view name) const { return Flags && Flags->Changed(name); }
};

// One update builder: takes the body built so far and sets its own fields from the flags and the
// fetched cluster, or refuses the values. "Given" means set on the command line, whatever the
// value.
using UpdateBuilder = errors::Error (*)(apiv3::PatchCluster& body, const UpdateFlags& in,
                                        const apiv3::ClusterDetail& cluster);

bool given(const UpdateFlags& in, const common::Flag& f) { return in.Given(f.Long); }

// Strips the standard blank characters from both ends. "  ab " gives first 2 and last 3, so length
// 2 and "ab"; an empty or all-blank text gives "".
std::string trimmed(std::string_view s) {
  const char* blanks = " \t\n\r\f\v";
  auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(blanks) - first + 1));
}

// False when the fetched cluster has no PgBouncer record.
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
  // Reached only when PgBouncer is already on in the cluster or is being turned on in this run.
  bool rw = given(in, FlagConsts.PgBouncerRWSettings), ro = given(in, FlagConsts.PgBouncerROSettings);
  if (!rw && !ro) return {};
  std::vector<apiv3::PgBouncerSettings> settings;
  // Read-write entries come first in the list; read-only entries follow only when their flag was
  // given.
  appendPgBouncerSettings(settings, in.PgBouncerRWSettings, "read-write");
  if (ro) {
    // Read-only settings need read-only connections, either already on the cluster or switched on
    // in this body by the read-only-workloads builder, which runs earlier in table order. Example:
    // a cluster without them, given only --pgbouncer-ro-settings, is refused.
    bool readOnly = cluster.ReadOnlyConnections.value_or(false) || body.ReadOnlyConnections.value_or(false);
    if (!readOnly) return errors::New(std::string(messages::INVALID_PGBOUNCER_RO_SETTINGS));
    appendPgBouncerSettings(settings, in.PgBouncerROSettings, "read-only");
  }
  // Replaces any PgBouncer object that updatePgBouncer put in the body, keeping IsEnabled true.
  body.PgBouncer = std::make_shared<apiv3::PgBouncer>(apiv3::PgBouncer{.IsEnabled = true, .Settings = settings});
  return {};
}

errors::Error updateClusterName(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  // An empty value, typed or not, leaves the field out of the body; the instance type and password
  // builders below follow the same rule.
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
  // Compared case-insensitively, so Public sets PrivateNetworking false; the error quotes the text
  // as typed.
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
  // Uses the networking value this body sets, if any, and otherwise the cluster's. Example: a
  // private cluster given --networking public --cidr-blocks is accepted, because the networking
  // builder runs first.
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
  // The three storage flags share this builder, which runs once per command.
  bool properties = given(in, FlagConsts.VolumeProperties), size = given(in, FlagConsts.VolumeSize),
       iops = given(in, FlagConsts.VolumeIops);
  if (!properties && !size && !iops) return {};
  std::string type = cluster.Storage ? cluster.Storage->VolumeTypeId : "";
  // Size or IOPS first need the fetched volume type to be in the configurable list; the size and
  // IOPS lists are then checked separately, and each refusal names the type. A cluster with no
  // storage checks an empty type. Volume properties alone skip all three checks.
  if ((size || iops) && !common::In(common::PropertyConfigurableVolumeType, type))
    return fmt::Errorf(messages::INVALID_VOLUME_PROPERTY_CONFIG, type);
  if (size && !common::In(common::PropertyConfigurableVolumeSize, type))
    return fmt::Errorf(messages::NOT_ALLOWED_VOLUME_SIZE_ERR, type);
  if (iops && !common::In(common::PropertyConfigurableVolumeIOPS, type))
    return fmt::Errorf(messages::NOT_ALLOWED_VOLUME_IOPS_ERR, type);
  auto storage = std::make_shared<apiv3::UpdateStorage>();
  if (properties) storage->VolumePropertiesId = in.VolumeProperties;
  if (size) {
    // A size refused by ValidateVolumeSize stops the run before the body gets any storage.
    if (auto err = common::ValidateVolumeSize(in.VolumeSize)) return err;
    storage->Size = in.VolumeSize;
  }
  // The number is sent as text: 3000 becomes "3000".
  if (iops) storage->Iops = std::to_string(in.VolumeIops);
  body.Storage = storage;
  return {};
}

errors::Error updateClusterArchitecture(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  const std::string& arch = in.ClusterArch;
  if (arch.empty()) return {};
  // ha asks for the replica count plus one nodes: the default 2 gives 3, and --ha-replicas 1 gives
  // 2. single always asks for 1 node. vxdm is refused with its own message, and any other value
  // with the invalid-architecture message that quotes it.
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
  // Skipped when --cluster-architecture was given, since that builder already sized the ha nodes
  // from the same value. On its own, this builder applies only to a cluster that is already ha.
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
  // Lowercased before validation and sending, so 4W is sent as 4w.
  std::string period = common::Lower(in.BackupRetentionPeriod);
  if (auto err = common::ValidateBackupRetentionPeriod(period)) return err;
  body.BackupRetentionPeriod = period;
  return {};
}

// Copies a flag's value into its body field when the flag was given; false and an empty list are
// sent as such.
template <auto Field, auto Value, auto Name>
errors::Error copyWhenGiven(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  // The three member pointers are template arguments, so each alias below becomes a plain function
  // that fits UpdateBuilder.
  if (given(in, FlagConsts.*Name)) body.*Field = in.*Value;
  return {};
}

constexpr UpdateBuilder updateReadOnlyConnections =
    copyWhenGiven<&apiv3::PatchCluster::ReadOnlyConnections, &UpdateFlags::ReadOnlyWorkloads,
                  &common::flagConsts::ReadOnlyWorkloads>;
constexpr UpdateBuilder updateIamAuthentication =
    copyWhenGiven<&apiv3::PatchCluster::CspAuth, &UpdateFlags::IamAuthentication, &common::flagConsts::IamAuth>;
constexpr UpdateBuilder updateCspSubscriptionID =
    copyWhenGiven<&apiv3::PatchCluster::PeAllowedPrincipalIds, &UpdateFlags::CspSubscriptionIDs,
                  &common::flagConsts::CspSubscriptionIDs>;
constexpr UpdateBuilder updateServiceAccountID =
    copyWhenGiven<&apiv3::PatchCluster::ServiceAccountIds, &UpdateFlags::ServiceAccountIDs,
                  &common::flagConsts::ServiceAccountIDs>;
constexpr UpdateBuilder updateSuperuserAccess =
    copyWhenGiven<&apiv3::PatchCluster::SuperuserAccess, &UpdateFlags::SuperuserAccess,
                  &common::flagConsts::SuperuserAccess>;

errors::Error updatePgBouncer(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail& cluster) {
  bool pgBouncerGiven = given(in, FlagConsts.PgBouncer);
  bool settingsGiven = given(in, FlagConsts.PgBouncerRWSettings) || given(in, FlagConsts.PgBouncerROSettings);
  // An explicit --pgbouncer always writes an object. false alone sends IsEnabled false with no
  // settings and stops; false together with settings is refused. true writes an empty settings
  // list, which the settings builder may replace.
  if (pgBouncerGiven) {
    if (!in.PgBouncer && settingsGiven) return errors::New(std::string(messages::INVALID_PGBOUNCER_UPDATE));
    body.PgBouncer = std::make_shared<apiv3::PgBouncer>(
        apiv3::PgBouncer{.IsEnabled = in.PgBouncer, .Settings = std::vector<apiv3::PgBouncerSettings>{}});
    if (!in.PgBouncer) return {};
  }
  bool enabling = pgBouncerGiven && in.PgBouncer;
  // Without --pgbouncer=true, settings for a cluster whose PgBouncer is off are refused. If
  // PgBouncer is already on or is being turned on, the settings are built. With neither the flag
  // nor any settings, nothing changes.
  if (!clusterPgBouncerEnabled(cluster) && !enabling && settingsGiven)
    return errors::New(std::string(messages::INVALID_PGBOUNCER_UPDATE));
  if (clusterPgBouncerEnabled(cluster) || enabling) return updatePgBouncerSettings(body, in, cluster);
  return {};
}

errors::Error updateMaintenanceWindow(apiv3::PatchCluster& body, const UpdateFlags& in, const apiv3::ClusterDetail&) {
  if (!given(in, FlagConsts.CustomMaintenanceWindow)) return {};
  // Turning the window off sends only IsEnabled false. Turning it on also converts the start day
  // through ParseStartDay into a number and sends the start time as typed.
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
  // Each element is split at its first '='. The name is trimmed, and the color is the untrimmed
  // text up to a second '='. Example: " tag2=blue" gives name tag2 and color blue, and "tag1"
  // gives a name with an empty color.
  for (const auto& element : in.Tags) {
    auto eq = element.find('=');
    std::string name = trimmed(std::string_view(element).substr(0, eq)), color;
    if (eq != std::string::npos) {
      auto rest = std::string_view(element).substr(eq + 1);
      color = std::string(rest.substr(0, rest.find('=')));
    }
    // A color without a name is refused; an element that is empty on both sides becomes a tag with
    // empty name and color.
    if (name.empty() && !color.empty()) return errors::New("only color is provided tag name cannot be empty");
    tags.push_back({.Name = name, .Color = color});
  }
  // Once the flag is given and no element is refused, the body's tags are replaced, even when
  // there are no elements.
  body.Tags = common::ToAPI(tags);
  return {};
}

// The state of one update command: the cluster finder (bound to --id, --provider, --region and
// --name) and the values of the other flags.
struct UpdateOptions {
  // The identity flags are bound to this finder's search fields and cluster ID.
  std::shared_ptr<common::Finder> finder;
  UpdateFlags Values;
};

// Registers one flag of the table bound to its place in the options.
using Bind = void (*)(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry);

// Each binder registers one flag through common::AddFlag and points it at the member named by
// Field, so parsing writes straight into UpdateOptions.
template <auto Field>
void bindText(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry) {
  common::AddFlag{flags}.Text(entry, &(o.Values.*Field));
}
template <auto Field>
void bindSwitch(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry) {
  common::AddFlag{flags}.Switch(entry, &(o.Values.*Field));
}
// Default is handed to the registration; for ha replicas it is 2, matching the field's initial
// value.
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
// Identity flags write into the finder's search fields and cluster ID rather than into the values.
template <auto Field>
void bindSearch(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry) {
  common::AddFlag{flags}.Text(entry, &(o.finder->search.*Field));
}
void bindClusterID(cli::FlagSet& flags, UpdateOptions& o, const common::FlagSpec& entry) {
  common::AddFlag{flags}.Text(entry, &o.finder->fetcher.ClusterID);
}

// One flag of the update commands: its names and help text, where its value goes, and the builder
// that takes it into the body (none for the flags that name the cluster). The flags that one
// builder reads each name it; a command runs it once.
struct UpdateFlagDef {
  common::FlagSpec flag;
  Bind bind;
  // Null for the four rows that only locate the cluster; changingRows leaves those rows out.
  UpdateBuilder build;
};

using V = UpdateFlags;
using S = common::prompt_get_cluster::PromptGetCluster;

// Every update flag, in the order in which a command's refusal of a run that changes nothing names
// them and its builders fill the body. A row whose text is restore's takes restore's entry.
constexpr UpdateFlagDef kUpdateFlagTable[] = {
    {{FlagConsts.ID, "Unique identity of source postgres cluster which user wants to update."}, bindClusterID, nullptr},
    {{FlagConsts.Provider, "Cloud provider ID of cluster to update."}, bindSearch<&S::Provider>, nullptr},
    {{FlagConsts.Region, "Region ID of source cluster to update."}, bindSearch<&S::Region>, nullptr},
    {{FlagConsts.Name, "Existing Name of source cluster to update."}, bindSearch<&S::Name>, nullptr},
    {{FlagConsts.NewName, "New Cluster name."}, bindText<&V::NewName>, updateClusterName},
    {{FlagConsts.Password, "New Cluster password."}, bindText<&V::Password>, updatePassword},
    {{FlagConsts.InstanceType, "New Instance Type ID."}, bindText<&V::InstanceType>, updateInstanceType},
    {{FlagConsts.Networking, "New value 'private/public' for networking flag."},
     bindText<&V::Networking>,
     updatePrivateNetworking},
    {{FlagConsts.CidrBlocks,
      "New CIDR blocks list 'x.x.x.x/x=description', to use allowlists to restrict network access."},
     bindText<&V::CidrBlocks>,
     updateAllowIpRangeMap},
    {{FlagConsts.PgConfig, "New Postgres Database Configuration 'PgDB-Property=value'."},
     bindPairs<&V::PgConfig>,
     updatePgConfigMap},
    {{{FlagConsts.VolumeProperties.Long, "V"}, "New Volume properties ID."},  // -V in update only
     bindText<&V::VolumeProperties>,
     updateStorage},
    {common::kRestoreFlags.VolumeSize, bindText<&V::VolumeSize>, updateStorage},
    {common::kRestoreFlags.VolumeIops, bindNumber<&V::VolumeIops, 0>, updateStorage},
    {{FlagConsts.ClusterArch,
      "New Cluster Architecture, [ha]. The only supported scenario now is updating a \u201cSingle Node\u201d cluster "
      "to a \u201cPrimary/Standby High Availability\u201d cluster."},
     bindText<&V::ClusterArch>,
     updateClusterArchitecture},
    {{FlagConsts.HAReplicas,
      "Number of standby replicas. Flag should be specified only if user has selected high-availability type "
      "cluster architecture. Default value considered is 2 (if flag is not specified)."},
     bindNumber<&V::HaReplicas, 2>,
     updateHaReplicas},
    {{FlagConsts.BackupRetentionPeriod,
      "The retention period must be between 1-180 days or 1-25 weeks or 1-6 months, ex: \u201c7d\u201c or "
      "\u201c2w\u201c or \u201c3m\u201d for days, weeks and months respectively."},
     bindText<&V::BackupRetentionPeriod>,
     updateBackupRetentionPeriod},
    {common::kRestoreFlags.ReadOnlyWorkloads, bindSwitch<&V::ReadOnlyWorkloads>, updateReadOnlyConnections},
    {common::kRestoreFlags.IamAuth, bindSwitch<&V::IamAuthentication>, updateIamAuthentication},
    {{FlagConsts.CspSubscriptionIDs,
      "Set cloud service provider specific subscription information, i.e Azure Subscription ID/ AWS account ID/ GCP "
      "project ID. Applicable for Skyherd Hosted clusters"},
     bindList<&V::CspSubscriptionIDs>,
     updateCspSubscriptionID},
    {common::kRestoreFlags.ServiceAccountIDs, bindList<&V::ServiceAccountIDs>, updateServiceAccountID},
    {common::kRestoreFlags.SuperuserAccess, bindSwitch<&V::SuperuserAccess>, updateSuperuserAccess},
    {{FlagConsts.PgBouncer, "Set True to enable PgBouncer connection pooler. Supported on HA clusters only."},
     bindSwitch<&V::PgBouncer>,
     updatePgBouncer},
    {{FlagConsts.PgBouncerRWSettings,
      "Set PgBouncer read-write settings 'property_name=property_value', i.e application_name_add_host, "
      "max_client_conn"},
     bindPairs<&V::PgBouncerRWSettings>,
     updatePgBouncer},
    {{FlagConsts.PgBouncerROSettings,
      "Set PgBouncer read-only settings 'property_name=property_value',, i.e application_name_add_host, "
      "max_client_conn"},
     bindPairs<&V::PgBouncerROSettings>,
     updatePgBouncer},
    {common::kRestoreFlags.CustomMaintenanceWindow, bindSwitch<&V::MaintenanceWindow>, updateMaintenanceWindow},
    {common::kRestoreFlags.CustomMaintenanceWindowStartDay, bindText<&V::MaintenanceWindowStartDay>,
     updateMaintenanceWindow},
    {common::kRestoreFlags.CustomMaintenanceWindowStartTime, bindText<&V::MaintenanceWindowStartTime>,
     updateMaintenanceWindow},
    {{FlagConsts.Tags,
      "Tags to assign to the cluster. Tags are in the format 'tag_name=tag_color'. Multiple tags can be provided by "
      "separating them with a comma."},
     bindList<&V::Tags>,
     updateTags},
};

// Compile-time check that no long name has two rows, so the first match defOf finds is the only
// match.
constexpr bool eachNameOnce() {
  for (std::size_t i = 0; i < std::size(kUpdateFlagTable); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (kUpdateFlagTable[i].flag.name.Long == kUpdateFlagTable[j].flag.name.Long) return false;
  return true;
}
static_assert(eachNameOnce(), "one row per update flag");

// Linear search by long name. A command that lists a flag absent from the table throws
// std::logic_error while it is being built, not when it runs.
const UpdateFlagDef& defOf(std::string_view name) {
  for (const auto& def : kUpdateFlagTable)
    if (def.flag.name.Long == name) return def;
  throw std::logic_error("no update flag --" + std::string(name));
}

// Registers the flags in the order given, bound to the options.
void addUpdateFlags(cli::Command& cmd, UpdateOptions& o, const std::vector<common::Flag>& flags) {
  // Set before any binding, so every builder's Given call reads this command's flag set.
  o.Values.Flags = &cmd.Flags();
  for (const auto& flag : flags) {
    const auto& def = defOf(flag.Long);
    // Each flag is registered with its row's help text, so the text comes from the table and not
    // from the caller.
    def.bind(cmd.Flags(), o, def.flag);
  }
}

// The rows of the command's flags that change something, in table order.
std::vector<const UpdateFlagDef*> changingRows(const cli::FlagSet& flags) {
  std::vector<const UpdateFlagDef*> rows;
  for (const auto& def : kUpdateFlagTable)
    if (def.build && flags.Lookup(def.flag.name.Long)) rows.push_back(&def);
  return rows;
}

// The refusal of a run that changes nothing: the command's flags that change something.
cli::RunFuncE atLeastOneChange(const std::vector<const UpdateFlagDef*>& rows) {
  std::vector<std::string> names;
  // PrecheckLeastOneFlag receives every changing flag this command has, in table order.
  for (const auto* def : rows) names.emplace_back(def->flag.name.Long);
  return cmdutil::PrecheckLeastOneFlag(std::move(names));
}

// The builders of those rows, each once.
std::vector<UpdateBuilder> buildersOf(const std::vector<const UpdateFlagDef*>& rows) {
  std::vector<UpdateBuilder> builders;
  // updateStorage, updatePgBouncer and updateMaintenanceWindow each back three rows. The linear
  // search keeps only their first place, so each runs once.
  for (const auto* def : rows)
    if (std::find(builders.begin(), builders.end(), def->build) == builders.end()) builders.push_back(def->build);
  return builders;
}

errors::Error runUpdate(context::Context& ctx, cli::Command& cmd, UpdateOptions& o,
                        const std::vector<UpdateBuilder>& builders) {
  apiv3::ClusterDetail cluster;
  // The cluster is fetched before any builder runs, because builders compare against its current
  // settings.
  if (auto err = common::FetchEditable(*o.finder, cluster)) return err;
  apiv3::PatchCluster body;
  // Builders run in table order on one body; the first refusal returns before ConfirmAndPatch is
  // reached.
  for (auto build : builders)
    if (auto err = build(body, o.Values, cluster)) return err;
  // The body holds only the fields the builders set; the confirm, cancel and start messages and
  // the cluster ID are passed along with it.
  return common::ConfirmAndPatch(ctx, cmd.ErrOrStderr(),
                                 {.confirm = messages::CONFIRM_UPDATE_CLUSTER,
                                  .canceled = messages::ABORT_UPDATE_CLUSER,
                                  .started = messages::STARTED_UPDATE_CLUSTER},
                                 body, cluster.ClusterId);
}

}  // namespace

std::unique_ptr<cli::Command> NewUpdateCmd(context::Context& ctx, UpdateCommandParts parts) {
  // Shared between the RunE lambda and the flag bindings, which store pointers into it, so the
  // options live as long as the command.
  auto o = std::make_shared<UpdateOptions>();
  o->finder = common::NewFinder(ctx, std::move(parts.ClusterTypes));
  auto cmd = std::make_unique<cli::Command>("update", std::string(parts.Short));
  cmd->Aliases = {std::string(parts.Alias)};
  // This note is appended to every caller's long text.
  cmd->Long = std::string(parts.Long) + "\nThis subcommand doesn't support interactive mode.";
  cmd->Example = std::move(parts.Example);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  addUpdateFlags(*cmd, *o, parts.Flags);
  // Computed after registration, so only flags this command actually has count.
  auto changing = changingRows(cmd->Flags());
  // Inserted first, so a run with no changing flag is refused before the caller's checks run;
  // WarpFlagErr wraps the combined check.
  parts.PreRun.insert(parts.PreRun.begin(), atLeastOneChange(changing));
  cmd->PreRunE = cmdutil::WarpFlagErr(cmdutil::CombineRunFuncE(std::move(parts.PreRun)));
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt,
                      context::ApplyFlag::FlagProject, context::ApplyFlag::FlagInteractive});
  // The builder list is computed once, when the command is built, and copied into the lambda.
  cmd->RunE = [o, &ctx, builders = buildersOf(changing)](cli::Command& self, const cli::Args&) {
    return runUpdate(ctx, self, *o, builders);
  };
  return cmd;
}

// Returns every long name in the table, in table order, including the four identity flags, whether
// or not a command registers them.
std::vector<std::string_view> UpdateFlagNames() {
  std::vector<std::string_view> names;
  for (const auto& def : kUpdateFlagTable) names.push_back(def.flag.name.Long);
  return names;
}

}  // namespace skyherd::cmd::cluster
