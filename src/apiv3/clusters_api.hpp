/*
 * Declares the clusters service as an abstract ClustersApi, with a pure virtual method for each
 * call, and ClustersApiService, which implements each method by building a request on a referenced
 * APIClient. The opts structs carry the optional query filters. Listing methods take them by
 * pointer, so a null means no filters, and the deleted-clusters filters reuse the live ones by
 * inheritance. ClusterListing pairs the Clusters answer with its ClusterDetail items for the two
 * List methods, which send the same requests as GetClusters and GetDeletedClusters.
 */
#pragma once
// The clusters service: create, change, pause, resume, restore, promote and delete clusters of
// the current project, estimate prices, and read clusters, their groups, connections, phases,
// locations and settings. Every path is under the project of the request context.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/listing.hpp"
#include "apiv3/models_cluster_answers.hpp"
#include "apiv3/models_clusters.hpp"

namespace skyherd::apiv3 {

// Filters of the cluster listings. A list-or-single field holds one text or a list of texts,
// sent as one query pair per text.
using ClusterListing = Listing<Clusters, ClusterDetail>;

// Every field is optional and starts empty; the implementation passes each one to Opt under the
// name in its comment, so a field left empty adds nothing of its own. Name, Sort, Limit and Offset
// are plain strings, Exact and NestFarawayReplicas are bools, and the rest are value::Value.
struct ClustersApiGetClustersOpts {
  std::optional<value::Value> CloudProviderIds{};        // query "cloudProviderIds"
  std::optional<value::Value> ClusterArchitectureIds{};  // query "clusterArchitectureIds"
  std::optional<std::string> Name{};                     // query "name"
  std::optional<value::Value> RegionIds{};               // query "regionIds"
  std::optional<value::Value> PgTypeIds{};               // query "pgTypeIds"
  std::optional<value::Value> PgVersionIds{};            // query "pgVersionIds"
  std::optional<value::Value> DataGroupCounts{};         // query "dataGroupCounts"
  std::optional<bool> Exact{};                           // query "exact"
  std::optional<std::string> Sort{};                     // query "sort"
  std::optional<bool> NestFarawayReplicas{};             // query "nestFarawayReplicas"
  // Limit and Offset are text, so a caller paging through results formats the numbers itself, for
  // example std::to_string(50).
  std::optional<std::string> Limit{};                    // query "limit"
  std::optional<std::string> Offset{};                   // query "offset"
  std::optional<value::Value> EncryptionKeyIds{};        // query "encryptionKeyIds"
};

// The deleted-clusters listing takes the same filters.
struct ClustersApiGetDeletedClustersOpts : ClustersApiGetClustersOpts {};

// GetClustersOverview adds only these two to its query, and a null pointer sends neither.
struct ClustersApiGetClustersOverviewOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

// Code written against this type can be handed ClustersApiService or any other implementation.
class ClustersApi {
 public:
  // Virtual so that destroying an implementation through a ClustersApi pointer runs the
  // implementation's own destructor.
  virtual ~ClustersApi() = default;
  // POST /projects/{projectId}/clusters
  virtual Result<ClusterIdResponse> CreateCluster(const RequestContext& ctx, ProjectIdClustersBody body) = 0;
  // POST /projects/{projectId}/estimate-cluster-price
  virtual Result<EstimateClusterPriceResponse> CreateEstimateClusterPrice(const RequestContext& ctx,
                                                                          EstimateClusterPrice body) = 0;
  // DELETE /projects/{projectId}/clusters/{clusterId}
  virtual Result<void> DeleteCluster(const RequestContext& ctx, const std::string& clusterId) = 0;
  // GET /projects/{projectId}/clusters/{clusterId}
  virtual Result<ClusterDetailResponse> GetCluster(const RequestContext& ctx, const std::string& clusterId) = 0;
  // GET /projects/{projectId}/clusters/{clusterId}/connection
  virtual Result<ClusterConnectionResponse> GetClusterConnection(const RequestContext& ctx,
                                                                 const std::string& clusterId) = 0;
  // GET /projects/{projectId}/clusters/{clusterId}/faraway-replicas
  virtual Result<ClusterFarawayReplicas> GetClusterFarawayReplicas(const RequestContext& ctx,
                                                                   const std::string& clusterId) = 0;
  // GET /projects/{projectId}/clusters/{clusterId}/groups/{groupId}
  virtual Result<ClusterGroupResponse> GetClusterGroup(const RequestContext& ctx, const std::string& clusterId,
                                                       const std::string& groupId) = 0;
  // GET /projects/{projectId}/clusters/{clusterId}/groups/{groupId}/connection
  virtual Result<ClusterConnectionResponse> GetClusterGroupConnection(const RequestContext& ctx,
                                                                      const std::string& clusterId,
                                                                      const std::string& groupId) = 0;
  // GET /projects/{projectId}/clusters/{clusterId}/groups/{groupId}/pg-config-parameters
  virtual Result<ClusterPgConfigParameters> GetClusterGroupPgConfig(const RequestContext& ctx,
                                                                    const std::string& clusterId,
                                                                    const std::string& groupId) = 0;
  // GET /projects/{projectId}/clusters/{clusterId}/groups/{groupId}/phases
  virtual Result<ClusterPhases> GetClusterGroupPhases(const RequestContext& ctx, const std::string& clusterId,
                                                      const std::string& groupId) = 0;
  // GET /projects/{projectId}/clusters/{clusterId}/locations
  virtual Result<ClusterLocations> GetClusterLocations(const RequestContext& ctx, const std::string& clusterId) = 0;
  // GET /projects/{projectId}/clusters/{clusterId}/pg-config-parameters
  virtual Result<ClusterPgConfigParameters> GetClusterPgConfig(const RequestContext& ctx,
                                                               const std::string& clusterId) = 0;
  // GET /projects/{projectId}/clusters/{clusterId}/phases
  virtual Result<ClusterPhases> GetClusterPhases(const RequestContext& ctx, const std::string& clusterId) = 0;
  // GET /projects/{projectId}/clusters; opts may be null.
  virtual Result<Clusters> GetClusters(const RequestContext& ctx, const ClustersApiGetClustersOpts* opts) = 0;
  // GET /projects/{projectId}/cluster-estates; opts may be null.
  virtual Result<AccountClusters> GetClustersOverview(const RequestContext& ctx,
                                                      const ClustersApiGetClustersOverviewOpts* opts) = 0;
  // GET /projects/{projectId}/deleted-clusters/{clusterId}
  virtual Result<ClusterDetailResponse> GetDeletedCluster(const RequestContext& ctx, const std::string& clusterId) = 0;
  // GET /projects/{projectId}/deleted-clusters; opts may be null.
  virtual Result<Clusters> GetDeletedClusters(const RequestContext& ctx,
                                              const ClustersApiGetDeletedClustersOpts* opts) = 0;
  // GET /projects/{projectId}/clusters and /deleted-clusters as GetClusters and GetDeletedClusters,
  // their clusters read one at a time; opts may be null.
  virtual Result<ClusterListing> ListClusters(const RequestContext& ctx, const ClustersApiGetClustersOpts* opts) = 0;
  // Same listing form as ListClusters, over the deleted-clusters path; both return ClusterListing
  // because the answer type is shared.
  virtual Result<ClusterListing> ListDeletedClusters(const RequestContext& ctx,
                                                     const ClustersApiGetDeletedClustersOpts* opts) = 0;
  // PATCH /projects/{projectId}/clusters/{clusterId}
  virtual Result<ClusterIdResponse> PatchCluster(const RequestContext& ctx, ClustersClusterIdBody1 body,
                                                 const std::string& clusterId) = 0;
  // POST /projects/{projectId}/clusters/{clusterId}/pause
  virtual Result<ClusterIdResponse> PauseCluster(const RequestContext& ctx, const std::string& clusterId) = 0;
  // POST /projects/{projectId}/clusters/{clusterId}/restore (the source cluster exists)
  virtual Result<ClusterIdResponse> RestoreCluster(const RequestContext& ctx, ClusterIdRestoreBody body,
                                                   const std::string& clusterId) = 0;
  // POST /projects/{projectId}/deleted-clusters/{clusterId}/restore (the source was deleted)
  virtual Result<ClusterIdResponse> RestoreDeletedCluster(const RequestContext& ctx, ClusterIdRestoreBody1 body,
                                                          const std::string& clusterId) = 0;
  // POST /projects/{projectId}/clusters/{clusterId}/resume
  virtual Result<ClusterIdResponse> ResumeCluster(const RequestContext& ctx, const std::string& clusterId) = 0;
  // PUT /projects/{projectId}/clusters/{clusterId}
  virtual Result<ClusterIdResponse> UpdateCluster(const RequestContext& ctx, ClustersClusterIdBody body,
                                                  const std::string& clusterId) = 0;
  // POST /projects/{projectId}/clusters/{clusterId}/promote: clusterId is the replica's.
  virtual Result<ClusterIdResponse> UpgradeClusterToFarawayReplica(const RequestContext& ctx,
                                                                   PromoteFarawayReplica body,
                                                                   const std::string& clusterId) = 0;
};

// Each method forwards to client_, directly or through CallListing, using the helpers in
// clusters_api.cpp.
class ClustersApiService : public ClustersApi {
 public:
  // explicit stops an APIClient from becoming a service by implicit conversion. Only a reference
  // is kept, so the client must outlive the service.
  explicit ClustersApiService(const APIClient& client) : client_(client) {}
  // Bodies are taken by value here too, so the implementation can pass the address of its own copy
  // to the client.
  Result<ClusterIdResponse> CreateCluster(const RequestContext& ctx, ProjectIdClustersBody body) override;
  Result<EstimateClusterPriceResponse> CreateEstimateClusterPrice(const RequestContext& ctx,
                                                                  EstimateClusterPrice body) override;
  // The only call whose Result carries no value.
  Result<void> DeleteCluster(const RequestContext& ctx, const std::string& clusterId) override;
  Result<ClusterDetailResponse> GetCluster(const RequestContext& ctx, const std::string& clusterId) override;
  Result<ClusterConnectionResponse> GetClusterConnection(const RequestContext& ctx,
                                                         const std::string& clusterId) override;
  Result<ClusterFarawayReplicas> GetClusterFarawayReplicas(const RequestContext& ctx,
                                                           const std::string& clusterId) override;
  // Each of the four group reads takes groupId after clusterId and binds both into the path.
  Result<ClusterGroupResponse> GetClusterGroup(const RequestContext& ctx, const std::string& clusterId,
                                               const std::string& groupId) override;
  Result<ClusterConnectionResponse> GetClusterGroupConnection(const RequestContext& ctx, const std::string& clusterId,
                                                              const std::string& groupId) override;
  Result<ClusterPgConfigParameters> GetClusterGroupPgConfig(const RequestContext& ctx, const std::string& clusterId,
                                                            const std::string& groupId) override;
  Result<ClusterPhases> GetClusterGroupPhases(const RequestContext& ctx, const std::string& clusterId,
                                              const std::string& groupId) override;
  Result<ClusterLocations> GetClusterLocations(const RequestContext& ctx, const std::string& clusterId) override;
  Result<ClusterPgConfigParameters> GetClusterPgConfig(const RequestContext& ctx,
                                                       const std::string& clusterId) override;
  Result<ClusterPhases> GetClusterPhases(const RequestContext& ctx, const std::string& clusterId) override;
  // GetClusters and ListClusters share one request builder, so their filters always match.
  Result<Clusters> GetClusters(const RequestContext& ctx, const ClustersApiGetClustersOpts* opts) override;
  Result<AccountClusters> GetClustersOverview(const RequestContext& ctx,
                                              const ClustersApiGetClustersOverviewOpts* opts) override;
  Result<ClusterDetailResponse> GetDeletedCluster(const RequestContext& ctx, const std::string& clusterId) override;
  Result<Clusters> GetDeletedClusters(const RequestContext& ctx,
                                      const ClustersApiGetDeletedClustersOpts* opts) override;
  Result<ClusterListing> ListClusters(const RequestContext& ctx, const ClustersApiGetClustersOpts* opts) override;
  Result<ClusterListing> ListDeletedClusters(const RequestContext& ctx,
                                             const ClustersApiGetDeletedClustersOpts* opts) override;
  // PatchCluster and UpdateCluster use the same path with PATCH and PUT and with different body
  // types, ClustersClusterIdBody1 and ClustersClusterIdBody.
  Result<ClusterIdResponse> PatchCluster(const RequestContext& ctx, ClustersClusterIdBody1 body,
                                         const std::string& clusterId) override;
  // PauseCluster and ResumeCluster take no body; the implementation sets hasBody to false for
  // them.
  Result<ClusterIdResponse> PauseCluster(const RequestContext& ctx, const std::string& clusterId) override;
  // The two restores differ in both path and body type: ClusterIdRestoreBody for a live source,
  // ClusterIdRestoreBody1 for a deleted one.
  Result<ClusterIdResponse> RestoreCluster(const RequestContext& ctx, ClusterIdRestoreBody body,
                                           const std::string& clusterId) override;
  Result<ClusterIdResponse> RestoreDeletedCluster(const RequestContext& ctx, ClusterIdRestoreBody1 body,
                                                  const std::string& clusterId) override;
  Result<ClusterIdResponse> ResumeCluster(const RequestContext& ctx, const std::string& clusterId) override;
  Result<ClusterIdResponse> UpdateCluster(const RequestContext& ctx, ClustersClusterIdBody body,
                                          const std::string& clusterId) override;
  // Like every change that takes a body, it takes the body first and clusterId last.
  Result<ClusterIdResponse> UpgradeClusterToFarawayReplica(const RequestContext& ctx, PromoteFarawayReplica body,
                                                           const std::string& clusterId) override;

 private:
  // Held as a const reference, so the service can call only const members of APIClient, such as
  // Call. The reference member also leaves the service without copy assignment.
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
