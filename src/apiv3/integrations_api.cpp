/*
 * Implements the monitoring-service calls by passing each one to the shared APIClient as a fixed
 * method and path template. The client fills the path placeholders; only serviceType and clusterId
 * are handed over here as path parameters. Only the assignment sends a body.
 */
#include "apiv3/integrations_api.hpp"

namespace skyherd::apiv3 {
namespace {

// Shared by the assignment and by the project listing, which differ only in their method.
constexpr std::string_view kServices = "/projects/{projectId}/monitoring-services";

}  // namespace

Result<ProjectMonitoringService> IntegrationsApiService::AssignProjectMonitoringService(
    const RequestContext& ctx, ProjectIdMonitoringservicesBody body) {
  // hasBody makes the client encode the body argument, which points to the by-value parameter and
  // so lives until Call returns.
  return client_.Call<ProjectMonitoringService>(ctx, {.method = "PUT", .path = kServices, .hasBody = true}, &body);
}

Result<void> IntegrationsApiService::DeleteProjectMonitoringService(const RequestContext& ctx,
                                                                    const std::string& serviceType) {
  // serviceType fills one path segment, so the tests' "a/b?c" is sent as a%2Fb%3Fc.
  return client_.Call<void>(ctx, {.method = "DELETE",
                                  .path = "/projects/{projectId}/monitoring-services/{serviceType}",
                                  .pathParams = {{"serviceType", serviceType}}});
}

Result<ClusterMonitoringServices> IntegrationsApiService::GetClusterMonitoringServices(const RequestContext& ctx,
                                                                                       const std::string& clusterId) {
  return client_.Call<ClusterMonitoringServices>(
      ctx, {.method = "GET",
            .path = "/projects/{projectId}/clusters/{clusterId}/monitoring-services",
            .pathParams = {{"clusterId", clusterId}}});
}

Result<ProjectMonitoringServices> IntegrationsApiService::GetProjectMonitoringServices(const RequestContext& ctx) {
  return client_.Call<ProjectMonitoringServices>(ctx, {.method = "GET", .path = kServices});
}

}  // namespace skyherd::apiv3
