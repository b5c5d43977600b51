/*
 * Builds one GET of /resources, whose path has no project, adding tagNames pairs only when options
 * are given and the field is set.
 */
#include "apiv3/resources_api.hpp"

namespace skyherd::apiv3 {

Result<Resources> ResourcesApiService::GetResources(const RequestContext& ctx,
                                                    const ResourcesApiGetResourcesOpts* opts) {
  Operation op{.method = "GET", .path = "/resources"};
  if (opts) op.query.Opt("tagNames", opts->TagNames);
  return client_.Call<Resources>(ctx, op);
}

}  // namespace skyherd::apiv3
