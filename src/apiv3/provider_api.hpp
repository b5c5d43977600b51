/*
 * Declares a one-call interface and a service that implements it through a shared client.
 */
#pragma once
// The service's authentication settings.
#include "apiv3/client.hpp"
#include "apiv3/models_identity.hpp"

namespace skyherd::apiv3 {

class ProviderApi {
 public:
  virtual ~ProviderApi() = default;
  // GET /auth/provider
  virtual Result<AuthProvider> GetProvider(const RequestContext& ctx) = 0;
};

class ProviderApiService : public ProviderApi {
 public:
  explicit ProviderApiService(const APIClient& client) : client_(client) {}
  Result<AuthProvider> GetProvider(const RequestContext& ctx) override;

 private:
  // Held by reference, so the APIClient passed to the constructor must outlive the service.
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
