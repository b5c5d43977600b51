// vxdm restore: one data group of an active or deleted distributed cluster restored into a new
// cluster; what the YAML file leaves out is taken from the source cluster and group.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "pkg/prompt/validators.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::vxdm {
namespace {

namespace cc = cluster::common;

// State of one restore run. complete fills Options, SourceCluster and SourceDataGroupsMap;
// validate and BuildPayload both read that map, so complete must run before them. run builds
// Payload and sends it. Ctx is a reference, so the context must outlive this struct.
struct RestoreVXDM {
  context::Context& Ctx;
  std::string ConfigFile{};
  // Set by the source-deleted switch; it picks the source cluster's fetch in complete and the
  // restore endpoint in run.
  bool Deleted = false;
  optionsRestoreVXDM Options{};
  cli::Command* cmd = nullptr;
  apiv3::RestoreClusterWithGroups Payload{};
  // The source cluster's data groups keyed by group id; witness groups are not kept.
  std::map<std::string, apiv3::DataGroup> SourceDataGroupsMap{};
  std::shared_ptr<apiv3::APIClient> Client{};
  apiv3::ClusterDetail SourceCluster{};

  // Only the first listed data group is restored and any further ones are ignored; null when
  // dataGroups is absent or empty.
  const RestoredDataGroup* entry() const {
    return Options.DataGroups && !Options.DataGroups->empty() ? &Options.DataGroups->front() : nullptr;
  }

  // The file is read first because clusterId comes from it, and both ids are checked before any
  // request is made.
  errors::Error complete() {
    Client = Ctx.ClientV3();
    if (auto err = ReadConfigFile(ConfigFile, Options)) return err;
    if (auto err = CheckID("clusterId", Options.ClusterId)) return err;
    // With no entry this check is skipped; validate reports the empty list instead.
    if (entry())
      if (auto err = CheckID("sourceGroupId of data group 1", entry()->SourceGroupId)) return err;
    ClusterGroups groups;
    if (auto err = FillSourceCluster(Ctx, *Client, Options.ClusterId, Deleted, SourceCluster, groups)) return err;
    SourceDataGroupsMap = ByID(groups.Data);
    return {};
  }

  errors::Error validate() {
    if (auto err = CheckConfigExtension(ConfigFile)) return err;
    const RestoredDataGroup* g = entry();
    if (!g) return errors::New("dataGroups lists no data group to restore");
    // sourceGroupId must name a data group of the source cluster, or the run stops here.
    auto source = SourceDataGroupsMap.find(g->SourceGroupId);
    if (source == SourceDataGroupsMap.end())
      return fmt::Errorf(messages::VXDM_UPDATE_GROUP_DOES_NOT_EXIST, fmt::Printable(g->SourceGroupId));
    const apiv3::DataGroup& s = source->second;
    // The restore file has no networking key, so the source group's networking stands; an
    // allowIpRangeMap is refused when that networking is private.
    if (s.PrivateNetworking && Given(g->AllowIpRangeMap))
      return errors::New(std::string(messages::INVALID_CONFIG_FOR_CIDR));
    // Volume type checked: the file's, else the source storage's, else an empty string when the
    // source has no storage.
    std::string type = g->VolumeType ? *g->VolumeType : (s.Storage ? s.Storage->VolumeTypeId : std::string());
    if (auto err = cc::ValidateVolume(type, g->VolumePropertyIOPS, g->VolumePropertySize)) return err;
    if (g->BackupRetentionPeriod)
      if (auto err = cc::ValidateBackupRetentionPeriod(*g->BackupRetentionPeriod)) return err;
    if (g->SelectedRestorePointInTime)
      if (auto err = prompt::ValidateRestoreTime(*g->SelectedRestorePointInTime)) return err;
    // The window is worked out here only to catch its errors early; changed and w are thrown away
    // and BuildPayload works them out again.
    if (g->CustomMaintenanceWindow) {
      bool changed = false;
      apiv3::MaintenanceWindow w;
      if (auto err = ChangedWindow(fmt::Sprintf("data group %q", g->SourceGroupId), *g->CustomMaintenanceWindow,
                                   s.MaintenanceWindow, changed, w))
        return err;
    }
    return CheckForms(g->AllowIpRangeMap, g->PgConfigMap);
  }

  // Null when the source cluster has no tags or an empty list; otherwise each tag is copied with
  // only its color and name.
  static apiv3::Nullable<std::vector<apiv3::TagRequest>> sourceTags(const apiv3::ClusterDetail& c) {
    if (!c.Tags || c.Tags->empty()) return {};
    std::vector<apiv3::TagRequest> tags;
    for (const auto& t : *c.Tags)
      tags.push_back(apiv3::ToValue(apiv3::TagDraft{.Color = t.Color, .TagName = t.TagName}));
    return tags;
  }

  // With none of the four volume keys given, the source storage is copied whole. Otherwise IOPS
  // and size come only from the file, and properties and type fall back to the source's. Example:
  // a file giving only volumeType T, where T lowercased is in PropertyConfigurableVolumeType, gets
  // the source's IOPS and size and T as its properties id; for a type outside that list, absent
  // IOPS and size stay absent.
  apiv3::Storage storage(const RestoredDataGroup& g, const apiv3::DataGroup& s) const {
    apiv3::StorageResponse from = s.Storage ? *s.Storage : apiv3::StorageResponse{};
    if (!g.VolumeType && !g.VolumeProperties && !g.VolumePropertyIOPS && !g.VolumePropertySize)
      return {.Iops = from.Iops,
              .Size = from.Size,
              .VolumePropertiesId = from.VolumePropertiesId,
              .VolumeTypeId = from.VolumeTypeId};
    apiv3::Storage out{.Iops = g.VolumePropertyIOPS,
                       .Size = g.VolumePropertySize,
                       .VolumePropertiesId = g.VolumeProperties.value_or(from.VolumePropertiesId),
                       .VolumeTypeId = g.VolumeType.value_or(from.VolumeTypeId)};
    if (cc::In(cc::PropertyConfigurableVolumeType, cc::Lower(out.VolumeTypeId))) {
      if (!out.Iops) out.Iops = from.Iops;
      if (!out.Size) out.Size = from.Size;
      out.VolumePropertiesId = out.VolumeTypeId;
    }
    return out;
  }

  // Needs validate to have passed: entry() is dereferenced without a check and at() throws when
  // the source group id is not in the map.
  errors::Error BuildPayload() {
    const RestoredDataGroup& g = *entry();
    const apiv3::DataGroup& s = SourceDataGroupsMap.at(g.SourceGroupId);
    Payload = apiv3::RestoreClusterWithGroups{.ClusterName = Options.ClusterName.value_or(SourceCluster.ClusterName),
                                              .ClusterType = "cluster",
                                              .Password = Options.Password};
    // Tags from the file replace the source tags entirely rather than merging with them.
    Payload.Tags = Options.Tags ? TagsOf(*Options.Tags) : sourceTags(SourceCluster);

    apiv3::RestoreDataGroup group{.ClusterType = "data_group", .SourceGroupId = g.SourceGroupId};
    // A null map means the key was left out, so the source group's ranges are kept, or an empty
    // list when it had none.
    if (Given(g.AllowIpRangeMap)) {
      std::vector<apiv3::AllowedIpRange> ranges;
      if (auto err = RangesOf(g.AllowIpRangeMap, ranges)) return err;
      group.AllowedIpRanges = std::move(ranges);
    } else {
      group.AllowedIpRanges = s.AllowedIpRanges.value_or(std::vector<apiv3::AllowedIpRange>{});
    }
    group.BackupRetentionPeriod = g.BackupRetentionPeriod.value_or(s.BackupRetentionPeriod);
    auto arch = std::make_shared<apiv3::ClusterArchitecture2>();
    // dataNodes from the file also sets the architecture id to "vxdm"; with neither that nor a
    // source architecture, a default-built architecture is still sent.
    if (Options.DataNodes) {
      *arch = {.ClusterArchitectureId = "vxdm", .Nodes = *Options.DataNodes};
    } else if (s.ClusterArchitecture) {
      *arch = {.ClusterArchitectureId = s.ClusterArchitecture->ClusterArchitectureId,
               .Nodes = s.ClusterArchitecture->Nodes};
    }
    group.ClusterArchitecture = arch;
    // Tests whether iamAuthentication was given, not its value, so an explicit false still
    // overrides the source's CspAuth.
    group.CspAuth = g.IamAuthentication ? g.IamAuthentication : s.CspAuth;
    group.InstanceType = std::make_shared<apiv3::InstanceType>(
        apiv3::InstanceType{g.InstanceType.value_or(s.InstanceType ? s.InstanceType->InstanceTypeId : std::string())});
    // Starts from the source window, which is replaced only when ChangedWindow reports a change.
    group.MaintenanceWindow = s.MaintenanceWindow;
    if (g.CustomMaintenanceWindow) {
      bool changed = false;
      apiv3::MaintenanceWindow w;
      if (auto err = ChangedWindow(fmt::Sprintf("data group %q", g.SourceGroupId), *g.CustomMaintenanceWindow,
                                   s.MaintenanceWindow, changed, w))
        return err;
      if (changed) group.MaintenanceWindow = std::make_shared<apiv3::MaintenanceWindow>(w);
    }
    if (Given(g.PgConfigMap)) {
      std::vector<apiv3::ArrayOfNameValueObjectsInner> settings;
      if (auto err = SettingsOf(g.PgConfigMap, settings)) return err;
      group.PgConfig = std::move(settings);
    } else {
      group.PgConfig = s.PgConfig ? *s.PgConfig : std::vector<apiv3::ArrayOfNameValueObjectsInner>{};
    }
    group.Region = std::make_shared<apiv3::RegionLink>(
        apiv3::RegionLink{g.Region.value_or(s.Region ? s.Region->RegionId : std::string())});
    // The restore point is passed through as given; left out, it stays unset.
    group.SelectedRestorePointInTime = g.SelectedRestorePointInTime;
    group.Storage = std::make_shared<apiv3::Storage>(storage(g, s));
    Payload.Groups = std::vector<apiv3::RestoreDataGroup>{std::move(group)};
    return {};
  }

  // A declined confirmation returns no error and sends nothing; the payload is built only after
  // the user agrees.
  errors::Error run() {
    if (!cmdutil::Confirmed(Ctx, cmd->ErrOrStderr(), messages::CONFIRM_RESTORE_CLUSTER, messages::ABORT_RESTORE_CLUSER))
      return {};
    if (auto err = BuildPayload()) return err;
    auto& api = *Client->ClustersApi;
    auto body = apiv3::ToValue(Payload);
    // Both endpoints take the same body and the source cluster's id; Deleted alone chooses between
    // them.
    auto res = Deleted ? api.RestoreDeletedCluster(Ctx.Ctx(), body, Options.ClusterId)
                       : api.RestoreCluster(Ctx.Ctx(), body, Options.ClusterId);
    if (res.err) return res.err;
    PrintStarted(Ctx, *cmd, messages::STARTED_RESTORE_CLUSTER, ClusterIdOf(res.value), true);
    return {};
  }
};

}  // namespace

std::unique_ptr<cli::Command> RestoreCmd(context::Context& ctx) {
  // The same o is given to NewFileCmd and bound through the Deleted pointer to the flag, so the
  // value the switch writes is the one complete and run read.
  auto o = std::make_shared<RestoreVXDM>(RestoreVXDM{.Ctx = ctx});
  return NewFileCmd(
      ctx,
      {
          .use = "restore",
          .shortText = "Restore a cluster",
          .longText =
              "Restore a VXDM cluster or a deleted vxdm cluster to a new cluster on same cloud provider. \n"
              "You can either restore an active cluster or restore a deleted cluster within its retention period. \n"
              "You can only restore 1 data group. By default the new cluster will inherit \n"
              "all settings of source cluster, you can change the cluster setting\n"
              "and database configurations by specifying new values in the restore command. ",
          .sample = messages::RESTORE_VXDM_CONFIG_SAMPLE,
          .moreFlags =
              [deleted = &o->Deleted](cli::Command& cmd) {
                cluster::common::AddFlag{cmd.Flags()}.Switch(cluster::common::kSwitchFlags.SourceDeleted, deleted);
              },
      },
      o);
}

}  // namespace skyherd::cmd::vxdm
