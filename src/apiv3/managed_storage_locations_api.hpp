#pragma once
// The managed storage locations of the current project: created, read, listed and retagged.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_common.hpp"
#include "apiv3/models_insight.hpp"
#include "platform/value/value.hpp"

namespace skyherd::apiv3 {

struct ManagedStorageLocationsApiListManagedStorageLocationsOpts {
  std::optional<value::Value> ProviderRegionIds{};  // query "providerRegionIds", one per element
  std::optional<std::string> Q{};                   // query "q"
  std::optional<bool> UsableInLakehouseSync{};      // query "usableInLakehouseSync"
};

class ManagedStorageLocationsApi {
 public:
  virtual ~ManagedStorageLocationsApi() = default;
  // POST /projects/{projectId}/managed-storage-locations; a refusal (400) carries the
  // service's JSON value as its model.
  virtual Result<ManagedStorageLocationResponse> CreateManagedStorageLocation(
      const RequestContext& ctx, apiv3::CreateManagedStorageLocation body) = 0;
  // GET /projects/{projectId}/managed-storage-locations/{managedStorageLocationId}
  virtual Result<ManagedStorageLocationResponse> GetManagedStorageLocation(
      const RequestContext& ctx, const std::string& managedStorageLocationId) = 0;
  // GET /projects/{projectId}/managed-storage-locations; opts may be null.
  virtual Result<ManagedStorageLocations> ListManagedStorageLocations(
      const RequestContext& ctx, const ManagedStorageLocationsApiListManagedStorageLocationsOpts* opts) = 0;
  // PUT /projects/{projectId}/managed-storage-locations/{managedStorageLocationId}; whatever a
  // 2xx answer holds, the result is Empty.
  virtual Result<Empty> UpdateManagedStorageLocation(const RequestContext& ctx, UpdateManagedStorageLocationBody body,
                                                     const std::string& managedStorageLocationId) = 0;
};

class ManagedStorageLocationsApiService : public ManagedStorageLocationsApi {
 public:
  explicit ManagedStorageLocationsApiService(const APIClient& client) : client_(client) {}
  Result<ManagedStorageLocationResponse> CreateManagedStorageLocation(
      const RequestContext& ctx, apiv3::CreateManagedStorageLocation body) override;
  Result<ManagedStorageLocationResponse> GetManagedStorageLocation(
      const RequestContext& ctx, const std::string& managedStorageLocationId) override;
  Result<ManagedStorageLocations> ListManagedStorageLocations(
      const RequestContext& ctx, const ManagedStorageLocationsApiListManagedStorageLocationsOpts* opts) override;
  Result<Empty> UpdateManagedStorageLocation(const RequestContext& ctx, UpdateManagedStorageLocationBody body,
                                             const std::string& managedStorageLocationId) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
