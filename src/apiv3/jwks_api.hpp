#pragma once
// The service's published JSON Web Key Set. Only whether it could be fetched is kept.
#include "apiv3/client.hpp"
#include "apiv3/models_common.hpp"

namespace skyherd::apiv3 {

class JWKSApi {
 public:
  virtual ~JWKSApi() = default;
  // GET /.well-known/jwks
  virtual Result<Empty> GetJwksJson(const RequestContext& ctx) = 0;
};

class JWKSApiService : public JWKSApi {
 public:
  explicit JWKSApiService(const APIClient& client) : client_(client) {}
  Result<Empty> GetJwksJson(const RequestContext& ctx) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
