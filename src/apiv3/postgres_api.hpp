#pragma once
// The Postgres catalogue and settings of the current project: Postgres types and versions, the
// PgBouncer settings, the configuration parameters of one type and version, and the evaluation
// of a proposed configuration.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_catalogue.hpp"
#include "apiv3/models_clusters.hpp"

namespace skyherd::apiv3 {

// A list-or-single field holds one text or a list of texts, one query pair per text.
struct PostgresApiGetPgConfigParametersOpts {
  std::optional<value::Value> ExtensionIds{};  // query "extensionIds"
  std::optional<std::string> Q{};              // query "q"
  std::optional<std::string> Sort{};           // query "sort"
};

struct PostgresApiGetPgTypesOpts {
  std::optional<std::string> Q{};                        // query "q"
  std::optional<std::string> Sort{};                     // query "sort"
  std::optional<value::Value> ClusterArchitectureIds{};  // query "clusterArchitectureIds"
  std::optional<std::string> ClusterType{};              // query "clusterType"
};

struct PostgresApiGetPgVersionsOpts {
  std::optional<value::Value> CloudProviderIds{};        // query "cloudProviderIds"
  std::optional<value::Value> ClusterArchitectureIds{};  // query "clusterArchitectureIds"
  std::optional<value::Value> PgTypeIds{};               // query "pgTypeIds"
  std::optional<std::string> Q{};                        // query "q"
  std::optional<std::string> Sort{};                     // query "sort"
  std::optional<std::string> ClusterType{};              // query "clusterType"
};

class PostgresApi {
 public:
  virtual ~PostgresApi() = default;
  // GET /projects/{projectId}/pg-bouncer-settings
  virtual Result<PgBouncerSettings> GetPgBouncerSettings(const RequestContext& ctx) = 0;
  // GET /projects/{projectId}/pg-config-parameters?pgTypeId=..&pgVersionId=..; opts may be null.
  virtual Result<PgConfigParameters> GetPgConfigParameters(const RequestContext& ctx, const std::string& pgTypeId,
                                                           const std::string& pgVersionId,
                                                           const PostgresApiGetPgConfigParametersOpts* opts) = 0;
  // GET /projects/{projectId}/pg-types; opts may be null.
  virtual Result<PgTypes> GetPgTypes(const RequestContext& ctx, const PostgresApiGetPgTypesOpts* opts) = 0;
  // GET /projects/{projectId}/pg-versions; opts may be null.
  virtual Result<PgVersions> GetPgVersions(const RequestContext& ctx, const PostgresApiGetPgVersionsOpts* opts) = 0;
  // PUT /projects/{projectId}/pg-config-evaluate
  virtual Result<EvaluatePgConfigResponse> RunPgConfigEvaluation(const RequestContext& ctx, EvaluatePgConfig body) = 0;
};

class PostgresApiService : public PostgresApi {
 public:
  explicit PostgresApiService(const APIClient& client) : client_(client) {}
  Result<PgBouncerSettings> GetPgBouncerSettings(const RequestContext& ctx) override;
  Result<PgConfigParameters> GetPgConfigParameters(const RequestContext& ctx, const std::string& pgTypeId,
                                                   const std::string& pgVersionId,
                                                   const PostgresApiGetPgConfigParametersOpts* opts) override;
  Result<PgTypes> GetPgTypes(const RequestContext& ctx, const PostgresApiGetPgTypesOpts* opts) override;
  Result<PgVersions> GetPgVersions(const RequestContext& ctx, const PostgresApiGetPgVersionsOpts* opts) override;
  Result<EvaluatePgConfigResponse> RunPgConfigEvaluation(const RequestContext& ctx, EvaluatePgConfig body) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
