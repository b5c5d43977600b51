/*
 * Builds one GET of the project's cluster architectures and copies the optional q and sort filters
 * into its query; a null opts sends neither.
 */
#include "apiv3/cluster_architectures_api.hpp"

namespace skyherd::apiv3 {

Result<ClusterArchitectures> ClusterArchitecturesApiService::GetClusterArchitectures(
    const RequestContext& ctx, const ClusterArchitecturesApiGetClusterArchitecturesOpts* opts) {
  Operation op{.method = "GET", .path = "/projects/{projectId}/cluster-architectures"};
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
  }
  return client_.Call<ClusterArchitectures>(ctx, op);
}

}  // namespace skyherd::apiv3
