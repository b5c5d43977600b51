// vxdm pause: pauses a distributed cluster named by --id.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/lifecycle.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"

namespace skyherd::cmd::vxdm {

// Builds the pause command on the shared lifecycle command, passing its help texts, its confirm,
// success and cancel messages, the call below and MandatoryID() as its id check.
std::unique_ptr<cli::Command> PauseCmd(context::Context& ctx) {
  return cluster::common::NewLifecycleCmd(
      ctx, std::string(definitions::SubCommandVXDM),
      {.use = "pause",
       .shortText = "Pause VXDM cluster",
       .longText = "Pause the specified VXDM cluster.",
       .exampleFormat = "%[1]v %s pause\n%[1]v %s pause --id p-c5fh47nfjcg4ci71uv32",
       .confirm = messages::CONFIRM_PAUSE_CLUSTER,
       .succeeded = messages::SUCCESS_PAUSE_CLUSTER,
       .canceled = messages::ABORT_PAUSE_CLUSER,
       .call =
           [](context::Context& ctx, const std::string& id, std::string& shown) {
             auto& api = *ctx.ClientV3()->ClustersApi;
             // The call works on the id the lifecycle command hands it; an error from the service
             // is returned as is and leaves shown untouched.
             auto res = api.PauseCluster(ctx.Ctx(), id);
             if (res.err) return res.err;
             // On success shown gets the cluster id that ClusterIdOf reads from the response, and
             // the empty error returned next means success.
             shown = ClusterIdOf(res.value);
             return errors::Error();
           },
       .checkIdOnly = MandatoryID()});
}

}  // namespace skyherd::cmd::vxdm
