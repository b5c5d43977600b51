// vxdm resume: resumes a distributed cluster named by --id.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/lifecycle.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"

namespace skyherd::cmd::vxdm {

// Builds the resume command on the shared lifecycle command, passing its help texts, its confirm,
// success and cancel messages, the call below and MandatoryID() as its id check.
std::unique_ptr<cli::Command> ResumeCmd(context::Context& ctx) {
  return cluster::common::NewLifecycleCmd(
      ctx, std::string(definitions::SubCommandVXDM),
      {.use = "resume",
       .shortText = "Resume VXDM cluster",
       .longText = "Resume the specified VXDM cluster.",
       .exampleFormat = "%[1]v %s resume\n%[1]v %s resume --id p-c5fh47nfjcg4ci71uv32",
       .confirm = messages::CONFIRM_RESUME_CLUSTER,
       .succeeded = messages::SUCCESS_RESUME_CLUSTER,
       .canceled = messages::ABORT_RESUME_CLUSER,
       .call =
           [](context::Context& ctx, const std::string& id, std::string& shown) {
             auto& api = *ctx.ClientV3()->ClustersApi;
             // The call works on the id the lifecycle command hands it; an error from the service
             // is returned unchanged and shown is not set.
             auto res = api.ResumeCluster(ctx.Ctx(), id);
             if (res.err) return res.err;
             // On success shown gets the cluster id that ClusterIdOf reads from the resume
             // response, and the empty error returned next means success.
             shown = ClusterIdOf(res.value);
             return errors::Error();
           },
       .checkIdOnly = MandatoryID()});
}

}  // namespace skyherd::cmd::vxdm
