/*
 * Declares the migration credential calls twice: as an abstract interface that callers can hold,
 * and as a service that forwards each call to an APIClient held by reference. Create and validate
 * take their body by value, read and delete take the credential name, and list takes a pointer to
 * optional paging values. Any implementation can stand behind a MigrationCredentialsApi, so
 * callers need not know which one they were given.
 */
#pragma once
// The credentials that the current project's database migrations use: created, read, listed and
// deleted by name, and a check whether a credential name is acceptable.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_migrations.hpp"

namespace skyherd::apiv3 {

// Paging options for the list; each field left empty adds no query parameter.
struct MigrationCredentialsApiListMigrationCredentialsOpts {
  std::optional<std::string> Limit{};   // query "limit"
  std::optional<std::string> Offset{};  // query "offset"
};

class MigrationCredentialsApi {
 public:
  // Virtual, so a service can be destroyed through a MigrationCredentialsApi pointer.
  virtual ~MigrationCredentialsApi() = default;
  // POST /projects/{projectId}/migration-credentials
  virtual Result<CreateMigrationCredentialResponse> CreateMigrationCredential(
      const RequestContext& ctx, apiv3::CreateMigrationCredential body) = 0;
  // DELETE /projects/{projectId}/migration-credentials/{credentialName}
  virtual Result<void> DeleteMigrationCredential(const RequestContext& ctx, const std::string& credentialName) = 0;
  // GET /projects/{projectId}/migration-credentials/{credentialName}
  virtual Result<MigrationCredentialResponse> GetMigrationCredential(const RequestContext& ctx,
                                                                     const std::string& credentialName) = 0;
  // GET /projects/{projectId}/migration-credentials; opts may be null.
  virtual Result<MigrationCredentials> ListMigrationCredentials(
      const RequestContext& ctx, const MigrationCredentialsApiListMigrationCredentialsOpts* opts) = 0;
  // POST /projects/{projectId}/utils/validate-credential-name
  virtual Result<UtilsValidateCredentialName> ValidateCredentialName(const RequestContext& ctx,
                                                                     UtilsValidatecredentialnameBody body) = 0;
};

class MigrationCredentialsApiService : public MigrationCredentialsApi {
 public:
  // Only a reference to the client is kept, so the client must outlive this service.
  explicit MigrationCredentialsApiService(const APIClient& client) : client_(client) {}
  Result<CreateMigrationCredentialResponse> CreateMigrationCredential(const RequestContext& ctx,
                                                                      apiv3::CreateMigrationCredential body) override;
  // Result<void>: a delete decodes no model, only the outcome of the call.
  Result<void> DeleteMigrationCredential(const RequestContext& ctx, const std::string& credentialName) override;
  Result<MigrationCredentialResponse> GetMigrationCredential(const RequestContext& ctx,
                                                             const std::string& credentialName) override;
  Result<MigrationCredentials> ListMigrationCredentials(
      const RequestContext& ctx, const MigrationCredentialsApiListMigrationCredentialsOpts* opts) override;
  // The tests expect the body's credential name to be sent even when it is empty.
  Result<UtilsValidateCredentialName> ValidateCredentialName(const RequestContext& ctx,
                                                             UtilsValidatecredentialnameBody body) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
