/*
 * Implements the encryption key operations. Each method picks an HTTP method and a path template,
 * fills the keyId path parameter or the optional query filters, and hands the rest to the client's
 * Call.
 */
#include "apiv3/encryption_keys_api.hpp"

namespace skyherd::apiv3 {
namespace {

// The {projectId} placeholder is never filled by these methods; they pass only keyId.
constexpr std::string_view kKeys = "/projects/{projectId}/encryption-keys";
constexpr std::string_view kKey = "/projects/{projectId}/encryption-keys/{keyId}";

}  // namespace

Result<EncryptionKeyIdResponse> EncryptionKeysApiService::CreateEncryptionKey(const RequestContext& ctx,
                                                                              ProjectIdEncryptionkeysBody body) {
  // The body is passed by address, and hasBody makes Call send it as JSON.
  return client_.Call<EncryptionKeyIdResponse>(ctx, {.method = "POST", .path = kKeys, .hasBody = true}, &body);
}

Result<void> EncryptionKeysApiService::DeleteEncryptionKey(const RequestContext& ctx, const std::string& keyId) {
  // Result<void>: nothing is read from the answer.
  return client_.Call<void>(ctx, {.method = "DELETE", .path = kKey, .pathParams = {{"keyId", keyId}}});
}

Result<EncryptionKey> EncryptionKeysApiService::GetEncryptionKey(const RequestContext& ctx, const std::string& keyId) {
  return client_.Call<EncryptionKey>(ctx, {.method = "GET", .path = kKey, .pathParams = {{"keyId", keyId}}});
}

Result<EncryptionKeys> EncryptionKeysApiService::GetEncryptionKeys(const RequestContext& ctx,
                                                                   const EncryptionKeysApiGetEncryptionKeysOpts* opts) {
  Operation op{.method = "GET", .path = kKeys};
  // A null opts sends no query. Opt adds a key only when the optional holds a value, and an empty
  // string still gives "cloudProviderId=".
  if (opts) {
    op.query.Opt("regionId", opts->RegionId);
    op.query.Opt("cloudProviderId", opts->CloudProviderId);
  }
  return client_.Call<EncryptionKeys>(ctx, op);
}

}  // namespace skyherd::apiv3
