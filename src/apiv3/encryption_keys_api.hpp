/*
 * Declares the encryption key operations as an abstract interface and a service that implements
 * them. The service sends every call through an APIClient it holds only by reference, so the
 * client must outlive it. Callers can depend on the interface and substitute another
 * implementation.
 */
#pragma once
// The encryption keys of the current project: the keys that a cluster can use for transparent
// data encryption.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_catalogue.hpp"

namespace skyherd::apiv3 {

// Filters for the key listing. An unset member sends nothing, while a set empty string still sends
// the key with no value.
struct EncryptionKeysApiGetEncryptionKeysOpts {
  std::optional<std::string> RegionId{};         // query "regionId"
  std::optional<std::string> CloudProviderId{};  // query "cloudProviderId"
};

class EncryptionKeysApi {
 public:
  virtual ~EncryptionKeysApi() = default;
  // POST /projects/{projectId}/encryption-keys
  virtual Result<EncryptionKeyIdResponse> CreateEncryptionKey(const RequestContext& ctx,
                                                              ProjectIdEncryptionkeysBody body) = 0;
  // DELETE /projects/{projectId}/encryption-keys/{keyId}
  virtual Result<void> DeleteEncryptionKey(const RequestContext& ctx, const std::string& keyId) = 0;
  // GET /projects/{projectId}/encryption-keys/{keyId}
  virtual Result<EncryptionKey> GetEncryptionKey(const RequestContext& ctx, const std::string& keyId) = 0;
  // GET /projects/{projectId}/encryption-keys; opts may be null.
  virtual Result<EncryptionKeys> GetEncryptionKeys(const RequestContext& ctx,
                                                   const EncryptionKeysApiGetEncryptionKeysOpts* opts) = 0;
};

class EncryptionKeysApiService : public EncryptionKeysApi {
 public:
  explicit EncryptionKeysApiService(const APIClient& client) : client_(client) {}
  Result<EncryptionKeyIdResponse> CreateEncryptionKey(const RequestContext& ctx,
                                                      ProjectIdEncryptionkeysBody body) override;
  Result<void> DeleteEncryptionKey(const RequestContext& ctx, const std::string& keyId) override;
  Result<EncryptionKey> GetEncryptionKey(const RequestContext& ctx, const std::string& keyId) override;
  Result<EncryptionKeys> GetEncryptionKeys(const RequestContext& ctx,
                                           const EncryptionKeysApiGetEncryptionKeysOpts* opts) override;

 private:
  // A reference, not a copy: all services built on one client share its configuration.
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
