#pragma once
// The monitoring services of the current project and of one of its clusters: listed, assigned
// to the project and removed from it.
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_insight.hpp"

namespace skyherd::apiv3 {

class IntegrationsApi {
 public:
  virtual ~IntegrationsApi() = default;
  // PUT /projects/{projectId}/monitoring-services; body is any JSON value (null when unset),
  // a text as a JSON string.
  virtual Result<ProjectMonitoringService> AssignProjectMonitoringService(const RequestContext& ctx,
                                                                          ProjectIdMonitoringservicesBody body) = 0;
  // DELETE /projects/{projectId}/monitoring-services/{serviceType}
  virtual Result<void> DeleteProjectMonitoringService(const RequestContext& ctx, const std::string& serviceType) = 0;
  // GET /projects/{projectId}/clusters/{clusterId}/monitoring-services
  virtual Result<ClusterMonitoringServices> GetClusterMonitoringServices(const RequestContext& ctx,
                                                                         const std::string& clusterId) = 0;
  // GET /projects/{projectId}/monitoring-services
  virtual Result<ProjectMonitoringServices> GetProjectMonitoringServices(const RequestContext& ctx) = 0;
};

class IntegrationsApiService : public IntegrationsApi {
 public:
  explicit IntegrationsApiService(const APIClient& client) : client_(client) {}
  Result<ProjectMonitoringService> AssignProjectMonitoringService(const RequestContext& ctx,
                                                                  ProjectIdMonitoringservicesBody body) override;
  Result<void> DeleteProjectMonitoringService(const RequestContext& ctx, const std::string& serviceType) override;
  Result<ClusterMonitoringServices> GetClusterMonitoringServices(const RequestContext& ctx,
                                                                 const std::string& clusterId) override;
  Result<ProjectMonitoringServices> GetProjectMonitoringServices(const RequestContext& ctx) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
