// vxdm update: changes a distributed cluster and its groups as a YAML file lists them; what the file
// leaves out stays as it is.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::vxdm {
namespace {

namespace cc = cluster::common;

std::string dataGroupName(const std::string& id) { return fmt::Sprintf("data group %q", id); }

struct UpdateVXDM {
  context::Context& Ctx;
  std::string ConfigFile{};
  optionsUpdateVXDM Options{};
  cli::Command* cmd = nullptr;
  apiv3::UpdateClusterWithGroups Payload{};
  std::map<std::string, apiv3::DataGroup> SourceDataGroupsMap{};
  std::map<std::string, apiv3::WitnessGroup> SourceWitnessGroupsMap{};
  std::shared_ptr<apiv3::APIClient> Client{};
  apiv3::ClusterDetail SourceCluster{};

  errors::Error complete() {
    Client = Ctx.ClientV3();
    if (auto err = ReadConfigFile(ConfigFile, Options)) return err;
    // Group ids go into the body, where an unknown one (the empty id too) is refused by validate
    // (data groups) or ignored (witness groups); only the cluster id names a path.
    if (auto err = CheckID("clusterId", Options.ClusterId)) return err;
    ClusterGroups groups;
    if (auto err = FillSourceCluster(Ctx, *Client, Options.ClusterId, false, SourceCluster, groups)) return err;
    SourceDataGroupsMap = ByID(groups.Data);
    SourceWitnessGroupsMap = ByID(groups.Witness);
    return {};
  }

  errors::Error validateDataGroup(const ChangedDataGroup& g) {
    auto current = SourceDataGroupsMap.find(g.GroupId);
    if (current == SourceDataGroupsMap.end())
      return fmt::Errorf(messages::VXDM_UPDATE_GROUP_DOES_NOT_EXIST, fmt::Printable(g.GroupId));
    if (g.Networking) {
      auto networking = cc::Lower(*g.Networking);
      if (networking != "public" && networking != "private")
        return fmt::Errorf(messages::INVALID_NETWORK_TYPE, *g.Networking);
      if (networking == "private" && Given(g.AllowIpRangeMap))
        return errors::New(std::string(messages::INVALID_CONFIG_FOR_CIDR));
    }
    if (g.VolumeType || g.VolumePropertyIOPS || g.VolumePropertySize) {
      std::string type = g.VolumeType ? *g.VolumeType : currentVolumeType(current->second);
      if (auto err = cc::ValidateVolume(type, g.VolumePropertyIOPS, g.VolumePropertySize)) return err;
    }
    if (g.BackupRetentionPeriod)
      if (auto err = cc::ValidateBackupRetentionPeriod(*g.BackupRetentionPeriod)) return err;
    if (g.CustomMaintenanceWindow) {
      bool changed = false;
      apiv3::MaintenanceWindow w;
      if (auto err = ChangedWindow(dataGroupName(g.GroupId), *g.CustomMaintenanceWindow,
                                   current->second.MaintenanceWindow, changed, w))
        return err;
    }
    return CheckForms(g.AllowIpRangeMap, g.PgConfigMap);
  }

  errors::Error validate() {
    if (auto err = CheckConfigExtension(ConfigFile)) return err;
    for (const auto& g : Options.DataGroups)
      if (auto err = validateDataGroup(g)) return err;
    if (Options.Password && Options.Password->size() < 12) return errors::New("Password must be 12 characters or more");
    for (const auto& w : Options.WitnessGroups) {
      apiv3::MaintenanceWindow window;
      if (auto err = witnessWindow(w, window)) return err;
    }
    return {};
  }

  static std::string currentVolumeType(const apiv3::DataGroup& g) {
    return g.Storage ? g.Storage->VolumeTypeId : std::string();
  }

  // The new window of a witness group: only when the entry gives both start keys (`out` is left
  // disabled and empty otherwise and not sent).
  static bool bothKeys(const ChangedWitnessGroup& w) {
    return w.CustomMaintenanceWindow && w.CustomMaintenanceWindow->StartDay && w.CustomMaintenanceWindow->StartTime;
  }
  errors::Error witnessWindow(const ChangedWitnessGroup& w, apiv3::MaintenanceWindow& out) {
    if (!bothKeys(w)) return {};
    const auto& file = *w.CustomMaintenanceWindow;
    double day = 0;
    if (auto err = StartDay(fmt::Sprintf("witness group %q", w.GroupId), *file.StartDay, day)) return err;
    out = apiv3::MaintenanceWindow{
        .IsEnabled = file.IsEnabled.value_or(true), .StartDay = day, .StartTime = *file.StartTime};
    return {};
  }

  errors::Error changedDataGroup(const ChangedDataGroup& g, const std::shared_ptr<apiv3::ClusterArchitecture2>& arch,
                                 apiv3::UpdateDataGroup& out) {
    const apiv3::DataGroup& current = SourceDataGroupsMap.at(g.GroupId);
    out = apiv3::UpdateDataGroup{.ClusterType = "data_group", .GroupId = g.GroupId};
    if (g.InstanceType) out.InstanceType = std::make_shared<apiv3::InstanceType>(apiv3::InstanceType{*g.InstanceType});
    if (g.VolumeType || g.VolumeProperties || g.VolumePropertyIOPS || g.VolumePropertySize) {
      auto storage = std::make_shared<apiv3::UpdateStorage>();
      storage->VolumeTypeId = g.VolumeType ? *g.VolumeType : currentVolumeType(current);
      if (cc::In(cc::PropertyConfigurableVolumeType, cc::Lower(*storage->VolumeTypeId))) {
        storage->Iops = g.VolumePropertyIOPS;
        storage->Size = g.VolumePropertySize;
        if (current.Storage) {
          if (!storage->Iops) storage->Iops = current.Storage->Iops;
          if (!storage->Size) storage->Size = current.Storage->Size;
        }
        storage->VolumePropertiesId = storage->VolumeTypeId;
      } else {
        storage->VolumePropertiesId = g.VolumeProperties;
        storage->Iops = g.VolumePropertyIOPS;
        storage->Size = g.VolumePropertySize;
      }
      out.Storage = storage;
    }
    if (g.Networking) out.PrivateNetworking = cc::Lower(*g.Networking) == "private";
    if (Given(g.AllowIpRangeMap)) {
      std::vector<apiv3::AllowedIpRange> ranges;
      if (auto err = RangesOf(g.AllowIpRangeMap, ranges)) return err;
      out.AllowedIpRanges = std::move(ranges);
    }
    if (Given(g.PgConfigMap)) {
      std::vector<apiv3::ArrayOfNameValueObjectsInner> settings;
      if (auto err = SettingsOf(g.PgConfigMap, settings)) return err;
      out.PgConfig = std::move(settings);
    }
    if (g.CustomMaintenanceWindow) {
      bool changed = false;
      apiv3::MaintenanceWindow w;
      if (auto err = ChangedWindow(dataGroupName(g.GroupId), *g.CustomMaintenanceWindow, current.MaintenanceWindow,
                                   changed, w))
        return err;
      if (changed) out.MaintenanceWindow = std::make_shared<apiv3::MaintenanceWindow>(w);
    }
    out.BackupRetentionPeriod = g.BackupRetentionPeriod;
    out.CspAuth = g.IamAuthentication;
    if (g.CspSubscriptionIds) out.PeAllowedPrincipalIds = *g.CspSubscriptionIds;
    if (g.ServiceAccountIds) out.ServiceAccountIds = *g.ServiceAccountIds;
    out.ClusterArchitecture = arch;
    return {};
  }

  errors::Error BuildPayload() {
    Payload = apiv3::UpdateClusterWithGroups{.ClusterName = Options.ClusterName,
                                             .ClusterType = "cluster",
                                             .Groups = std::vector<apiv3::AnyOfupdateGroupsItems>{},
                                             .Password = Options.Password};
    if (Options.Tags) Payload.Tags = TagsOf(*Options.Tags);
    std::shared_ptr<apiv3::ClusterArchitecture2> arch;
    if (Options.DataNodes)
      arch = std::make_shared<apiv3::ClusterArchitecture2>(
          apiv3::ClusterArchitecture2{.ClusterArchitectureId = "vxdm", .Nodes = *Options.DataNodes});

    std::map<std::string, apiv3::UpdateDataGroup> data;
    for (const auto& [id, g] : SourceDataGroupsMap) data[id] = {.ClusterType = "data_group", .GroupId = id};
    std::map<std::string, apiv3::UpdateWitnessGroup> witness;
    for (const auto& [id, g] : SourceWitnessGroupsMap) witness[id] = {.ClusterType = "witness_group", .GroupId = id};

    for (const auto& g : Options.DataGroups)
      if (auto err = changedDataGroup(g, arch, data[g.GroupId])) return err;
    for (const auto& w : Options.WitnessGroups) {
      auto it = witness.find(w.GroupId);
      if (it == witness.end() || !bothKeys(w)) continue;
      auto window = std::make_shared<apiv3::MaintenanceWindow>();
      if (auto err = witnessWindow(w, *window)) return err;
      it->second.MaintenanceWindow = window;
    }
    for (const auto& [id, g] : data) Payload.Groups->push_back(apiv3::ToValue(g));
    for (const auto& [id, g] : witness) Payload.Groups->push_back(apiv3::ToValue(g));
    return {};
  }

  errors::Error run() {
    if (auto err = BuildPayload()) return err;
    if (!cmdutil::Confirmed(Ctx, cmd->ErrOrStderr(), messages::CONFIRM_UPDATE_CLUSTER, messages::ABORT_UPDATE_CLUSER))
      return {};
    auto res = Client->ClustersApi->PatchCluster(Ctx.Ctx(), apiv3::ToValue(Payload), Options.ClusterId);
    if (res.err) return res.err;
    PrintStarted(Ctx, *cmd, messages::STARTED_UPDATE_CLUSTER, ClusterIdOf(res.value), false);
    return {};
  }
};

}  // namespace

std::unique_ptr<cli::Command> UpdateCmd(context::Context& ctx) {
  auto o = std::make_shared<UpdateVXDM>(UpdateVXDM{.Ctx = ctx});
  return NewFileCmd(
      ctx,
      {
          .use = "update",
          .shortText = "Update a Skyherd Postgresql vxdm cluster and it's data groups",
          .longText =
              "Update a Skyherd Postgresql VXDM cluster. This command only allows updating a VXDM cluster,\n"
              "to add a VXDM group use 'vxdm add-group'. The cluster configurations and database configurations\n"
              "are set by a configuration file in YAML format, the configuration file specification is as \n"
              "below.",
          .sample = messages::UPDATE_VXDM_CONFIG_SAMPLE,
      },
      o);
}

}  // namespace skyherd::cmd::vxdm
