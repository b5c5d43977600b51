// vxdm delete: deletes a distributed cluster named by --id.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/lifecycle.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"

namespace skyherd::cmd::vxdm {

std::unique_ptr<cli::Command> DeleteCmd(context::Context& ctx) {
  return cluster::common::NewLifecycleCmd(
      ctx, std::string(definitions::SubCommandVXDM),
      {.use = "delete",
       .shortText = "Delete VXDM cluster",
       .longText = "Delete the specified VXDM cluster.",
       .exampleFormat = "%[1]v %s delete\n%[1]v %s delete --id p-c5fh47nfjcg4ci71uv32",
       .confirm = messages::CONFIRM_DELETE_CLUSTER,
       .succeeded = messages::SUCCESS_DELETE_CLUSTER,
       .canceled = messages::ABORT_DELETE_CLUSER,
       .call =
           [](context::Context& ctx, const std::string& id, std::string& shown) {
             auto& api = *ctx.ClientV3()->ClustersApi;
             shown = id;
             return api.DeleteCluster(ctx.Ctx(), id).err;
           },
       .checkIdOnly = MandatoryID()});
}

}  // namespace skyherd::cmd::vxdm
