// pause: pauses one cluster of the group after confirmation.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/lifecycle.hpp"
#include "messages/messages.hpp"

namespace skyherd::cmd::cluster {

// The pause command is built on the shared lifecycle command. pausedOnly stays false, so the
// finder does not filter clusters by phase.
std::unique_ptr<cli::Command> PauseClusterCmd(context::Context& ctx, const std::string& group) {
  return common::NewLifecycleCmd(ctx, group,
                                 {.use = "pause",
                                  .alias = "pc",
                                  .shortText = "Pause cluster",
                                  .longText = "Pause the specified cluster.",
                                  .exampleFormat = "%[1]v %s pause\n%[1]v %s pause --id p-c5fh47nf\n"
                                                   "%[1]v %s pause --name my-cluster --provider azure --region eastus2",
                                  .confirm = messages::CONFIRM_PAUSE_CLUSTER,
                                  .succeeded = messages::SUCCESS_PAUSE_CLUSTER,
                                  .canceled = messages::ABORT_PAUSE_CLUSER,
                                  .call = [](context::Context& ctx, const std::string& id, std::string& reported) {
                                    auto r = ctx.ClientV3()->ClustersApi->PauseCluster(ctx.Ctx(), id);
                                    // `reported` is set only when the response carries data;
                                    // otherwise it stays empty. The call's error is returned
                                    // either way, and a set error stops runLifecycle before it
                                    // prints the success line.
                                    if (r.value.Data) reported = r.value.Data->ClusterId;
                                    return r.err;
                                  }});
}

}  // namespace skyherd::cmd::cluster
