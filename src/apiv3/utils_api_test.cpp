/*
 * Checks each utils API operation against a table of expected requests. Each entry pairs a lambda
 * that calls one UtilsApi method with the HTTP method, target, JSON body and canned answer listed
 * beside it, for the shared operation-table harness to compare against.
 */
#include "apiv3/utils_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// Both witness-group cases share this answer, so they differ only in the body they send.
constexpr std::string_view kWitnessAnswer =
    R"({"data":{"instanceType":{"instanceTypeId":"decoded"},"storage":{"size":"4 Gi"}}})";

}  // namespace

// The project-scoped targets carry the project id "prj 1" with its space percent-encoded as %20.
// Entries marked Scope::None have no /projects prefix. GetAzureSasToken with an empty region id
// still sends the regionId parameter, with no value.
INSTANTIATE_OPERATIONS(Utils,
                       {{.name = "CalculateWitnessGroupParams",
                         .call = Op([](auto& c, auto& ctx) {
                           // The model is parsed from JSON and turned back into a generic value by
                           // ToValue. The expected body keeps the same keys and order and ends in
                           // a newline.
                           auto request = ModelOf<CalculateWitnessGroupFromProviderAndRegion>(
                               R"({"provider":{"cloudProviderId":"aws"},"region":{"regionId":"eastus"}})");
                           return c.UtilsApi->CalculateWitnessGroupParams(ctx, ToValue(request));
                         }),
                         .method = "PUT",
                         .target = "/projects/prj%201/utils/calculate-witness-group-params",
                         .body = "{\"provider\":{\"cloudProviderId\":\"aws\"},\"region\":{\"regionId\":\"eastus\"}}\n",
                         .answer = std::string(kWitnessAnswer)},
                        {.name = "CalculateWitnessGroupParamsOfNothing",
                         .call = Op([](auto& c, auto& ctx) {
                           // A default value::Value goes out as the JSON literal null, as the body
                           // "null\n" shows.
                           return c.UtilsApi->CalculateWitnessGroupParams(ctx, value::Value());
                         }),
                         .method = "PUT",
                         .target = "/projects/prj%201/utils/calculate-witness-group-params",
                         .body = "null\n",
                         .answer = std::string(kWitnessAnswer)},
                        {.name = "GetAzureSasToken",
                         .call = Op([](auto& c, auto& ctx) { return c.UtilsApi->GetAzureSasToken(ctx, ""); }),
                         .method = "GET",
                         .target = "/projects/prj%201/utils/generate-azure-sas-token?regionId=",
                         .answer = R"({"data":{"sasToken":"decoded","serviceAccountName":"sa"}})"},
                        {.name = "GetRandomName",
                         .call = Op([](auto& c, auto& ctx) { return c.UtilsApi->GetRandomName(ctx); }),
                         .method = "GET",
                         .target = "/utils/generate-random-name",
                         .answer = R"({"data":{"name":"decoded"}})",
                         .scope = Scope::None},
                        {.name = "RunCheckForPasswordStrength",
                         .call = Op([](auto& c, auto& ctx) {
                           // A default-constructed request still serialises its password member,
                           // as an empty string.
                           return c.UtilsApi->RunCheckForPasswordStrength(ctx, UtilsPasswordStrengthRequest{});
                         }),
                         .method = "PUT",
                         .target = "/utils/password-strength",
                         .body = "{\"password\":\"\"}\n",
                         .answer = R"({"data":{"feedback":{"suggestions":["decoded"],"warning":""},"score":1}})",
                         .scope = Scope::None}});

}  // namespace skyherd::apiv3::optable
