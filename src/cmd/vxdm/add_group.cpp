// vxdm add-group: new data groups and witness groups for a distributed cluster, from a YAML file.
// The change request lists every group the cluster is to have: the existing data groups by id,
// the new ones in full and every witness group sized again.
#include "apiv3/clusters_api.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::vxdm {
namespace {

// Holds one add-group run. complete loads the YAML options and the source cluster with its groups,
// validate checks the entries and needs those groups, and run builds the payload and sends it.
// complete must therefore come before validate, which in turn ensures the non-empty data groups
// that reference needs. cmd must be set before run, which writes to its error stream.
struct AddGroup {
  context::Context& Ctx;
  std::string ConfigFile{};
  optionsAddVXDM Options{};
  cli::Command* cmd = nullptr;
  apiv3::UpdateClusterWithGroups Payload{};
  std::vector<apiv3::DataGroup> SourceDataGroupsMap{};
  std::vector<apiv3::WitnessGroup> SourceWitnessGroupsMap{};
  std::shared_ptr<apiv3::APIClient> Client{};
  apiv3::ClusterDetail SourceCluster{};

  errors::Error complete() {
    // The client is kept so that BuildPayload and run reuse it.
    Client = Ctx.ClientV3();
    // The cluster id from the file is checked before it is used to fetch the cluster.
    if (auto err = ReadConfigFile(ConfigFile, Options)) return err;
    if (auto err = CheckID("clusterId", Options.ClusterId)) return err;
    ClusterGroups groups;
    // false fetches the live cluster rather than a deleted one.
    if (auto err = FillSourceCluster(Ctx, *Client, Options.ClusterId, false, SourceCluster, groups)) return err;
    SourceDataGroupsMap = std::move(groups.Data);
    SourceWitnessGroupsMap = std::move(groups.Witness);
    return {};
  }

  errors::Error validate() {
    if (auto err = CheckConfigExtension(ConfigFile)) return err;
    // Entries are numbered from 1 in messages, e.g. "data group 2" for the second entry.
    for (std::size_t i = 0; i < Options.DataGroups.size(); ++i)
      if (auto err = CheckNewDataGroup(EntryName("data group", i + 1), Options.DataGroups[i])) return err;
    for (std::size_t i = 0; i < Options.WitnessGroups.size(); ++i)
      if (auto err = CheckNewWitnessGroup(EntryName("witness group", i + 1), Options.WitnessGroups[i])) return err;
    // The new groups take provider, Postgres type, version and node count from the first data
    // group: a cluster without one (not a distributed cluster) cannot take groups.
    if (SourceDataGroupsMap.empty())
      return fmt::Errorf("cluster %q has no data group to take the new groups' settings from", Options.ClusterId);
    return {};
  }

  // Needs at least one source data group. A missing link gives an empty id and a missing
  // architecture gives 0 nodes. PropertiesFromType false makes every new data group take its
  // storage properties id from its own VolumeProperties.
  GroupBase reference() const {
    const apiv3::DataGroup& first = SourceDataGroupsMap.front();
    return GroupBase{.Provider = first.Provider ? first.Provider->CloudProviderId : std::string(),
                     .PgType = first.PgType ? first.PgType->PgTypeId : std::string(),
                     .PgVersion = first.PgVersion ? first.PgVersion->PgVersionId : std::string(),
                     .Nodes = first.ClusterArchitecture ? first.ClusterArchitecture->Nodes : 0,
                     .PropertiesFromType = false};
  }

  errors::Error BuildPayload() {
    Payload = apiv3::UpdateClusterWithGroups{
        .ClusterType = "cluster", .Groups = std::vector<apiv3::AnyOfupdateGroupsItems>{}, .Password = Options.Password};
    const GroupBase base = reference();
    auto& groups = *Payload.Groups;

    // Keyed by group id, so a repeated id appears only once and existing groups are sent in id
    // order.
    std::map<std::string, apiv3::UpdateDataGroup> existingData;
    for (const auto& g : SourceDataGroupsMap)
      existingData[g.GroupId] = {.ClusterType = "data_group", .GroupId = g.GroupId};
    std::vector<value::Value> newData;
    // A failing lookup for any new group ends the command before anything is asked or sent.
    for (std::size_t i = 0; i < Options.DataGroups.size(); ++i) {
      apiv3::CreateDataGroup group;
      if (auto err =
              BuildNewDataGroup(Ctx, *Client, EntryName("data group", i + 1), Options.DataGroups[i], base, group))
        return err;
      newData.push_back(apiv3::ToValue(group));
    }
    std::map<std::string, apiv3::UpdateWitnessGroup> existingWitness;
    for (const auto& w : SourceWitnessGroupsMap) {
      apiv3::UtilsCalculateWitnessGroupParamsData sized;
      // Each existing witness group is sized again from its own provider and region, and its node
      // count is set to the first data group's.
      if (auto err = SizeWitnessGroup(Ctx, *Client, w.Provider ? w.Provider->CloudProviderId : std::string(),
                                      w.Region ? w.Region->RegionId : std::string(), sized))
        return err;
      // SizeWitnessGroup always supplies Storage and InstanceType objects, so these dereferences
      // are backed even when the service omits them.
      const auto& s = *sized.Storage;
      existingWitness[w.GroupId] = apiv3::UpdateWitnessGroup{
          .ClusterArchitecture = std::make_shared<apiv3::ClusterArchitecture2>(
              apiv3::ClusterArchitecture2{.ClusterArchitectureId = "vxdm", .Nodes = base.Nodes}),
          .ClusterType = "witness_group",
          .GroupId = w.GroupId,
          .InstanceType =
              std::make_shared<apiv3::InstanceType>(apiv3::InstanceType{sized.InstanceType->InstanceTypeId}),
          .Storage =
              std::make_shared<apiv3::UpdateStorage>(apiv3::UpdateStorage{.Iops = s.Iops,
                                                                          .Size = s.Size,
                                                                          .Throughput = s.Throughput,
                                                                          .VolumePropertiesId = s.VolumePropertiesId,
                                                                          .VolumeTypeId = s.VolumeTypeId})};
    }
    std::vector<value::Value> newWitness;
    for (std::size_t i = 0; i < Options.WitnessGroups.size(); ++i) {
      apiv3::CreateWitnessGroup group;
      // New witness groups default to the first data group's provider and use its node count.
      if (auto err = BuildNewWitnessGroup(Ctx, *Client, EntryName("witness group", i + 1), Options.WitnessGroups[i],
                                          base.Provider, base.Nodes, group))
        return err;
      newWitness.push_back(apiv3::ToValue(group));
    }
    // The final order is existing data groups, new data groups, existing witness groups, then new
    // witness groups.
    for (const auto& [id, g] : existingData) groups.push_back(apiv3::ToValue(g));
    groups.insert(groups.end(), newData.begin(), newData.end());
    for (const auto& [id, g] : existingWitness) groups.push_back(apiv3::ToValue(g));
    groups.insert(groups.end(), newWitness.begin(), newWitness.end());
    return {};
  }

  errors::Error run() {
    if (auto err = BuildPayload()) return err;
    // The question comes only after the whole payload is built, so failed lookups end the command
    // first. Declining returns no error and sends nothing.
    if (!cmdutil::Confirmed(Ctx, cmd->ErrOrStderr(), messages::CONFIRM_STATE_CHANGE_ADD_GROUP,
                            messages::ABORT_STATE_CHANGE_ADD_GROUP))
      return {};
    auto res = Client->ClustersApi->PatchCluster(Ctx.Ctx(), apiv3::ToValue(Payload), Options.ClusterId);
    if (res.err) return res.err;
    // false prints just the started line and the cluster-id line. An answer without Data gives an
    // empty id.
    PrintStarted(Ctx, *cmd, messages::STARTED_STATE_CHANGE_ADD_GROUP, ClusterIdOf(res.value), false);
    return {};
  }
};

}  // namespace

std::unique_ptr<cli::Command> AddGroupCmd(context::Context& ctx) {
  // The shared AddGroup keeps a reference to ctx, so the context must outlive the returned
  // command.
  auto o = std::make_shared<AddGroup>(AddGroup{.Ctx = ctx});
  return NewFileCmd(
      ctx,
      {
          .use = "add-group",
          .shortText = "Add a group to a VXDM cluster",
          .longText = "Add a group to a Skyherd Postgresql VXDM cluster. The cluster configurations and database "
                      "configurations\n"
                      "can be set by a configuration file in YAML format, the configuration file specification is as\n"
                      "below. ",
          .sample = messages::CHANGE_STATE_ADD_GROUP_VXDM_CONFIG_SAMPLE,
      },
      o);
}

}  // namespace skyherd::cmd::vxdm
