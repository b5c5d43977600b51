// delete: removes one cluster of the group after confirmation.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/lifecycle.hpp"
#include "messages/messages.hpp"

namespace skyherd::cmd::cluster {

// Builds the delete subcommand for `group` on the shared lifecycle command. The example text keeps
// its format placeholders unfilled here.
std::unique_ptr<cli::Command> DeleteClusterCmd(context::Context& ctx, const std::string& group) {
  return common::NewLifecycleCmd(ctx, group,
                                 {.use = "delete",
                                  .alias = "dc",
                                  .shortText = "Delete cluster",
                                  .longText = "Delete the specified Postgres cluster.",
                                  .exampleFormat = "%[1]v %s delete\n%[1]v %s delete --id p-8nllnskncq\n"
                                                   "%[1]v %s delete --name cli-db --provider azure --region eastus2",
                                  .confirm = messages::CONFIRM_DELETE_CLUSTER,
                                  .succeeded = messages::SUCCESS_DELETE_CLUSTER,
                                  .canceled = messages::ABORT_DELETE_CLUSER,
                                  .call = [](context::Context& ctx, const std::string& id, std::string& reported) {
                                    // reported is set before the request, so it holds the id even
                                    // when the delete fails.
                                    reported = id;
                                    // Only the error of the call is returned, and any response
                                    // data is dropped.
                                    return ctx.ClientV3()->ClustersApi->DeleteCluster(ctx.Ctx(), id).err;
                                  }});
}

}  // namespace skyherd::cmd::cluster
