/*
 * Table of operation cases for the monitoring-service calls. Each case runs one call through the
 * test client and expects the request method, the escaped target, the exact body text and, where
 * given, the answer that is decoded. Every target shows the project placeholder filled and
 * percent-escaped.
 */
#include "apiv3/integrations_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// The answer shared by the three assignment cases, so they differ only in the body they send.
constexpr std::string_view kAssigned = R"({"data":{"accepted":true,"reason":"decoded"}})";

}  // namespace

// The last case's .kept text shows the answer written back: the missing nanos come out as 0, and
// the element whose only member is serviceType "other" comes out as an empty object.
INSTANTIATE_OPERATIONS(
    Integrations,
    {{.name = "AssignProjectMonitoringService",
      .call = Op([](auto& c, auto& ctx) {
        // A text value is sent as a JSON string, followed by a newline.
        return c.IntegrationsApi->AssignProjectMonitoringService(ctx, value::Value("grafana"));
      }),
      .method = "PUT",
      .target = "/projects/prj%201/monitoring-services",
      .body = "\"grafana\"\n",
      .answer = std::string(kAssigned)},
     {.name = "AssignProjectMonitoringServiceOfNoValue",
      .call = Op([](auto& c, auto& ctx) {
        // A value with nothing set is sent as JSON null, not as an empty body.
        return c.IntegrationsApi->AssignProjectMonitoringService(ctx, value::Value());
      }),
      .method = "PUT",
      .target = "/projects/prj%201/monitoring-services",
      .body = "null\n",
      .answer = std::string(kAssigned)},
     {.name = "AssignProjectMonitoringServiceOfRecord",
      .call = Op([](auto& c, auto& ctx) {
        return c.IntegrationsApi->AssignProjectMonitoringService(
            ctx, ModelOf(R"({"serviceType":"a&b","settings":{"k":1}})"));
      }),
      .method = "PUT",
      .target = "/projects/prj%201/monitoring-services",
      .body = "{\"serviceType\":\"a\\u0026b\",\"settings\":{\"k\":1}}\n",
      .answer = std::string(kAssigned)},
     {.name = "DeleteProjectMonitoringService",
      .call = Op([](auto& c, auto& ctx) { return c.IntegrationsApi->DeleteProjectMonitoringService(ctx, "a/b?c"); }),
      .method = "DELETE",
      .target = "/projects/prj%201/monitoring-services/a%2Fb%3Fc"},
     {.name = "GetClusterMonitoringServices",
      .call = Op([](auto& c, auto& ctx) { return c.IntegrationsApi->GetClusterMonitoringServices(ctx, "c1"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c1/monitoring-services",
      .answer = R"({"data":[{"status":"decoded"}]})"},
     {.name = "GetProjectMonitoringServices",
      .call = Op([](auto& c, auto& ctx) { return c.IntegrationsApi->GetProjectMonitoringServices(ctx); }),
      .method = "GET",
      .target = "/projects/prj%201/monitoring-services",
      .answer = R"({"data":[{"lastUpdatedAt":{"seconds":7}},{"serviceType":"other"}]})",
      .kept = R"({"data":[{"lastUpdatedAt":{"nanos":0,"seconds":7}},{}]})"}});

}  // namespace skyherd::apiv3::optable
