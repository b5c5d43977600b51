/*
 * Builds the schema request for one estate resource and passes it to the shared client, with
 * optional query flags.
 */
#include "apiv3/sentrel_estates_api.hpp"

namespace skyherd::apiv3 {

Result<SentrelEstateResourceSchema> SentrelEstatesApiService::GetSentrelEstateResourceSchema(
    const RequestContext& ctx, const std::string& sentrelEstateResourceId,
    const SentrelEstatesApiGetSentrelEstateResourceSchemaOpts* opts) {
  Operation op{.method = "GET",
               .path = "/projects/{projectId}/sentrel-estate-resources/{sentrelEstateResourceId}/schema",
               .pathParams = {{"sentrelEstateResourceId", sentrelEstateResourceId}}};
  // Null opts sends no query string; the tests expect databasesOnly before usableInLakehouseSync,
  // matching this call order.
  if (opts) {
    op.query.Opt("databasesOnly", opts->DatabasesOnly);
    op.query.Opt("usableInLakehouseSync", opts->UsableInLakehouseSync);
  }
  return client_.Call<SentrelEstateResourceSchema>(ctx, op);
}

}  // namespace skyherd::apiv3
