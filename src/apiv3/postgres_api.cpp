/*
 * Turns each Postgres catalogue call of the current project into one operation and passes it to
 * the shared client, which decodes the reply into the named result type. Each listing call starts
 * from a fixed GET path and then adds query pairs. Required ids always go in. Option fields go in
 * only when an options record is given and the field is set.
 */
#include "apiv3/postgres_api.hpp"

namespace skyherd::apiv3 {

Result<PgBouncerSettings> PostgresApiService::GetPgBouncerSettings(const RequestContext& ctx) {
  return client_.Call<PgBouncerSettings>(ctx, {.method = "GET", .path = "/projects/{projectId}/pg-bouncer-settings"});
}

Result<PgConfigParameters> PostgresApiService::GetPgConfigParameters(const RequestContext& ctx,
                                                                     const std::string& pgTypeId,
                                                                     const std::string& pgVersionId,
                                                                     const PostgresApiGetPgConfigParametersOpts* opts) {
  // Text adds a required id even when it is empty, so an empty pgVersionId is still sent as
  // pgVersionId=.
  Operation op{.method = "GET", .path = "/projects/{projectId}/pg-config-parameters"};
  op.query.Text("pgTypeId", pgTypeId);
  op.query.Text("pgVersionId", pgVersionId);
  // A null opts leaves only the two required pairs; with opts, Opt adds a pair for any set field
  // even if its text is empty, as the expected sort= in the test shows.
  if (opts) {
    op.query.Opt("extensionIds", opts->ExtensionIds);
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
  }
  return client_.Call<PgConfigParameters>(ctx, op);
}

Result<PgTypes> PostgresApiService::GetPgTypes(const RequestContext& ctx, const PostgresApiGetPgTypesOpts* opts) {
  Operation op{.method = "GET", .path = "/projects/{projectId}/pg-types"};
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
    op.query.Opt("clusterArchitectureIds", opts->ClusterArchitectureIds);
    op.query.Opt("clusterType", opts->ClusterType);
  }
  return client_.Call<PgTypes>(ctx, op);
}

Result<PgVersions> PostgresApiService::GetPgVersions(const RequestContext& ctx,
                                                     const PostgresApiGetPgVersionsOpts* opts) {
  Operation op{.method = "GET", .path = "/projects/{projectId}/pg-versions"};
  if (opts) {
    op.query.Opt("cloudProviderIds", opts->CloudProviderIds);
    op.query.Opt("clusterArchitectureIds", opts->ClusterArchitectureIds);
    op.query.Opt("pgTypeIds", opts->PgTypeIds);
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
    op.query.Opt("clusterType", opts->ClusterType);
  }
  return client_.Call<PgVersions>(ctx, op);
}

Result<EvaluatePgConfigResponse> PostgresApiService::RunPgConfigEvaluation(const RequestContext& ctx,
                                                                           EvaluatePgConfig body) {
  // body is a by-value copy, so its address stays valid for the whole call; hasBody marks the
  // operation as carrying it.
  return client_.Call<EvaluatePgConfigResponse>(
      ctx, {.method = "PUT", .path = "/projects/{projectId}/pg-config-evaluate", .hasBody = true}, &body);
}

}  // namespace skyherd::apiv3
