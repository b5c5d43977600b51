// vxdm delete: deletes a distributed cluster named by --id.
#include "apiv3/clusters_api.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "messages/messages.hpp"

namespace skyherd::cmd::vxdm {

std::unique_ptr<cli::Command> DeleteCmd(context::Context& ctx) {
  return NewClusterActionCmd(
      ctx, {.use = "delete",
            .shortText = "Delete VXDM cluster",
            .longText = "Delete the specified VXDM cluster.",
            .example = "%[1]v vxdm delete\n%[1]v vxdm delete --id p-c5fh47nfjcg4ci71uv32",
            .confirm = messages::CONFIRM_DELETE_CLUSTER,
            .succeeded = messages::SUCCESS_DELETE_CLUSTER,
            .canceled = messages::ABORT_DELETE_CLUSER,
            .call = [](context::Context& ctx, apiv3::ClustersApi& api, const std::string& id, std::string& shown) {
              shown = id;
              return api.DeleteCluster(ctx.Ctx(), id).err;
            }});
}

}  // namespace skyherd::cmd::vxdm
