#pragma once
// The identity operations: the exchange of the identity provider's access token for the
// service's own token, the user's organizations, and the current user.
#include <optional>
#include <string>

#include "generated/apiv3/client.hpp"
#include "generated/apiv3/models_identity.hpp"

namespace skyherd::apiv3 {

class AuthApi {
 public:
  virtual ~AuthApi() = default;
  // POST /auth/token: the answer's token is the service token.
  virtual Result<AuthToken> CreateNrvlHalcyraTokenByRawToken(const RequestContext& ctx,
                                                             AuthToken body) = 0;
};

class AuthApiService : public AuthApi {
 public:
  explicit AuthApiService(const APIClient& client) : client_(client) {}
  Result<AuthToken> CreateNrvlHalcyraTokenByRawToken(const RequestContext& ctx,
                                                     AuthToken body) override;

 private:
  const APIClient& client_;
};

struct OrganizationsApiGetOrganizationsOpts {
  std::optional<std::string> Q;     // query "q"
  std::optional<std::string> Sort;  // query "sort"
};

class OrganizationsApi {
 public:
  virtual ~OrganizationsApi() = default;
  // GET /organizations; opts may be null.
  virtual Result<Organizations> GetOrganizations(
      const RequestContext& ctx, const OrganizationsApiGetOrganizationsOpts* opts) = 0;
};

class OrganizationsApiService : public OrganizationsApi {
 public:
  explicit OrganizationsApiService(const APIClient& client) : client_(client) {}
  Result<Organizations> GetOrganizations(const RequestContext& ctx,
                                         const OrganizationsApiGetOrganizationsOpts* opts) override;

 private:
  const APIClient& client_;
};

class UsersApi {
 public:
  virtual ~UsersApi() = default;
  // GET /user-info
  virtual Result<UserInfoResponse> GetUserInfo(const RequestContext& ctx) = 0;
};

class UsersApiService : public UsersApi {
 public:
  explicit UsersApiService(const APIClient& client) : client_(client) {}
  Result<UserInfoResponse> GetUserInfo(const RequestContext& ctx) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
