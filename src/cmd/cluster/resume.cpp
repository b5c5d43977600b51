// resume: resumes one paused cluster of the group after confirmation.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/lifecycle.hpp"
#include "messages/messages.hpp"

namespace skyherd::cmd::cluster {

// Builds the resume command from a lifecycle spec passed to common::NewLifecycleCmd, with
// pausedOnly set; the spec's call lambda is the only part that talks to the clusters API.
std::unique_ptr<cli::Command> ResumeClusterCmd(context::Context& ctx, const std::string& group) {
  return common::NewLifecycleCmd(
      ctx, group,
      {.use = "resume",
       .alias = "rc",
       .shortText = "Resume cluster",
       .longText = "Resume the specified cluster.",
       .exampleFormat = "%[1]v %s resume\n%[1]v %s resume --id p-c5fh47nf\n"
                        "%[1]v %s resume --name my-cluster --provider azure --region eastus2",
       .confirm = messages::CONFIRM_RESUME_CLUSTER,
       .succeeded = messages::SUCCESS_RESUME_CLUSTER,
       .canceled = messages::ABORT_RESUME_CLUSER,
       .pausedOnly = true,
       .call = [](context::Context& ctx, const std::string& id, std::string& reported) {
         // The id handed in is the one the lifecycle command resolved, and the request is sent
         // with the context's call context.
         auto r = ctx.ClientV3()->ClustersApi->ResumeCluster(ctx.Ctx(), id);
         // reported gets the returned cluster id only when the answer carries data; otherwise it
         // keeps whatever the caller put there.
         if (r.value.Data) reported = r.value.Data->ClusterId;
         // The request's error, empty on success, becomes the call's result.
         return r.err;
       }});
}

}  // namespace skyherd::cmd::cluster
