/*
 * Each call builds an Operation from its method, path and any query options, then hands it with
 * the context to client_.Call, typed by the answer model.
 */
#include "generated/apiv3/identity_api.hpp"

namespace skyherd::apiv3 {

Result<AuthToken> AuthApiService::CreateNrvlHalcyraTokenByRawToken(const RequestContext& ctx,
                                                                   AuthToken body) {
  // The body goes by pointer to the by-value parameter, which lives until Call returns.
  return client_.Call<AuthToken>(ctx, {.method = "POST", .path = "/auth/token", .hasBody = true},
                                 &body);
}

Result<Organizations> OrganizationsApiService::GetOrganizations(
    const RequestContext& ctx, const OrganizationsApiGetOrganizationsOpts* opts) {
  Operation op{.method = "GET", .path = "/organizations"};
  // A null opts sends the request with no query parameters.
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
  }
  return client_.Call<Organizations>(ctx, op);
}

Result<UserInfoResponse> UsersApiService::GetUserInfo(const RequestContext& ctx) {
  return client_.Call<UserInfoResponse>(ctx, {.method = "GET", .path = "/user-info"});
}

}  // namespace skyherd::apiv3
