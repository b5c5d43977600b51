#pragma once
// The database migrations of the current project: created, read, listed, paused, resumed,
// completed and deleted, and a check whether a migration name is valid.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_migrations.hpp"

namespace skyherd::apiv3 {

struct MigrationsApiListMigrationsOpts {
  std::optional<std::string> Limit{};    // query "limit"
  std::optional<std::string> Offset{};   // query "offset"
  std::optional<std::string> SortDir{};  // query "sortDir"
  std::optional<std::string> SortKey{};  // query "sortKey"
};

class MigrationsApi {
 public:
  virtual ~MigrationsApi() = default;
  // POST /projects/{projectId}/migrations/{migrationId}/complete; a 400 answer's model is its
  // JSON value as a CompleteMigrationBadRequest.
  virtual Result<MigrationResponse> CompleteMigration(const RequestContext& ctx, const std::string& migrationId) = 0;
  // POST /projects/{projectId}/migrations
  virtual Result<MigrationResponse> CreateMigration(const RequestContext& ctx, apiv3::CreateMigration body) = 0;
  // DELETE /projects/{projectId}/migrations/{migrationId}
  virtual Result<void> DeleteMigration(const RequestContext& ctx, const std::string& migrationId) = 0;
  // GET /projects/{projectId}/migrations/{migrationId}
  virtual Result<MigrationResponse> GetMigration(const RequestContext& ctx, const std::string& migrationId) = 0;
  // GET /projects/{projectId}/migrations; opts may be null.
  virtual Result<Migrations> ListMigrations(const RequestContext& ctx, const MigrationsApiListMigrationsOpts* opts) = 0;
  // POST /projects/{projectId}/migrations/{migrationId}/pause
  virtual Result<void> PauseMigration(const RequestContext& ctx, const std::string& migrationId) = 0;
  // POST /projects/{projectId}/migrations/{migrationId}/resume
  virtual Result<void> ResumeMigration(const RequestContext& ctx, const std::string& migrationId) = 0;
  // POST /projects/{projectId}/utils/validate-migration-name
  virtual Result<UtilsValidateMigrationName> ValidateMigrationName(const RequestContext& ctx,
                                                                   UtilsValidatemigrationnameBody body) = 0;
};

class MigrationsApiService : public MigrationsApi {
 public:
  explicit MigrationsApiService(const APIClient& client) : client_(client) {}
  Result<MigrationResponse> CompleteMigration(const RequestContext& ctx, const std::string& migrationId) override;
  Result<MigrationResponse> CreateMigration(const RequestContext& ctx, apiv3::CreateMigration body) override;
  Result<void> DeleteMigration(const RequestContext& ctx, const std::string& migrationId) override;
  Result<MigrationResponse> GetMigration(const RequestContext& ctx, const std::string& migrationId) override;
  Result<Migrations> ListMigrations(const RequestContext& ctx, const MigrationsApiListMigrationsOpts* opts) override;
  Result<void> PauseMigration(const RequestContext& ctx, const std::string& migrationId) override;
  Result<void> ResumeMigration(const RequestContext& ctx, const std::string& migrationId) override;
  Result<UtilsValidateMigrationName> ValidateMigrationName(const RequestContext& ctx,
                                                           UtilsValidatemigrationnameBody body) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
