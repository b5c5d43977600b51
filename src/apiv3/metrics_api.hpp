#pragma once
// The metrics of one cluster of the current project: those it offers, their levels within a
// time window, and their values over a time range or at one point in time.
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_insight.hpp"

namespace skyherd::apiv3 {

// The body comes before the cluster id, although the cluster stands first in the path.
class MetricsApi {
 public:
  virtual ~MetricsApi() = default;
  // GET /projects/{projectId}/clusters/{clusterId}/metrics/available
  virtual Result<MetricsAvailableResponse> ListAvailableMetrics(const RequestContext& ctx,
                                                                const std::string& clusterId) = 0;
  // POST /projects/{projectId}/clusters/{clusterId}/metrics/levels
  virtual Result<MetricsLevel> PostListLevels(const RequestContext& ctx, MetricsLevelBody body,
                                              const std::string& clusterId) = 0;
  // POST /projects/{projectId}/clusters/{clusterId}/metrics/range
  virtual Result<MetricsRange> PostMetricsRange(const RequestContext& ctx, MetricsRangeBody body,
                                                const std::string& clusterId) = 0;
  // POST /projects/{projectId}/clusters/{clusterId}/metrics/value
  virtual Result<MetricsValue> PostMetricsValue(const RequestContext& ctx, MetricsValueBody body,
                                                const std::string& clusterId) = 0;
};

class MetricsApiService : public MetricsApi {
 public:
  explicit MetricsApiService(const APIClient& client) : client_(client) {}
  Result<MetricsAvailableResponse> ListAvailableMetrics(const RequestContext& ctx,
                                                        const std::string& clusterId) override;
  Result<MetricsLevel> PostListLevels(const RequestContext& ctx, MetricsLevelBody body,
                                      const std::string& clusterId) override;
  Result<MetricsRange> PostMetricsRange(const RequestContext& ctx, MetricsRangeBody body,
                                        const std::string& clusterId) override;
  Result<MetricsValue> PostMetricsValue(const RequestContext& ctx, MetricsValueBody body,
                                        const std::string& clusterId) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
