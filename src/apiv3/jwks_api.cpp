/*
 * Implements the key-set fetch as a parameterless GET handed to CallForEmpty.
 */
#include "apiv3/jwks_api.hpp"

#include "apiv3/access_operations.hpp"

namespace skyherd::apiv3 {

Result<Empty> JWKSApiService::GetJwksJson(const RequestContext& ctx) {
  return CallForEmpty(client_, ctx, {.method = "GET", .path = "/.well-known/jwks"});
}

}  // namespace skyherd::apiv3
