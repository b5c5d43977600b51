#pragma once
// The database schema of one estate resource of the current project: its databases, their
// schemas, tables and columns.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_insight.hpp"

namespace skyherd::apiv3 {

struct SentrelEstatesApiGetSentrelEstateResourceSchemaOpts {
  std::optional<bool> DatabasesOnly{};          // query "databasesOnly"
  std::optional<bool> UsableInLakehouseSync{};  // query "usableInLakehouseSync"
};

class SentrelEstatesApi {
 public:
  virtual ~SentrelEstatesApi() = default;
  // GET /projects/{projectId}/sentrel-estate-resources/{sentrelEstateResourceId}/schema; opts
  // may be null.
  virtual Result<SentrelEstateResourceSchema> GetSentrelEstateResourceSchema(
      const RequestContext& ctx, const std::string& sentrelEstateResourceId,
      const SentrelEstatesApiGetSentrelEstateResourceSchemaOpts* opts) = 0;
};

class SentrelEstatesApiService : public SentrelEstatesApi {
 public:
  explicit SentrelEstatesApiService(const APIClient& client) : client_(client) {}
  Result<SentrelEstateResourceSchema> GetSentrelEstateResourceSchema(
      const RequestContext& ctx, const std::string& sentrelEstateResourceId,
      const SentrelEstatesApiGetSentrelEstateResourceSchemaOpts* opts) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
