/*
 * Declares the migration source calls as an abstract interface and as a service that forwards each
 * call to an APIClient held by reference. There is no create or update: sources are only listed,
 * read by id and deleted.
 */
#pragma once
// The migration sources of the current project: listed, read and deleted.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_migrations.hpp"

namespace skyherd::apiv3 {

// Filters for the list. Limit and offset are strings sent as given, and any field left empty adds
// no query parameter.
struct MigrationSourcesApiListMigrationSourcesOpts {
  std::optional<std::string> Limit{};       // query "limit"
  std::optional<std::string> Offset{};      // query "offset"
  std::optional<bool> UsableInMigration{};  // query "usableInMigration"
};

class MigrationSourcesApi {
 public:
  // Virtual, so a service can be destroyed through a MigrationSourcesApi pointer.
  virtual ~MigrationSourcesApi() = default;
  // DELETE /projects/{projectId}/migration-sources/{sourceId}
  virtual Result<void> DeleteMigrationSource(const RequestContext& ctx, const std::string& sourceId) = 0;
  // GET /projects/{projectId}/migration-sources/{sourceId}
  virtual Result<MigrationSourceResponse> GetMigrationSource(const RequestContext& ctx,
                                                             const std::string& sourceId) = 0;
  // GET /projects/{projectId}/migration-sources; opts may be null.
  virtual Result<MigrationSources> ListMigrationSources(const RequestContext& ctx,
                                                        const MigrationSourcesApiListMigrationSourcesOpts* opts) = 0;
};

class MigrationSourcesApiService : public MigrationSourcesApi {
 public:
  // The client is held by reference and must outlive this service.
  explicit MigrationSourcesApiService(const APIClient& client) : client_(client) {}
  Result<void> DeleteMigrationSource(const RequestContext& ctx, const std::string& sourceId) override;
  Result<MigrationSourceResponse> GetMigrationSource(const RequestContext& ctx, const std::string& sourceId) override;
  Result<MigrationSources> ListMigrationSources(const RequestContext& ctx,
                                                const MigrationSourcesApiListMigrationSourcesOpts* opts) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
