/*
 * Lists the Postgres operations, each pairing a call with the method, encoded target and request
 * body it is expected to produce and a response body. The targets show the context project "prj 1"
 * filled into {projectId} as prj%201. Query pairs appear in key order rather than in the order the
 * code adds them. A list option becomes one pair per element.
 */
#include "apiv3/postgres_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {

INSTANTIATE_OPERATIONS(
    Postgres,
    {{.name = "GetPgBouncerSettings",
      .call = Op([](auto& c, auto& ctx) { return c.PostgresApi->GetPgBouncerSettings(ctx); }),
      .method = "GET",
      .target = "/projects/prj%201/pg-bouncer-settings",
      .answer = R"({"name":"decoded","operation":"set","value":"1"})"},
     {.name = "GetPgConfigParameters",
      .call = Op([](auto& c, auto& ctx) {
        // Sort set to empty still yields sort=, while the unset Q yields nothing; the list keeps
        // its order, and the space in "pg vector" is sent as %20.
        PostgresApiGetPgConfigParametersOpts o{.ExtensionIds = value::List{"postgis", "pg vector"}, .Sort = ""};
        // The empty version id is still sent, as pgVersionId=.
        return c.PostgresApi->GetPgConfigParameters(ctx, "epas", "", &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/pg-config-parameters?extensionIds=postgis"
                "&extensionIds=pg%20vector&pgTypeId=epas&pgVersionId=&sort=",
      .answer = R"({"data":[{"name":"decoded"}]})"},
     {.name = "GetPgConfigParametersWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.PostgresApi->GetPgConfigParameters(ctx, "epas", "16", nullptr); }),
      .method = "GET",
      .target = "/projects/prj%201/pg-config-parameters?pgTypeId=epas&pgVersionId=16",
      .answer = R"({"data":[{"name":"decoded"}]})"},
     {.name = "GetPgTypes",
      .call = Op([](auto& c, auto& ctx) {
        // A single value, not a list, gives exactly one clusterArchitectureIds pair.
        PostgresApiGetPgTypesOpts o{.ClusterArchitectureIds = value::Value("single"), .ClusterType = "analytical"};
        return c.PostgresApi->GetPgTypes(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/pg-types?clusterArchitectureIds=single&clusterType=analytical",
      .answer = R"({"data":[{"pgTypeId":"decoded","pgTypeName":"Postgres Extended"}]})"},
     {.name = "GetPgVersions",
      .call = Op([](auto& c, auto& ctx) {
        // The empty PgTypeIds list adds no pair at all, unlike the empty Sort string in the
        // previous entry.
        PostgresApiGetPgVersionsOpts o{.CloudProviderIds = value::List{"aws", "azure"},
                                       .ClusterArchitectureIds = value::Value("ha"),
                                       .PgTypeIds = value::List{},
                                       .Q = "1 6",
                                       .Sort = "-id",
                                       .ClusterType = "cluster"};
        return c.PostgresApi->GetPgVersions(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/pg-versions?cloudProviderIds=aws&cloudProviderIds=azure"
                "&clusterArchitectureIds=ha&clusterType=cluster&q=1%206&sort=-id",
      .answer = R"({"data":[{"pgVersionId":"decoded","pgVersionName":"16"}]})"},
     {.name = "RunPgConfigEvaluation",
      .call = Op([](auto& c, auto& ctx) {
        // Only pgTypeId is set; the expected body still writes the other fields, as null or an
        // empty string, and ends with a newline.
        EvaluatePgConfig body;
        body.PgTypeId = "epas";
        return c.PostgresApi->RunPgConfigEvaluation(ctx, body);
      }),
      .method = "PUT",
      .target = "/projects/prj%201/pg-config-evaluate",
      .body = "{\"machineSettings\":null,\"pgConfig\":null,\"pgTypeId\":\"epas\","
              "\"pgVersionId\":\"\"}\n",
      .answer = R"({"data":[{"name":"decoded","status":"ok","value":"1"}]})"}});

}  // namespace skyherd::apiv3::optable
