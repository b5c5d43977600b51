/*
 * Exchanges a token by POSTing an AuthToken and reading the answer as another AuthToken.
 */
#include "apiv3/identity_api.hpp"

namespace skyherd::apiv3 {

Result<AuthToken> AuthApiService::CreateNrvlHalcyraTokenByRawToken(const RequestContext& ctx, AuthToken body) {
  return client_.Call<AuthToken>(ctx, {.method = "POST", .path = "/auth/token", .hasBody = true}, &body);
}

}  // namespace skyherd::apiv3
