/*
 * Declares the status reads as an abstract interface plus a service implementing them over an
 * APIClient, so callers can hold either through StatusApi.
 */
#pragma once
// The service's status: maintenance windows, outages and unresolved incidents.
#include "apiv3/client.hpp"
#include "apiv3/models_providers.hpp"

namespace skyherd::apiv3 {

// All three reads take only the request context; none has options or path parameters.
class StatusApi {
 public:
  virtual ~StatusApi() = default;
  // GET /status/maintenance-windows
  virtual Result<StatusMaintenanceWindows> GetMaintenanceWindows(const RequestContext& ctx) = 0;
  // GET /status/outages
  virtual Result<StatusOutages> GetOutages(const RequestContext& ctx) = 0;
  // GET /status/unresolved-incidents
  virtual Result<UnresolvedIncidents> GetUnresolvedIncidents(const RequestContext& ctx) = 0;
};

// client_ is a reference, so the APIClient passed in must outlive this service.
class StatusApiService : public StatusApi {
 public:
  explicit StatusApiService(const APIClient& client) : client_(client) {}
  Result<StatusMaintenanceWindows> GetMaintenanceWindows(const RequestContext& ctx) override;
  Result<StatusOutages> GetOutages(const RequestContext& ctx) override;
  Result<UnresolvedIncidents> GetUnresolvedIncidents(const RequestContext& ctx) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
