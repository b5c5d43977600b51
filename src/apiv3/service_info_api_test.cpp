// The operations outside any project: authentication provider, resources and service status.
#include "apiv3/api_table_test.hpp"
#include "apiv3/provider_api.hpp"
#include "apiv3/resources_api.hpp"
#include "apiv3/status_api.hpp"

namespace skyherd::apiv3::optable {

// Every entry here sets Scope::None and expects a target with no /projects/ prefix, unlike the
// project-scoped tables such as the estate-resource cases; GetProvider and the three status reads
// take only the context, so their entries check just the method, path and canned answer.
INSTANTIATE_OPERATIONS(
    ServiceInfo, {{.name = "GetProvider",
                   .call = Op([](auto& c, auto& ctx) { return c.ProviderApi->GetProvider(ctx); }),
                   .method = "GET",
                   .target = "/auth/provider",
                   .answer = R"({"clientId":"c","issuerUri":"decoded","scope":"openid"})",
                   .scope = Scope::None},
                  {.name = "GetResources",
                   .call = Op([](auto& c, auto& ctx) {
                     // The names are given as b then a and expected as tagNames=b&tagNames=a, so a
                     // list becomes one repeated key per element, kept in the given order and not
                     // sorted.
                     ResourcesApiGetResourcesOpts o{.TagNames = value::List{"b", "a"}};
                     // Options go by address; o lives in the lambda until the call returns.
                     return c.ResourcesApi->GetResources(ctx, &o);
                   }),
                   .method = "GET",
                   .target = "/resources?tagNames=b&tagNames=a",
                   .answer = R"({"data":[{"resourceId":"decoded","tags":[]}]})",
                   .scope = Scope::None},
                  {.name = "GetMaintenanceWindows",
                   .call = Op([](auto& c, auto& ctx) { return c.StatusApi->GetMaintenanceWindows(ctx); }),
                   .method = "GET",
                   .target = "/status/maintenance-windows",
                   .answer = R"({"data":[{"endsAt":{"nanos":0,"seconds":1},"statusMaintenanceWindowId":"decoded"}]})",
                   .scope = Scope::None},
                  {.name = "GetOutages",
                   .call = Op([](auto& c, auto& ctx) { return c.StatusApi->GetOutages(ctx); }),
                   .method = "GET",
                   .target = "/status/outages",
                   .answer = R"({"data":["decoded"]})",
                   .scope = Scope::None},
                  {.name = "GetUnresolvedIncidents",
                   .call = Op([](auto& c, auto& ctx) { return c.StatusApi->GetUnresolvedIncidents(ctx); }),
                   .method = "GET",
                   .target = "/status/unresolved-incidents",
                   .answer = R"({"data":[{"affectedServices":["api"],"id":"decoded"}]})",
                   .scope = Scope::None}});

}  // namespace skyherd::apiv3::optable
