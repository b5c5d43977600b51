/*
 * Builds an Operation for each migration operation, giving its method, path template, path
 * parameters, query and whether a body is sent, and passes it to the held client's Call, typed by
 * the model the answer decodes into. Calls on one migration go through onMigration, which binds
 * only migrationId. The {projectId} placeholder is left to the client, and the tests show it
 * filled from the context.
 */
#include "apiv3/migrations_api.hpp"

namespace skyherd::apiv3 {
namespace {

constexpr std::string_view kMigrations = "/projects/{projectId}/migrations";
constexpr std::string_view kMigration = "/projects/{projectId}/migrations/{migrationId}";

// An operation on one migration: its path below the migration's own, no body.
Operation onMigration(std::string_view method, std::string_view path, const std::string& migrationId) {
  // The path is passed in so that complete, pause and resume can reuse this with their longer
  // paths. Only migrationId is bound, and hasBody stays unset.
  return {.method = method, .path = path, .pathParams = {{"migrationId", migrationId}}};
}

}  // namespace

Result<MigrationResponse> MigrationsApiService::CompleteMigration(const RequestContext& ctx,
                                                                  const std::string& migrationId) {
  Operation op = onMigration("POST", "/projects/{projectId}/migrations/{migrationId}/complete", migrationId);
  // Per the tests, any 400 body here is kept as its JSON value, whether object or array, and null
  // gives no model. GetMigration, which does not set this, yields Model400 instead.
  op.errorModels = ErrorModelsWithAny400();  // a CompleteMigrationBadRequest
  return client_.Call<MigrationResponse>(ctx, op);
}

Result<MigrationResponse> MigrationsApiService::CreateMigration(const RequestContext& ctx,
                                                                apiv3::CreateMigration body) {
  // hasBody makes the client serialize the body passed by address. The tests show an unset Source,
  // Target and Tables going out as null.
  return client_.Call<MigrationResponse>(ctx, {.method = "POST", .path = kMigrations, .hasBody = true}, &body);
}

Result<void> MigrationsApiService::DeleteMigration(const RequestContext& ctx, const std::string& migrationId) {
  return client_.Call<void>(ctx, onMigration("DELETE", kMigration, migrationId));
}

Result<MigrationResponse> MigrationsApiService::GetMigration(const RequestContext& ctx,
                                                             const std::string& migrationId) {
  return client_.Call<MigrationResponse>(ctx, onMigration("GET", kMigration, migrationId));
}

Result<Migrations> MigrationsApiService::ListMigrations(const RequestContext& ctx,
                                                        const MigrationsApiListMigrationsOpts* opts) {
  Operation op{.method = "GET", .path = kMigrations};
  // Null opts add no query. Otherwise each set option adds its key in the order of these calls, so
  // Offset "a b" becomes offset=a%20b.
  if (opts) {
    op.query.Opt("limit", opts->Limit);
    op.query.Opt("offset", opts->Offset);
    op.query.Opt("sortDir", opts->SortDir);
    op.query.Opt("sortKey", opts->SortKey);
  }
  return client_.Call<Migrations>(ctx, op);
}

Result<void> MigrationsApiService::PauseMigration(const RequestContext& ctx, const std::string& migrationId) {
  return client_.Call<void>(ctx,
                            onMigration("POST", "/projects/{projectId}/migrations/{migrationId}/pause", migrationId));
}

Result<void> MigrationsApiService::ResumeMigration(const RequestContext& ctx, const std::string& migrationId) {
  return client_.Call<void>(ctx,
                            onMigration("POST", "/projects/{projectId}/migrations/{migrationId}/resume", migrationId));
}

Result<UtilsValidateMigrationName> MigrationsApiService::ValidateMigrationName(const RequestContext& ctx,
                                                                               UtilsValidatemigrationnameBody body) {
  return client_.Call<UtilsValidateMigrationName>(
      ctx, {.method = "POST", .path = "/projects/{projectId}/utils/validate-migration-name", .hasBody = true}, &body);
}

}  // namespace skyherd::apiv3
