/*
 * Checks each managed storage location call against one row of the shared operation table. A row
 * pairs a call with the method, target and body it must send and the answers it is given. Every
 * target expects the project as prj%201, and an id holding a slash as one escaped segment.
 */
#include "apiv3/managed_storage_locations_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// One answer serves both create and read, since both decode into ManagedStorageLocationResponse.
constexpr std::string_view kLocation = R"({"data":{"managedStorageLocationId":"decoded"}})";

}  // namespace

INSTANTIATE_OPERATIONS(ManagedStorageLocations,
                       {{.name = "CreateManagedStorageLocation",
                         .call = Op([](auto& c, auto& ctx) {
                           // Only the provider is set, yet the expected body also holds prefix and
                           // regionId as empty strings, while unset tags are absent. Keys appear
                           // in alphabetical order and the body ends with a newline.
                           apiv3::CreateManagedStorageLocation body;
                           body.CloudProviderId = "aws";
                           return c.ManagedStorageLocationsApi->CreateManagedStorageLocation(ctx, body);
                         }),
                         .method = "POST",
                         .target = "/projects/prj%201/managed-storage-locations",
                         .body = "{\"cloudProviderId\":\"aws\",\"prefix\":\"\",\"regionId\":\"\"}\n",
                         .answer = std::string(kLocation),
                         // A refusal carries the service's own JSON value; JSON null carries none.
                         .errorAnswers = {{400, R"({"error":"bad prefix"})", "JSON value"}, {400, "null", ""}}},
                        {.name = "CreateManagedStorageLocationWithNoTags",
                         .call = Op([](auto& c, auto& ctx) {
                           // Emplacing Tags with no elements is what makes "tags":[] appear in the
                           // body, unlike the unset tags of the row above.
                           apiv3::CreateManagedStorageLocation body;
                           body.Tags.emplace();
                           return c.ManagedStorageLocationsApi->CreateManagedStorageLocation(ctx, body);
                         }),
                         .method = "POST",
                         .target = "/projects/prj%201/managed-storage-locations",
                         .body = "{\"cloudProviderId\":\"\",\"prefix\":\"\",\"regionId\":\"\",\"tags\":[]}\n",
                         .answer = std::string(kLocation),
                         .errorAnswers = {{400, R"(["bad"])", "JSON value"}}},
                        {.name = "GetManagedStorageLocation",
                         .call = Op([](auto& c, auto& ctx) {
                           // The slash in m/1 is escaped to %2F, so the id stays one path segment.
                           return c.ManagedStorageLocationsApi->GetManagedStorageLocation(ctx, "m/1");
                         }),
                         .method = "GET",
                         .target = "/projects/prj%201/managed-storage-locations/m%2F1",
                         .answer = std::string(kLocation)},
                        {.name = "ListManagedStorageLocations",
                         .call = Op([](auto& c, auto& ctx) {
                           // Region ids go out as one providerRegionIds parameter per element, in
                           // the order given rather than sorted. The space in q becomes %20, and a
                           // false flag is still sent.
                           ManagedStorageLocationsApiListManagedStorageLocationsOpts o{
                               .ProviderRegionIds = ModelOf(R"(["r2","r1"])"),
                               .Q = "a b",
                               .UsableInLakehouseSync = false};
                           return c.ManagedStorageLocationsApi->ListManagedStorageLocations(ctx, &o);
                         }),
                         .method = "GET",
                         .target = "/projects/prj%201/managed-storage-locations"
                                   "?providerRegionIds=r2&providerRegionIds=r1&q=a%20b&usableInLakehouseSync=false",
                         .answer = R"({"data":[{"managedStorageLocationId":"decoded"}]})"},
                        {.name = "ListManagedStorageLocationsOfNoRegions",
                         .call = Op([](auto& c, auto& ctx) {
                           // An empty region list adds no parameter, so the target carries no
                           // question mark.
                           ManagedStorageLocationsApiListManagedStorageLocationsOpts o{.ProviderRegionIds =
                                                                                           ModelOf("[]")};
                           return c.ManagedStorageLocationsApi->ListManagedStorageLocations(ctx, &o);
                         }),
                         .method = "GET",
                         .target = "/projects/prj%201/managed-storage-locations",
                         .answer = R"({"data":[{"managedStorageLocationId":"decoded"}]})"},
                        {.name = "UpdateManagedStorageLocation",
                         .call = Op([](auto& c, auto& ctx) {
                           // An empty update body still sends "tags":null. No answer is set
                           // because the result is Empty.
                           return c.ManagedStorageLocationsApi->UpdateManagedStorageLocation(
                               ctx, UpdateManagedStorageLocationBody{}, "m/1");
                         }),
                         .method = "PUT",
                         .target = "/projects/prj%201/managed-storage-locations/m%2F1",
                         .body = "{\"tags\":null}\n"}});

}  // namespace skyherd::apiv3::optable
