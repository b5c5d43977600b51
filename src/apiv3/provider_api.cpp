/*
 * Sends a single GET of /auth/provider, which takes no project, and decodes an AuthProvider.
 */
#include "apiv3/provider_api.hpp"

namespace skyherd::apiv3 {

Result<AuthProvider> ProviderApiService::GetProvider(const RequestContext& ctx) {
  return client_.Call<AuthProvider>(ctx, {.method = "GET", .path = "/auth/provider"});
}

}  // namespace skyherd::apiv3
