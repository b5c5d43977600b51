#pragma once
// The identity operations: the exchange of the identity provider's access token for the
// service's own token. The sign-in also lists the user's organizations and reads the current
// user, so the organizations and users services come with this header.
#include "apiv3/client.hpp"
#include "apiv3/models_identity.hpp"
#include "apiv3/organizations_api.hpp"
#include "apiv3/users_api.hpp"

namespace skyherd::apiv3 {

class AuthApi {
 public:
  virtual ~AuthApi() = default;
  // POST /auth/token: the answer's token is the service token.
  virtual Result<AuthToken> CreateNrvlHalcyraTokenByRawToken(const RequestContext& ctx, AuthToken body) = 0;
};

class AuthApiService : public AuthApi {
 public:
  explicit AuthApiService(const APIClient& client) : client_(client) {}
  Result<AuthToken> CreateNrvlHalcyraTokenByRawToken(const RequestContext& ctx, AuthToken body) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
