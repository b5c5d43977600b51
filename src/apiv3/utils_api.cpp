/*
 * Implements the four utility calls, each as one Operation passed to the shared client. The two
 * PUTs send their request object as the body.
 */
#include "apiv3/utils_api.hpp"

namespace skyherd::apiv3 {

Result<UtilsCalculateWitnessGroupParams> UtilsApiService::CalculateWitnessGroupParams(
    const RequestContext& ctx, UtilsCalculateWitnessGroupParamsRequest request) {
  // Routed under {projectId}, which is not an argument; the two /utils calls below have no project
  // segment.
  return client_.Call<UtilsCalculateWitnessGroupParams>(
      ctx, {.method = "PUT", .path = "/projects/{projectId}/utils/calculate-witness-group-params", .hasBody = true},
      &request);
}

Result<GenerateAzureSasTokenResponse> UtilsApiService::GetAzureSasToken(const RequestContext& ctx,
                                                                        const std::string& regionId) {
  Operation op{.method = "GET", .path = "/projects/{projectId}/utils/generate-azure-sas-token"};
  // regionId is added to the query through Text, not placed in the path.
  op.query.Text("regionId", regionId);
  return client_.Call<GenerateAzureSasTokenResponse>(ctx, op);
}

Result<UtilsGetRandomName> UtilsApiService::GetRandomName(const RequestContext& ctx) {
  // Takes no input: a GET with no query and no body.
  return client_.Call<UtilsGetRandomName>(ctx, {.method = "GET", .path = "/utils/generate-random-name"});
}

Result<UtilsPasswordStrength> UtilsApiService::RunCheckForPasswordStrength(const RequestContext& ctx,
                                                                           UtilsPasswordStrengthRequest request) {
  return client_.Call<UtilsPasswordStrength>(
      ctx, {.method = "PUT", .path = "/utils/password-strength", .hasBody = true}, &request);
}

}  // namespace skyherd::apiv3
