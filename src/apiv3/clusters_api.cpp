/*
 * Turns each ClustersApi call into one Operation that is handed to the shared APIClient, which
 * returns the typed Result. Three helpers in the unnamed namespace build the common shapes.
 * listingOp fills a GET with the listing filters for both the live and deleted listings.
 * getOfCluster binds clusterId, and groupId when given, for reads. changeCluster binds clusterId
 * for calls that answer with a ClusterIdResponse, with or without a body. The service keeps
 * nothing but the client reference; {projectId} is never bound in this file, and each call passes
 * the request context along.
 */
#include "apiv3/clusters_api.hpp"

namespace skyherd::apiv3 {
namespace {

// The single-cluster path, shared by DeleteCluster, GetCluster, PatchCluster and UpdateCluster,
// which differ in method, body and answer type.
constexpr std::string_view kCluster = "/projects/{projectId}/clusters/{clusterId}";

// Both the live and the deleted listing build their query here, so a filter added to
// ClustersApiGetClustersOpts needs an Opt line here before it reaches either endpoint. A null opts
// returns before touching q, which gives an unfiltered listing.
void addListingQuery(QueryParams& q, const ClustersApiGetClustersOpts* opts) {
  if (!opts) return;
  q.Opt("cloudProviderIds", opts->CloudProviderIds);
  q.Opt("clusterArchitectureIds", opts->ClusterArchitectureIds);
  q.Opt("name", opts->Name);
  q.Opt("regionIds", opts->RegionIds);
  q.Opt("pgTypeIds", opts->PgTypeIds);
  q.Opt("pgVersionIds", opts->PgVersionIds);
  q.Opt("dataGroupCounts", opts->DataGroupCounts);
  // Exact and NestFarawayReplicas go in as optional bools and Limit and Offset as optional
  // strings, so any formatting of paging numbers is left to the caller.
  q.Opt("exact", opts->Exact);
  q.Opt("sort", opts->Sort);
  q.Opt("nestFarawayReplicas", opts->NestFarawayReplicas);
  q.Opt("limit", opts->Limit);
  q.Opt("offset", opts->Offset);
  q.Opt("encryptionKeyIds", opts->EncryptionKeyIds);
}

// Paths of the two listings; both get the same filters through listingOp.
constexpr std::string_view kClusters = "/projects/{projectId}/clusters";
constexpr std::string_view kDeletedClusters = "/projects/{projectId}/deleted-clusters";

// Builds the request for GetClusters, ListClusters, GetDeletedClusters and ListDeletedClusters, so
// the typed and listing forms of each endpoint always send the same request. It takes the base
// opts pointer; ClustersApiGetDeletedClustersOpts derives from it, so those pointers convert
// implicitly here and a null stays null.
Operation listingOp(std::string_view path, const ClustersApiGetClustersOpts* opts) {
  Operation op{.method = "GET", .path = path};
  addListingQuery(op.query, opts);
  return op;
}

// A GET of one cluster's resource, or of one of its groups' when groupId is given.
template <class R>
Result<R> getOfCluster(const APIClient& client, const RequestContext& ctx, std::string_view path,
                       const std::string& clusterId, const std::string* groupId = nullptr) {
  // clusterId is bound first; for example, GetClusterGroup with clusterId "c1" and groupId "g1"
  // ends with pathParams {clusterId: c1, groupId: g1} for a path holding both placeholders.
  Operation op{.method = "GET", .path = path, .pathParams = {{"clusterId", clusterId}}};
  // Callers pass groupId exactly when the path has a {groupId} placeholder: the four group reads
  // pass it and the other reads pass nothing. groupId points at the caller's const reference
  // parameter, which lives until this call returns.
  if (groupId) op.pathParams.push_back({"groupId", *groupId});
  return client.Call<R>(ctx, op);
}

// A change of one cluster that answers with its id.
template <class B>
Result<ClusterIdResponse> changeCluster(const APIClient& client, const RequestContext& ctx, std::string_view method,
                                        std::string_view path, const std::string& clusterId, const B* body) {
  // hasBody follows body. Pause and Resume pass nullptr with B spelled out as void, so hasBody is
  // false for them. The other changes pass the address of their by-value body, which stays alive
  // until Call returns.
  return client.Call<ClusterIdResponse, B>(
      ctx, {.method = method, .path = path, .pathParams = {{"clusterId", clusterId}}, .hasBody = body != nullptr},
      body);
}

}  // namespace

// body is taken by value, so &body points at this call's own copy, which lives until Call returns.
// No path parameters are bound, because the path holds only {projectId}.
Result<ClusterIdResponse> ClustersApiService::CreateCluster(const RequestContext& ctx, ProjectIdClustersBody body) {
  return client_.Call<ClusterIdResponse>(
      ctx, {.method = "POST", .path = "/projects/{projectId}/clusters", .hasBody = true}, &body);
}

// Needs no existing cluster: like CreateCluster it posts a body under the project path, but it
// answers with an EstimateClusterPriceResponse rather than an id.
Result<EstimateClusterPriceResponse> ClustersApiService::CreateEstimateClusterPrice(const RequestContext& ctx,
                                                                                    EstimateClusterPrice body) {
  return client_.Call<EstimateClusterPriceResponse>(
      ctx, {.method = "POST", .path = "/projects/{projectId}/estimate-cluster-price", .hasBody = true}, &body);
}

// Built inline rather than through changeCluster because the answer is Result<void>, not a
// ClusterIdResponse, and nothing is sent as a body.
Result<void> ClustersApiService::DeleteCluster(const RequestContext& ctx, const std::string& clusterId) {
  return client_.Call<void>(ctx, {.method = "DELETE", .path = kCluster, .pathParams = {{"clusterId", clusterId}}});
}

// Same path as DeleteCluster; getOfCluster binds the one clusterId.
Result<ClusterDetailResponse> ClustersApiService::GetCluster(const RequestContext& ctx, const std::string& clusterId) {
  return getOfCluster<ClusterDetailResponse>(client_, ctx, kCluster, clusterId);
}

Result<ClusterConnectionResponse> ClustersApiService::GetClusterConnection(const RequestContext& ctx,
                                                                           const std::string& clusterId) {
  return getOfCluster<ClusterConnectionResponse>(client_, ctx, "/projects/{projectId}/clusters/{clusterId}/connection",
                                                 clusterId);
}

Result<ClusterFarawayReplicas> ClustersApiService::GetClusterFarawayReplicas(const RequestContext& ctx,
                                                                             const std::string& clusterId) {
  return getOfCluster<ClusterFarawayReplicas>(client_, ctx,
                                              "/projects/{projectId}/clusters/{clusterId}/faraway-replicas", clusterId);
}

// Passes &groupId to bind {groupId}. It answers with a ClusterGroupResponse, while GetCluster
// answers with a ClusterDetailResponse.
Result<ClusterGroupResponse> ClustersApiService::GetClusterGroup(const RequestContext& ctx,
                                                                 const std::string& clusterId,
                                                                 const std::string& groupId) {
  return getOfCluster<ClusterGroupResponse>(client_, ctx, "/projects/{projectId}/clusters/{clusterId}/groups/{groupId}",
                                            clusterId, &groupId);
}

// Same answer type as GetClusterConnection; only the path and the bound groupId differ.
Result<ClusterConnectionResponse> ClustersApiService::GetClusterGroupConnection(const RequestContext& ctx,
                                                                                const std::string& clusterId,
                                                                                const std::string& groupId) {
  return getOfCluster<ClusterConnectionResponse>(
      client_, ctx, "/projects/{projectId}/clusters/{clusterId}/groups/{groupId}/connection", clusterId, &groupId);
}

// Group form of GetClusterPgConfig, with the same ClusterPgConfigParameters answer.
Result<ClusterPgConfigParameters> ClustersApiService::GetClusterGroupPgConfig(const RequestContext& ctx,
                                                                              const std::string& clusterId,
                                                                              const std::string& groupId) {
  return getOfCluster<ClusterPgConfigParameters>(
      client_, ctx, "/projects/{projectId}/clusters/{clusterId}/groups/{groupId}/pg-config-parameters", clusterId,
      &groupId);
}

// Group form of GetClusterPhases, with the same ClusterPhases answer.
Result<ClusterPhases> ClustersApiService::GetClusterGroupPhases(const RequestContext& ctx, const std::string& clusterId,
                                                                const std::string& groupId) {
  return getOfCluster<ClusterPhases>(client_, ctx, "/projects/{projectId}/clusters/{clusterId}/groups/{groupId}/phases",
                                     clusterId, &groupId);
}

Result<ClusterLocations> ClustersApiService::GetClusterLocations(const RequestContext& ctx,
                                                                 const std::string& clusterId) {
  return getOfCluster<ClusterLocations>(client_, ctx, "/projects/{projectId}/clusters/{clusterId}/locations",
                                        clusterId);
}

Result<ClusterPgConfigParameters> ClustersApiService::GetClusterPgConfig(const RequestContext& ctx,
                                                                         const std::string& clusterId) {
  return getOfCluster<ClusterPgConfigParameters>(
      client_, ctx, "/projects/{projectId}/clusters/{clusterId}/pg-config-parameters", clusterId);
}

Result<ClusterPhases> ClustersApiService::GetClusterPhases(const RequestContext& ctx, const std::string& clusterId) {
  return getOfCluster<ClusterPhases>(client_, ctx, "/projects/{projectId}/clusters/{clusterId}/phases", clusterId);
}

// Makes a single request and returns the decoded Clusters as they are; ListClusters sends this
// same request but hands back a ClusterListing.
Result<Clusters> ClustersApiService::GetClusters(const RequestContext& ctx, const ClustersApiGetClustersOpts* opts) {
  return client_.Call<Clusters>(ctx, listingOp(kClusters, opts));
}

Result<ClusterListing> ClustersApiService::ListClusters(const RequestContext& ctx,
                                                        const ClustersApiGetClustersOpts* opts) {
  // &Clusters::Data is a pointer to member telling CallListing which field of Clusters holds the
  // ClusterDetail items, matching Listing<Clusters, ClusterDetail>.
  return CallListing(client_, ctx, listingOp(kClusters, opts), &Clusters::Data);
}

// Not a filtered form of GetClusters: it calls cluster-estates, takes only q and sort, and answers
// with AccountClusters, so it does not go through listingOp.
Result<AccountClusters> ClustersApiService::GetClustersOverview(const RequestContext& ctx,
                                                                const ClustersApiGetClustersOverviewOpts* opts) {
  Operation op{.method = "GET", .path = "/projects/{projectId}/cluster-estates"};
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
  }
  return client_.Call<AccountClusters>(ctx, op);
}

// Reads from the deleted-clusters path but decodes into the same ClusterDetailResponse as
// GetCluster.
Result<ClusterDetailResponse> ClustersApiService::GetDeletedCluster(const RequestContext& ctx,
                                                                    const std::string& clusterId) {
  return getOfCluster<ClusterDetailResponse>(client_, ctx, "/projects/{projectId}/deleted-clusters/{clusterId}",
                                             clusterId);
}

// opts converts to the base filter pointer, so every live-listing filter is also sent to the
// deleted listing.
Result<Clusters> ClustersApiService::GetDeletedClusters(const RequestContext& ctx,
                                                        const ClustersApiGetDeletedClustersOpts* opts) {
  return client_.Call<Clusters>(ctx, listingOp(kDeletedClusters, opts));
}

Result<ClusterListing> ClustersApiService::ListDeletedClusters(const RequestContext& ctx,
                                                               const ClustersApiGetDeletedClustersOpts* opts) {
  return CallListing(client_, ctx, listingOp(kDeletedClusters, opts), &Clusters::Data);
}

// PATCH here and PUT in UpdateCluster share kCluster but take different body types; changeCluster
// deduces B from &body.
Result<ClusterIdResponse> ClustersApiService::PatchCluster(const RequestContext& ctx, ClustersClusterIdBody1 body,
                                                           const std::string& clusterId) {
  return changeCluster(client_, ctx, "PATCH", kCluster, clusterId, &body);
}

Result<ClusterIdResponse> ClustersApiService::PauseCluster(const RequestContext& ctx, const std::string& clusterId) {
  // B must be named as void because a bare nullptr gives the template nothing to deduce B from.
  return changeCluster<void>(client_, ctx, "POST", "/projects/{projectId}/clusters/{clusterId}/pause", clusterId,
                             nullptr);
}

// Restores from a live cluster's path; RestoreDeletedCluster below uses the deleted-clusters path
// and its own body type.
Result<ClusterIdResponse> ClustersApiService::RestoreCluster(const RequestContext& ctx, ClusterIdRestoreBody body,
                                                             const std::string& clusterId) {
  return changeCluster(client_, ctx, "POST", "/projects/{projectId}/clusters/{clusterId}/restore", clusterId, &body);
}

Result<ClusterIdResponse> ClustersApiService::RestoreDeletedCluster(const RequestContext& ctx,
                                                                    ClusterIdRestoreBody1 body,
                                                                    const std::string& clusterId) {
  return changeCluster(client_, ctx, "POST", "/projects/{projectId}/deleted-clusters/{clusterId}/restore", clusterId,
                       &body);
}

Result<ClusterIdResponse> ClustersApiService::ResumeCluster(const RequestContext& ctx, const std::string& clusterId) {
  // Mirrors PauseCluster: no body, the resume path, and an id in the answer.
  return changeCluster<void>(client_, ctx, "POST", "/projects/{projectId}/clusters/{clusterId}/resume", clusterId,
                             nullptr);
}

Result<ClusterIdResponse> ClustersApiService::UpdateCluster(const RequestContext& ctx, ClustersClusterIdBody body,
                                                            const std::string& clusterId) {
  return changeCluster(client_, ctx, "PUT", kCluster, clusterId, &body);
}

Result<ClusterIdResponse> ClustersApiService::UpgradeClusterToFarawayReplica(const RequestContext& ctx,
                                                                             PromoteFarawayReplica body,
                                                                             const std::string& clusterId) {
  // Posts the PromoteFarawayReplica body to the promote path of clusterId and answers with an id,
  // like the other changes.
  return changeCluster(client_, ctx, "POST", "/projects/{projectId}/clusters/{clusterId}/promote", clusterId, &body);
}

}  // namespace skyherd::apiv3
