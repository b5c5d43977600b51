/*
 * Maps the four metrics calls of one cluster onto the shared APIClient. Listing the metrics on
 * offer is a bodiless GET, while levels, range and value are POSTs built by the post helper and
 * carry the caller's body. Every path places clusterId after {projectId}, and each answer type
 * comes back from client_.Call unchanged.
 */
#include "apiv3/metrics_api.hpp"

namespace skyherd::apiv3 {
namespace {

// A query of the cluster's metrics, its body as JSON.
Operation post(std::string_view path, const std::string& clusterId) {
  // clusterId is the only path parameter given here, yet the expected targets show {projectId}
  // filled as well.
  return {.method = "POST", .path = path, .pathParams = {{"clusterId", clusterId}}, .hasBody = true};
}

}  // namespace

Result<MetricsAvailableResponse> MetricsApiService::ListAvailableMetrics(const RequestContext& ctx,
                                                                         const std::string& clusterId) {
  return client_.Call<MetricsAvailableResponse>(ctx,
                                                {.method = "GET",
                                                 .path = "/projects/{projectId}/clusters/{clusterId}/metrics/available",
                                                 .pathParams = {{"clusterId", clusterId}}});
}

Result<MetricsLevel> MetricsApiService::PostListLevels(const RequestContext& ctx, MetricsLevelBody body,
                                                       const std::string& clusterId) {
  // The body parameter is a local copy whose address is passed to Call; it only has to live until
  // Call returns.
  return client_.Call<MetricsLevel>(ctx, post("/projects/{projectId}/clusters/{clusterId}/metrics/levels", clusterId),
                                    &body);
}

Result<MetricsRange> MetricsApiService::PostMetricsRange(const RequestContext& ctx, MetricsRangeBody body,
                                                         const std::string& clusterId) {
  return client_.Call<MetricsRange>(ctx, post("/projects/{projectId}/clusters/{clusterId}/metrics/range", clusterId),
                                    &body);
}

Result<MetricsValue> MetricsApiService::PostMetricsValue(const RequestContext& ctx, MetricsValueBody body,
                                                         const std::string& clusterId) {
  return client_.Call<MetricsValue>(ctx, post("/projects/{projectId}/clusters/{clusterId}/metrics/value", clusterId),
                                    &body);
}

}  // namespace skyherd::apiv3
