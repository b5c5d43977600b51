// vxdm delete-group: removes one data group from a distributed cluster by sending a change that
// lists every other group.
#include "apiv3/clusters_api.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::vxdm {
namespace {

struct DeleteVXDMGroup {
  context::Context& Ctx;
  cli::Command* cmd = nullptr;
  std::string ClusterId{};
  std::string DeleteGroupId{};
  apiv3::UpdateClusterWithGroups Payload{};
  std::map<std::string, apiv3::DataGroup> SourceDataGroupsMap{};
  std::map<std::string, apiv3::WitnessGroup> SourceWitnessGroupsMap{};
  std::shared_ptr<apiv3::APIClient> Client{};
  apiv3::ClusterDetail SourceCluster{};

  errors::Error complete() {
    Client = Ctx.ClientV3();
    ClusterGroups groups;
    if (auto err = FillSourceCluster(Ctx, *Client, ClusterId, false, SourceCluster, groups)) return err;
    SourceDataGroupsMap = ByID(groups.Data);
    SourceWitnessGroupsMap = ByID(groups.Witness);
    return {};
  }

  errors::Error validate() {
    if (SourceDataGroupsMap.contains(DeleteGroupId)) return {};
    return fmt::Errorf(messages::VXDM_UPDATE_GROUP_DOES_NOT_EXIST, fmt::Printable(DeleteGroupId));
  }

  void BuildPayload() {
    Payload = apiv3::UpdateClusterWithGroups{.ClusterType = "cluster",
                                             .Groups = std::vector<apiv3::AnyOfupdateGroupsItems>{}};
    for (const auto& [id, g] : SourceDataGroupsMap)
      if (id != DeleteGroupId)
        Payload.Groups->push_back(apiv3::ToValue(apiv3::UpdateDataGroup{.ClusterType = "data_group", .GroupId = id}));
    for (const auto& [id, g] : SourceWitnessGroupsMap)
      Payload.Groups->push_back(
          apiv3::ToValue(apiv3::UpdateWitnessGroup{.ClusterType = "witness_group", .GroupId = id}));
  }

  errors::Error run() {
    BuildPayload();
    if (!cmdutil::Confirmed(Ctx, cmd->ErrOrStderr(), messages::CONFIRM_UPDATE_CLUSTER, messages::ABORT_UPDATE_CLUSER))
      return {};
    auto res = Client->ClustersApi->PatchCluster(Ctx.Ctx(), apiv3::ToValue(Payload), ClusterId);
    if (res.err) return res.err;
    PrintStarted(Ctx, *cmd, messages::STARTED_DELETE_DATA_GROUP, ClusterIdOf(res.value), false);
    return {};
  }
};

}  // namespace

std::unique_ptr<cli::Command> DeleteGroupCmd(context::Context& ctx) {
  auto o = std::make_shared<DeleteVXDMGroup>(DeleteVXDMGroup{.Ctx = ctx});
  auto cmd = std::make_unique<cli::Command>("delete-group {--id --group-id}", "Delete a group from a VXDM cluster");
  cmd->Long = "Update Skyherd Postgresql vxdm cluster and delete data group from the cluster";
  cmd->Example =
      fmt::Sprintf("%[1]v vxdm delete-group --id clusterID --group-id clusterDataGroupID", definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  cmdutil::StringFlag(*cmd, FlagConsts.ID, o->ClusterId, "Cluster ID");
  cmdutil::StringFlag(*cmd, FlagConsts.GroupID, o->DeleteGroupId, "Group ID");
  std::vector<std::string> flags{std::string(FlagConsts.ID.Long), std::string(FlagConsts.GroupID.Long)};
  cmd->PreRunE = MandatoryFlags(flags, flags);
  UseChangeFlags(ctx, *cmd);
  BindSteps(*cmd, o);
  return cmd;
}

}  // namespace skyherd::cmd::vxdm
