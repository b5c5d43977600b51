/*
 * Declares the utility operations as an abstract interface and a service that runs each one as a
 * single request through a shared APIClient. Two calls send a request model as the body. The
 * SAS-token call sends the region as a query value.
 */
#pragma once
// Utility operations: witness-group parameters and an Azure SAS token (both under the current
// project), a generated name, and a password's strength.
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_catalogue.hpp"
#include "apiv3/models_vxdm.hpp"

namespace skyherd::apiv3 {

// Pure virtual, so callers can depend on the interface and be given UtilsApiService or another
// implementation.
class UtilsApi {
 public:
  virtual ~UtilsApi() = default;
  // PUT /projects/{projectId}/utils/calculate-witness-group-params
  virtual Result<UtilsCalculateWitnessGroupParams> CalculateWitnessGroupParams(
      const RequestContext& ctx, UtilsCalculateWitnessGroupParamsRequest request) = 0;
  // GET /projects/{projectId}/utils/generate-azure-sas-token?regionId=..
  virtual Result<GenerateAzureSasTokenResponse> GetAzureSasToken(const RequestContext& ctx,
                                                                 const std::string& regionId) = 0;
  // GET /utils/generate-random-name
  virtual Result<UtilsGetRandomName> GetRandomName(const RequestContext& ctx) = 0;
  // PUT /utils/password-strength
  virtual Result<UtilsPasswordStrength> RunCheckForPasswordStrength(const RequestContext& ctx,
                                                                    UtilsPasswordStrengthRequest request) = 0;
};

// Forwards each call to the client without altering its Result.
class UtilsApiService : public UtilsApi {
 public:
  // Holds a reference, so the client must outlive this service.
  explicit UtilsApiService(const APIClient& client) : client_(client) {}
  Result<UtilsCalculateWitnessGroupParams> CalculateWitnessGroupParams(
      const RequestContext& ctx, UtilsCalculateWitnessGroupParamsRequest request) override;
  Result<GenerateAzureSasTokenResponse> GetAzureSasToken(const RequestContext& ctx,
                                                         const std::string& regionId) override;
  Result<UtilsGetRandomName> GetRandomName(const RequestContext& ctx) override;
  Result<UtilsPasswordStrength> RunCheckForPasswordStrength(const RequestContext& ctx,
                                                            UtilsPasswordStrengthRequest request) override;

 private:
  // A non-owning reference, which makes the service neither default-constructible nor
  // copy-assignable.
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
