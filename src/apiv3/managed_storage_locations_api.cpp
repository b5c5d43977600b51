/*
 * Turns each managed storage location call into one Operation for the shared APIClient. An
 * Operation holds a method, a path template whose placeholders are filled from pathParams,
 * optional query values and a body passed by address. The results of client_.Call are returned as
 * they are, except for the update, which rewraps a bodiless call as Empty.
 */
#include "apiv3/managed_storage_locations_api.hpp"

namespace skyherd::apiv3 {
namespace {

// Collection path, shared by create and list; the item path below is shared by read and update.
constexpr std::string_view kLocations = "/projects/{projectId}/managed-storage-locations";
constexpr std::string_view kLocation = "/projects/{projectId}/managed-storage-locations/{managedStorageLocationId}";

}  // namespace

Result<ManagedStorageLocationResponse> ManagedStorageLocationsApiService::CreateManagedStorageLocation(
    const RequestContext& ctx, apiv3::CreateManagedStorageLocation body) {
  // Only the create passes ErrorModelsWithAny400, so only its 400 answers carry an error model.
  return client_.Call<ManagedStorageLocationResponse>(
      ctx, {.method = "POST", .path = kLocations, .hasBody = true, .errorModels = ErrorModelsWithAny400()}, &body);
}

Result<ManagedStorageLocationResponse> ManagedStorageLocationsApiService::GetManagedStorageLocation(
    const RequestContext& ctx, const std::string& managedStorageLocationId) {
  return client_.Call<ManagedStorageLocationResponse>(
      ctx,
      {.method = "GET", .path = kLocation, .pathParams = {{"managedStorageLocationId", managedStorageLocationId}}});
}

Result<ManagedStorageLocations> ManagedStorageLocationsApiService::ListManagedStorageLocations(
    const RequestContext& ctx, const ManagedStorageLocationsApiListManagedStorageLocationsOpts* opts) {
  Operation op{.method = "GET", .path = kLocations};
  // A null opts sends no query at all. Each Opt adds its parameter only when the optional is set,
  // so a set false still goes out.
  if (opts) {
    op.query.Opt("providerRegionIds", opts->ProviderRegionIds);
    op.query.Opt("q", opts->Q);
    op.query.Opt("usableInLakehouseSync", opts->UsableInLakehouseSync);
  }
  return client_.Call<ManagedStorageLocations>(ctx, op);
}

Result<Empty> ManagedStorageLocationsApiService::UpdateManagedStorageLocation(
    const RequestContext& ctx, UpdateManagedStorageLocationBody body, const std::string& managedStorageLocationId) {
  // Empty has nothing to read, so the answer body is not decoded.
  auto r = client_.Call<void>(ctx,
                              {.method = "PUT",
                               .path = kLocation,
                               .pathParams = {{"managedStorageLocationId", managedStorageLocationId}},
                               .hasBody = true},
                              &body);
  // The value is Empty even when the call failed, so callers must look at err.
  return {.value = Empty{}, .response = std::move(r.response), .err = std::move(r.err)};
}

}  // namespace skyherd::apiv3
