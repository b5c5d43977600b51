/*
 * An abstract interface for listing migration targets, and a service that implements it by sending
 * the request through an APIClient it holds by reference.
 */
#pragma once
// The migration targets of the current project, listed.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_migrations.hpp"

namespace skyherd::apiv3 {

// An unset member adds no query term, while one set to an empty string still sends its key, as
// offset= in the tests.
struct MigrationTargetsApiListMigrationTargetsOpts {
  std::optional<std::string> Limit{};   // query "limit"
  std::optional<std::string> Offset{};  // query "offset"
};

class MigrationTargetsApi {
 public:
  virtual ~MigrationTargetsApi() = default;
  // GET /projects/{projectId}/migration-targets; opts may be null.
  virtual Result<MigrationTargets> ListMigrationTargets(const RequestContext& ctx,
                                                        const MigrationTargetsApiListMigrationTargetsOpts* opts) = 0;
};

class MigrationTargetsApiService : public MigrationTargetsApi {
 public:
  explicit MigrationTargetsApiService(const APIClient& client) : client_(client) {}
  Result<MigrationTargets> ListMigrationTargets(const RequestContext& ctx,
                                                const MigrationTargetsApiListMigrationTargetsOpts* opts) override;

 private:
  // The service holds a reference and does not own the client, so the APIClient must outlive it.
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
