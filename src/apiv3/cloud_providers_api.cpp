/*
 * Implements CloudProvidersApi by turning each call into an Operation and passing it, with the
 * request context, to the borrowed client's Call. An Operation holds the HTTP method, a path
 * template, path parameters, query pairs and a body flag, and Call is typed with the model that
 * the answer decodes into. The inRegion helper binds the provider and region placeholders that
 * most region routes share. bodyOf pulls the optional JSON body out of an option record. The
 * methods keep no state of their own, and a null option record just leaves out the query or the
 * body.
 */
#include "apiv3/cloud_providers_api.hpp"

namespace skyherd::apiv3 {
namespace {

// An operation on one region of a provider, or on one volume type of the region.
Operation inRegion(std::string_view method, std::string_view path, const std::string& cloudProviderId,
                   const std::string& regionId, const std::string* volumeTypeId = nullptr) {
  // The method and path template go in as given. Only the two region placeholders are bound here;
  // query pairs and the body flag are left for the caller to add before the Operation reaches
  // Call.
  Operation op{
      .method = method, .path = path, .pathParams = {{"cloudProviderId", cloudProviderId}, {"regionId", regionId}}};
  // Only the two volume-type routes pass &volumeTypeId. A null pointer leaves just two path
  // parameters, so a path built without it must not contain {volumeTypeId}.
  if (volumeTypeId) op.pathParams.push_back({"volumeTypeId", *volumeTypeId});
  return op;
}

// The body held by an option record's Body, or none.
template <class O>
const value::Value* bodyOf(const O* opts) {
  // Yields null when the record itself is null or its Body is empty, so callers need not test
  // either case. Otherwise the pointer aims into the caller's record, which must therefore live
  // until Call returns.
  return opts && opts->Body ? &*opts->Body : nullptr;
}

}  // namespace

Result<RegionId> CloudProvidersApiService::ActivateRegion(const RequestContext& ctx, const std::string& cloudProviderId,
                                                          const std::string& regionId,
                                                          const CloudProvidersApiActivateRegionOpts* opts) {
  Operation op = inRegion("POST", "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions/{regionId}/activate",
                          cloudProviderId, regionId);
  // hasBody is set even when bodyOf yields null. The tests then expect no body text but a declared
  // Content-Type, for both a null opts and an unset Body.
  op.hasBody = true;
  // The body, if any, is a value::Value the caller built with ToValue. An empty ActivateRegionBody
  // goes out as {} followed by a newline in the tests.
  return client_.Call<RegionId>(ctx, op, bodyOf(opts));
}

Result<RegisterCloudProvider> CloudProvidersApiService::CreateCloudProvider(
    const RequestContext& ctx, const std::string& cloudProviderId,
    const CloudProvidersApiCreateCloudProviderOpts* opts) {
  // Only {cloudProviderId} is bound: the path ends in /register under the provider, with no
  // region. A null opts or an unset Body sends the POST with no body text, as in ActivateRegion.
  return client_.Call<RegisterCloudProvider>(
      ctx,
      {.method = "POST",
       .path = "/projects/{projectId}/cloud-providers/{cloudProviderId}/register",
       .pathParams = {{"cloudProviderId", cloudProviderId}},
       .hasBody = true},
      bodyOf(opts));
}

Result<RegionId> CloudProvidersApiService::DeleteRegion(const RequestContext& ctx, const std::string& cloudProviderId,
                                                        const std::string& regionId) {
  // Deletion is a bodyless POST to a /delete subpath, not an HTTP DELETE, and the answer decodes
  // as a RegionId.
  return client_.Call<RegionId>(ctx,
                                inRegion("POST",
                                         "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions/{regionId}"
                                         "/delete",
                                         cloudProviderId, regionId));
}

Result<CloudProviderRegionResponse> CloudProvidersApiService::GetCloudProviderRegion(const RequestContext& ctx,
                                                                                     const std::string& cloudProviderId,
                                                                                     const std::string& regionId) {
  // A plain read of one region: there are no options and no query, so the target is exactly the
  // region path.
  return client_.Call<CloudProviderRegionResponse>(
      ctx, inRegion("GET", "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions/{regionId}",
                    cloudProviderId, regionId));
}

Result<CloudProviderRegionInstanceTypeUnitPrices> CloudProvidersApiService::GetCloudProviderRegionInstanceTypePrices(
    const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
    const CloudProvidersApiGetCloudProviderRegionInstanceTypePricesOpts* opts) {
  Operation op = inRegion("GET",
                          "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions/"
                          "{regionId}/instance-type-prices",
                          cloudProviderId, regionId);
  // A null opts sends no query at all. With a record, each Opt call adds its key only when the
  // optional holds a value, so an empty record also sends none, as the volume-types test expects.
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
    op.query.Opt("nodes", opts->Nodes);
  }
  return client_.Call<CloudProviderRegionInstanceTypeUnitPrices>(ctx, op);
}

Result<CloudProviderRegionInstanceTypes> CloudProvidersApiService::GetCloudProviderRegionInstanceTypes(
    const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
    const CloudProvidersApiGetCloudProviderRegionInstanceTypesOpts* opts) {
  Operation op = inRegion("GET",
                          "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions/"
                          "{regionId}/instance-types",
                          cloudProviderId, regionId);
  // Architectures may hold one text or a list; a two-item list becomes
  // architectures=ha&architectures=vxdm. The tests expect the keys in the target sorted by name,
  // not in the order of these Opt calls.
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
    op.query.Opt("architectures", opts->Architectures);
    op.query.Opt("clusterType", opts->ClusterType);
  }
  return client_.Call<CloudProviderRegionInstanceTypes>(ctx, op);
}

Result<CloudProviderRegionVolumeTypes> CloudProvidersApiService::GetCloudProviderRegionVolumeTypes(
    const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
    const CloudProvidersApiGetCloudProviderRegionVolumeTypesOpts* opts) {
  Operation op =
      inRegion("GET", "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions/{regionId}/volume-types",
               cloudProviderId, regionId);
  // InstanceFamilyNames is list-or-single like Architectures, while Q and Sort are single texts
  // sent once each.
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
    op.query.Opt("instanceFamilyNames", opts->InstanceFamilyNames);
  }
  return client_.Call<CloudProviderRegionVolumeTypes>(ctx, op);
}

Result<CloudProviderRegions> CloudProvidersApiService::GetCloudProviderRegions(
    const RequestContext& ctx, const std::string& cloudProviderId,
    const CloudProvidersApiGetCloudProviderRegionsOpts* opts) {
  // Lists one provider's regions, so only {cloudProviderId} is bound and inRegion is not used.
  Operation op{.method = "GET",
               .path = "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions",
               .pathParams = {{"cloudProviderId", cloudProviderId}}};
  if (opts) {
    op.query.Opt("clusterType", opts->ClusterType);
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
  }
  return client_.Call<CloudProviderRegions>(ctx, op);
}

Result<CloudProviders> CloudProvidersApiService::GetCloudProviders(const RequestContext& ctx,
                                                                   const CloudProvidersApiGetCloudProvidersOpts* opts) {
  // The top-level listing binds no path parameter; none of these methods binds {projectId}, which
  // the tests see filled as prj%201.
  Operation op{.method = "GET", .path = "/projects/{projectId}/cloud-providers"};
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
    // A single-text ClusterArchitectureIds yields one pair, clusterArchitectureIds=vxdm.
    op.query.Opt("clusterArchitectureIds", opts->ClusterArchitectureIds);
    op.query.Opt("clusterType", opts->ClusterType);
  }
  return client_.Call<CloudProviders>(ctx, op);
}

Result<PeAllowedPrincipalIdsResponse> CloudProvidersApiService::GetPeAllowedPrincipalIds(
    const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId) {
  // A read-only region query with no options. The region id is escaped as one path segment, so
  // us/1 goes out as us%2F1.
  return client_.Call<PeAllowedPrincipalIdsResponse>(
      ctx, inRegion("GET",
                    "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions/{regionId}"
                    "/pe-allowed-principal-ids",
                    cloudProviderId, regionId));
}

Result<Regions> CloudProvidersApiService::GetRegions(const RequestContext& ctx,
                                                     const CloudProvidersApiGetRegionsOpts* opts) {
  // Lists regions across providers under the project path, so no provider or region is bound.
  Operation op{.method = "GET", .path = "/projects/{projectId}/regions"};
  if (opts) {
    op.query.Opt("cloudProviderIds", opts->CloudProviderIds);
    op.query.Opt("continents", opts->Continents);
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
    op.query.Opt("status", opts->Status);
    // StorageLocation is a bool written as true or false, so false is sent rather than dropped.
    // Status, as a list, repeats its key once per text.
    op.query.Opt("storageLocation", opts->StorageLocation);
  }
  return client_.Call<Regions>(ctx, op);
}

Result<RegisteredCloudProvider> CloudProvidersApiService::GetRegisteredCloudProvider(
    const RequestContext& ctx, const std::string& cloudProviderId) {
  // Same /register path as CreateCloudProvider, but read with GET and no body.
  return client_.Call<RegisteredCloudProvider>(
      ctx, {.method = "GET",
            .path = "/projects/{projectId}/cloud-providers/{cloudProviderId}/register",
            .pathParams = {{"cloudProviderId", cloudProviderId}}});
}

Result<ServiceAccountIdsResponse> CloudProvidersApiService::GetServiceAccountIds(const RequestContext& ctx,
                                                                                 const std::string& cloudProviderId,
                                                                                 const std::string& regionId) {
  // Same shape as GetPeAllowedPrincipalIds, differing only in the last segment and the model
  // decoded.
  return client_.Call<ServiceAccountIdsResponse>(
      ctx, inRegion("GET",
                    "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions/{regionId}"
                    "/service-account-ids",
                    cloudProviderId, regionId));
}

Result<VolumePropertiesResponse> CloudProvidersApiService::GetVolumeProperties(
    const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
    const std::string& volumeTypeId, const CloudProvidersApiGetVolumePropertiesOpts* opts) {
  // One of only two routes with three path parameters: passing &volumeTypeId makes inRegion bind
  // {volumeTypeId} as well.
  Operation op = inRegion("GET",
                          "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions/"
                          "{regionId}/volume-types/{volumeTypeId}/volume-properties",
                          cloudProviderId, regionId, &volumeTypeId);
  // ClusterArchitectureIds repeats its key once per text, as in GetCloudProviders.
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
    op.query.Opt("clusterArchitectureIds", opts->ClusterArchitectureIds);
  }
  return client_.Call<VolumePropertiesResponse>(ctx, op);
}

Result<VolumePropertyUnitPricesResponse> CloudProvidersApiService::GetVolumePropertyUnitPrices(
    const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
    const std::string& volumeTypeId, const CloudProvidersApiGetVolumePropertyUnitPricesOpts* opts) {
  // Same three bindings as GetVolumeProperties, under volume-property-prices.
  Operation op = inRegion("GET",
                          "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions/"
                          "{regionId}/volume-types/{volumeTypeId}/volume-property-prices",
                          cloudProviderId, regionId, &volumeTypeId);
  // All six filters are texts, not numbers. A Size of 10 Gi is escaped to 10%20Gi, and a Q set to
  // the empty text is still sent as q=.
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
    op.query.Opt("nodes", opts->Nodes);
    op.query.Opt("size", opts->Size);
    op.query.Opt("iops", opts->Iops);
    op.query.Opt("throughput", opts->Throughput);
  }
  return client_.Call<VolumePropertyUnitPricesResponse>(ctx, op);
}

Result<void> CloudProvidersApiService::PatchRegion(const RequestContext& ctx, PatchRegionBody body,
                                                   const std::string& id) {
  // Unlike the other bodies, this one is a required typed model taken by value and passed by
  // address; the copy lives until Call returns. The route binds {id} under the project's regions
  // rather than a provider and region. An empty PatchRegionBody is sent as {"tags":null}, and the
  // test supplies no answer.
  return client_.Call<void>(
      ctx,
      {.method = "PATCH", .path = "/projects/{projectId}/regions/{id}", .pathParams = {{"id", id}}, .hasBody = true},
      &body);
}

Result<RegionId> CloudProvidersApiService::SuspendRegion(const RequestContext& ctx, const std::string& cloudProviderId,
                                                         const std::string& regionId) {
  // Mirrors DeleteRegion: a bodyless POST to /suspend that returns the RegionId.
  return client_.Call<RegionId>(ctx,
                                inRegion("POST",
                                         "/projects/{projectId}/cloud-providers/{cloudProviderId}/regions/{regionId}"
                                         "/suspend",
                                         cloudProviderId, regionId));
}

}  // namespace skyherd::apiv3
