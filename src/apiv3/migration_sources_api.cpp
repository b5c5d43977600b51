/*
 * Forwards the migration source calls to the shared APIClient. Read and delete address one source
 * by sourceId in a shared item path, and list sends optional paging and usability filters.
 */
#include "apiv3/migration_sources_api.hpp"

namespace skyherd::apiv3 {
namespace {

constexpr std::string_view kSource = "/projects/{projectId}/migration-sources/{sourceId}";

}  // namespace

Result<void> MigrationSourcesApiService::DeleteMigrationSource(const RequestContext& ctx, const std::string& sourceId) {
  // Call<void> reads no answer model for the delete.
  return client_.Call<void>(ctx, {.method = "DELETE", .path = kSource, .pathParams = {{"sourceId", sourceId}}});
}

Result<MigrationSourceResponse> MigrationSourcesApiService::GetMigrationSource(const RequestContext& ctx,
                                                                               const std::string& sourceId) {
  return client_.Call<MigrationSourceResponse>(
      ctx, {.method = "GET", .path = kSource, .pathParams = {{"sourceId", sourceId}}});
}

Result<MigrationSources> MigrationSourcesApiService::ListMigrationSources(
    const RequestContext& ctx, const MigrationSourcesApiListMigrationSourcesOpts* opts) {
  Operation op{.method = "GET", .path = "/projects/{projectId}/migration-sources"};
  // A null opts sends no query. Each set option adds one parameter in this order, and a set false
  // is sent too.
  if (opts) {
    op.query.Opt("limit", opts->Limit);
    op.query.Opt("offset", opts->Offset);
    op.query.Opt("usableInMigration", opts->UsableInMigration);
  }
  return client_.Call<MigrationSources>(ctx, op);
}

}  // namespace skyherd::apiv3
