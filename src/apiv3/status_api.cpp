/*
 * Implements the three status reads, each a fixed GET path with no parameters, query or body,
 * forwarded to the shared client, whose Result for the matching type is returned unchanged.
 */
#include "apiv3/status_api.hpp"

namespace skyherd::apiv3 {

Result<StatusMaintenanceWindows> StatusApiService::GetMaintenanceWindows(const RequestContext& ctx) {
  return client_.Call<StatusMaintenanceWindows>(ctx, {.method = "GET", .path = "/status/maintenance-windows"});
}

Result<StatusOutages> StatusApiService::GetOutages(const RequestContext& ctx) {
  return client_.Call<StatusOutages>(ctx, {.method = "GET", .path = "/status/outages"});
}

Result<UnresolvedIncidents> StatusApiService::GetUnresolvedIncidents(const RequestContext& ctx) {
  return client_.Call<UnresolvedIncidents>(ctx, {.method = "GET", .path = "/status/unresolved-incidents"});
}

}  // namespace skyherd::apiv3
