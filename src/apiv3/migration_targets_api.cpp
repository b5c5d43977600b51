/*
 * Lists the current project's migration targets, adding limit and offset to the query only when
 * opts is not null.
 */
#include "apiv3/migration_targets_api.hpp"

namespace skyherd::apiv3 {

Result<MigrationTargets> MigrationTargetsApiService::ListMigrationTargets(
    const RequestContext& ctx, const MigrationTargetsApiListMigrationTargetsOpts* opts) {
  Operation op{.method = "GET", .path = "/projects/{projectId}/migration-targets"};
  if (opts) {
    op.query.Opt("limit", opts->Limit);
    op.query.Opt("offset", opts->Offset);
  }
  return client_.Call<MigrationTargets>(ctx, op);
}

}  // namespace skyherd::apiv3
