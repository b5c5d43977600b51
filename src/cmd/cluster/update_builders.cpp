#include "cmd/cluster/update_builders.hpp"

#include <functional>
#include <ostream>
#include <utility>

#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {
namespace {

using common::FlagConsts;
using FlagName = decltype(FlagConsts.ID);  // a flag's long and short name

std::string flagName(const FlagName& f) { return std::string(f.Long); }

bool given(const UpdateFlags& in, const FlagName& f) { return in.Given(f.Long); }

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
  bool properties = in.Given("volume-properties"), size = given(in, FlagConsts.VolumeSize),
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
  explicit UpdateOptions(context::Context& ctx);
  UpdateOptions(const UpdateOptions&) = delete;
  UpdateOptions& operator=(const UpdateOptions&) = delete;

  common::prompt_get_cluster::PromptGetCluster Search;
  common::prompt_get_cluster::ClusterFetcher Fetcher;
  UpdateFlags Values;
};

UpdateOptions::UpdateOptions(context::Context& ctx) {
  Search.ctx = &ctx;
  Search.ProviderLabel = std::string(messages::PROMPT_PROVIDER);
  Search.ClusterNameLabel = std::string(messages::PROMPT_CLUSTER_NAME);
  Search.RegionLabel = std::string(messages::PROMPT_REGION);
  Search.PromptClusterArchs = {"single", "ha"};
  Fetcher.ctx = &ctx;
  Fetcher.PromptGetCluster = &Search;
}

// Registers the named flags in the order given, bound to the options.
void addUpdateFlags(cli::Command& cmd, UpdateOptions& o, std::span<const std::string_view> names) {
  auto& f = cmd.Flags();
  auto& v = o.Values;
  v.Flags = &f;
  auto text = [&f](std::string* target, const FlagName& flag, const char* usage) {
    f.StringVar(target, std::string(flag.Long), std::string(flag.Short), "", usage);
  };
  auto boolean = [&f](bool* target, const FlagName& flag, const char* usage) {
    f.BoolVar(target, std::string(flag.Long), std::string(flag.Short), false, usage);
  };
  auto settings = [&f](std::map<std::string, std::string>* target, const FlagName& flag, const char* usage) {
    f.StringToStringVar(target, std::string(flag.Long), std::string(flag.Short), {}, usage);
  };
  auto list = [&f](std::vector<std::string>* target, const FlagName& flag, const char* usage) {
    f.StringSliceVar(target, std::string(flag.Long), std::string(flag.Short), {}, usage);
  };
  const auto& F = FlagConsts;
  const std::map<std::string_view, std::function<void()>> table{
      {F.ID.Long,
       [&] {
         text(&o.Fetcher.ClusterID, F.ID, "Unique identity of source postgres cluster which user wants to update.");
       }},
      {F.Provider.Long, [&] { text(&o.Search.Provider, F.Provider, "Cloud provider ID of cluster to update."); }},
      {F.Region.Long, [&] { text(&o.Search.Region, F.Region, "Region ID of source cluster to update."); }},
      {F.Name.Long, [&] { text(&o.Search.Name, F.Name, "Existing Name of source cluster to update."); }},
      {F.NewName.Long, [&] { text(&v.NewName, F.NewName, "New Cluster name."); }},
      {F.Password.Long, [&] { text(&v.Password, F.Password, "New Cluster password."); }},
      {F.ClusterArch.Long,
       [&] {
         text(&v.ClusterArch, F.ClusterArch,
              "New Cluster Architecture, [ha]. The only supported scenario now is updating a “Single Node” cluster to "
              "a “Primary/Standby High Availability” cluster.");
       }},
      {F.HAReplicas.Long,
       [&] {
         f.IntVar(&v.HaReplicas, flagName(F.HAReplicas), "", 2,
                  "Number of standby replicas. Flag should be specified only if user has selected high-availability "
                  "type cluster architecture. Default value considered is 2 (if flag is not specified).");
       }},
      {F.InstanceType.Long, [&] { text(&v.InstanceType, F.InstanceType, "New Instance Type ID."); }},
      {F.Networking.Long,
       [&] { text(&v.Networking, F.Networking, "New value 'private/public' for networking flag."); }},
      {F.CidrBlocks.Long,
       [&] {
         text(&v.CidrBlocks, F.CidrBlocks,
              "New CIDR blocks list 'x.x.x.x/x=description', to use allowlists to restrict network access.");
       }},
      {F.PgConfig.Long,
       [&] { settings(&v.PgConfig, F.PgConfig, "New Postgres Database Configuration 'PgDB-Property=value'."); }},
      {"volume-properties",
       [&] { f.StringVar(&v.VolumeProperties, "volume-properties", "V", "", "New Volume properties ID."); }},
      {F.VolumeSize.Long,
       [&] {
         text(&v.VolumeSize, F.VolumeSize,
              "New volume size in Gibibytes or Tebibytes, you may append unit suffix Ti, Gi(the default unit).");
       }},
      {F.VolumeIops.Long,
       [&] {
         f.IntVar(&v.VolumeIops, flagName(F.VolumeIops), "", 0, "New volume IOPS(Input/Output Operations Per Second)");
       }},
      {F.BackupRetentionPeriod.Long,
       [&] {
         text(&v.BackupRetentionPeriod, F.BackupRetentionPeriod,
              "The retention period must be between 1-180 days or 1-25 weeks or 1-6 months, ex: “7d“ or “2w“ or “3m” "
              "for days, weeks and months respectively.");
       }},
      {F.ReadOnlyWorkloads.Long,
       [&] {
         boolean(&v.ReadOnlyWorkloads, F.ReadOnlyWorkloads,
                 "Set True to enable read-only workloads, supported on HA clusters only.");
       }},
      {F.IamAuth.Long,
       [&] {
         boolean(&v.IamAuthentication, F.IamAuth,
                 "Set True to enable Identity and Access Management (IAM) Authentication. To allow database users to "
                 "authenticate to Postgres using your cloud provider's IAM.");
       }},
      {F.CspSubscriptionIDs.Long,
       [&] {
         list(&v.CspSubscriptionIDs, F.CspSubscriptionIDs,
              "Set cloud service provider specific subscription information, i.e Azure Subscription ID/ AWS account "
              "ID/ GCP project ID. Applicable for Skyherd Hosted clusters");
       }},
      {F.ServiceAccountIDs.Long,
       [&] {
         list(&v.ServiceAccountIDs, F.ServiceAccountIDs,
              "A Google Cloud Service Account is used for logs. If not set then user will be unable to access log "
              "details for the cluster.");
       }},
      {F.SuperuserAccess.Long,
       [&] {
         boolean(&v.SuperuserAccess, F.SuperuserAccess,
                 "Set True to grant superuser access to the nrvl_admin role. Supported when using your own cloud "
                 "account deployment.");
       }},
      {F.PgBouncer.Long,
       [&] {
         boolean(&v.PgBouncer, F.PgBouncer,
                 "Set True to enable PgBouncer connection pooler. Supported on HA clusters only.");
       }},
      {F.PgBouncerRWSettings.Long,
       [&] {
         settings(&v.PgBouncerRWSettings, F.PgBouncerRWSettings,
                  "Set PgBouncer read-write settings 'property_name=property_value', i.e application_name_add_host, "
                  "max_client_conn");
       }},
      {F.PgBouncerROSettings.Long,
       [&] {
         settings(&v.PgBouncerROSettings, F.PgBouncerROSettings,
                  "Set PgBouncer read-only settings 'property_name=property_value',, i.e application_name_add_host, "
                  "max_client_conn");
       }},
      {F.CustomMaintenanceWindow.Long,
       [&] {
         boolean(&v.MaintenanceWindow, F.CustomMaintenanceWindow, "Set true to enable custom maintenance window.");
       }},
      {F.CustomMaintenanceWindowStartDay.Long,
       [&] {
         text(&v.MaintenanceWindowStartDay, F.CustomMaintenanceWindowStartDay,
              "Custom maintenance window start day. Select desired day (e.g. monday) from a week for maintenance "
              "activities.");
       }},
      {F.CustomMaintenanceWindowStartTime.Long,
       [&] {
         text(&v.MaintenanceWindowStartTime, F.CustomMaintenanceWindowStartTime,
              "Custom maintenance window start time. Set a start time in 24 hour format in UTC (e.g. 15:00) of day to "
              "initiate.");
       }},
      {F.Tags.Long,
       [&] {
         list(&v.Tags, F.Tags,
              "Tags to assign to the cluster. Tags are in the format 'tag_name=tag_color'. Multiple tags can be "
              "provided by separating them with a comma.");
       }},
  };
  for (auto name : names) table.at(name)();
}

errors::Error runUpdate(context::Context& ctx, cli::Command& cmd, UpdateOptions& o,
                        const std::vector<std::string>& clusterTypes, std::span<const UpdateBuilder> builders) {
  o.Search.PromptClusterTypes = clusterTypes;
  apiv3::ClusterDetail cluster;
  if (auto err = o.Fetcher.Fetch(cluster)) return err;
  if (cluster.MaintenanceInProgress.value_or(false))
    return errors::New("cluster maintenance is in-progress cannot edit the cluster now");
  apiv3::PatchCluster body;
  for (auto build : builders)
    if (auto err = build(body, o.Values, cluster)) return err;

  std::ostream& out = cmd.ErrOrStderr();
  if (!ctx.Confirm(messages::CONFIRM_UPDATE_CLUSTER)) {
    out << messages::ABORT_UPDATE_CLUSER << "\n";
    return {};
  }
  auto r = ctx.ClientV3()->ClustersApi->PatchCluster(ctx.Ctx(), apiv3::ToValue(body), cluster.ClusterId);
  if (r.err) return r.err;
  out << messages::STARTED_UPDATE_CLUSTER << "\n" << fmt::Sprintf(messages::SHOW_CLUSTER_ID, cluster.ClusterId) << "\n";
  return {};
}

}  // namespace

std::string UpdateExamples(std::string_view group, std::span<const std::string_view> lines) {
  std::string text;
  for (auto line : lines)
    text += (text.empty() ? "" : "\n") + fmt::Sprintf("%s %s %s", definitions::ModuleName, group, line);
  return text;
}

std::unique_ptr<cli::Command> NewUpdateCmd(context::Context& ctx, UpdateCommandParts parts) {
  auto o = std::make_shared<UpdateOptions>(ctx);
  auto cmd = std::make_unique<cli::Command>("update", std::string(parts.Short));
  cmd->Aliases = {std::string(parts.Alias)};
  cmd->Long = std::string(parts.Long);
  cmd->Example = std::move(parts.Example);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  addUpdateFlags(*cmd, *o, parts.Flags);
  cmd->PreRunE = cmdutil::WarpFlagErr(cmdutil::CombineRunFuncE(std::move(parts.PreRun)));
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt,
                      context::ApplyFlag::FlagProject, context::ApplyFlag::FlagInteractive});
  cmd->RunE = [o, &ctx, types = std::move(parts.ClusterTypes), builders = parts.Builders](
                  cli::Command& self, const cli::Args&) { return runUpdate(ctx, self, *o, types, builders); };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
