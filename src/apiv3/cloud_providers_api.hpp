#pragma once
// The cloud-provider service of the current project: the providers, the registration of a
// customer's cloud account, the regions (their actions, tags and listings), what a region offers
// (instance types, volume types and properties, and their unit prices), and the identities that
// service-hosted clusters need in a region.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_providers.hpp"

namespace skyherd::apiv3 {

// Option records. A list-or-single field (value::Value) holds one text or a list of texts, sent
// as one query pair per text; a Body field holds the request body (a model put in with ToValue).

struct CloudProvidersApiActivateRegionOpts {
  std::optional<value::Value> Body{};  // an ActivateRegionBody
};

struct CloudProvidersApiCreateCloudProviderOpts {
  std::optional<value::Value> Body{};  // a RegisterAws, RegisterAzure or RegisterGcp
};

struct CloudProvidersApiGetCloudProviderRegionInstanceTypePricesOpts {
  std::optional<std::string> Q{};      // query "q"
  std::optional<std::string> Sort{};   // query "sort"
  std::optional<std::string> Nodes{};  // query "nodes"
};

struct CloudProvidersApiGetCloudProviderRegionInstanceTypesOpts {
  std::optional<std::string> Q{};               // query "q"
  std::optional<std::string> Sort{};            // query "sort"
  std::optional<value::Value> Architectures{};  // query "architectures"
  std::optional<std::string> ClusterType{};     // query "clusterType"
};

struct CloudProvidersApiGetCloudProviderRegionVolumeTypesOpts {
  std::optional<std::string> Q{};                     // query "q"
  std::optional<std::string> Sort{};                  // query "sort"
  std::optional<value::Value> InstanceFamilyNames{};  // query "instanceFamilyNames"
};

struct CloudProvidersApiGetCloudProviderRegionsOpts {
  std::optional<std::string> ClusterType{};  // query "clusterType"
  std::optional<std::string> Q{};            // query "q"
  std::optional<std::string> Sort{};         // query "sort"
};

struct CloudProvidersApiGetCloudProvidersOpts {
  std::optional<std::string> Q{};                        // query "q"
  std::optional<std::string> Sort{};                     // query "sort"
  std::optional<value::Value> ClusterArchitectureIds{};  // query "clusterArchitectureIds"
  std::optional<std::string> ClusterType{};              // query "clusterType"
};

struct CloudProvidersApiGetRegionsOpts {
  std::optional<value::Value> CloudProviderIds{};  // query "cloudProviderIds"
  std::optional<value::Value> Continents{};        // query "continents"
  std::optional<std::string> Q{};                  // query "q"
  std::optional<std::string> Sort{};               // query "sort"
  std::optional<value::Value> Status{};            // query "status"
  std::optional<bool> StorageLocation{};           // query "storageLocation"
};

struct CloudProvidersApiGetVolumePropertiesOpts {
  std::optional<std::string> Q{};                        // query "q"
  std::optional<std::string> Sort{};                     // query "sort"
  std::optional<value::Value> ClusterArchitectureIds{};  // query "clusterArchitectureIds"
};

struct CloudProvidersApiGetVolumePropertyUnitPricesOpts {
  std::optional<std::string> Q{};           // query "q"
  std::optional<std::string> Sort{};        // query "sort"
  std::optional<std::string> Nodes{};       // query "nodes"
  std::optional<std::string> Size{};        // query "size"
  std::optional<std::string> Iops{};        // query "iops"
  std::optional<std::string> Throughput{};  // query "throughput"
};

// Paths below are under /projects/{projectId}/cloud-providers/{cloudProviderId}, written
// ".../"; the region's own path .../regions/{regionId} is written "<region>". Every opts may be
// null.
class CloudProvidersApi {
 public:
  virtual ~CloudProvidersApi() = default;
  // POST <region>/activate; Content-Type is declared with or without a body.
  virtual Result<RegionId> ActivateRegion(const RequestContext& ctx, const std::string& cloudProviderId,
                                          const std::string& regionId,
                                          const CloudProvidersApiActivateRegionOpts* opts) = 0;
  // POST .../register; Content-Type is declared with or without a body.
  virtual Result<RegisterCloudProvider> CreateCloudProvider(const RequestContext& ctx,
                                                            const std::string& cloudProviderId,
                                                            const CloudProvidersApiCreateCloudProviderOpts* opts) = 0;
  // POST <region>/delete
  virtual Result<RegionId> DeleteRegion(const RequestContext& ctx, const std::string& cloudProviderId,
                                        const std::string& regionId) = 0;
  // GET <region>
  virtual Result<CloudProviderRegionResponse> GetCloudProviderRegion(const RequestContext& ctx,
                                                                     const std::string& cloudProviderId,
                                                                     const std::string& regionId) = 0;
  // GET <region>/instance-type-prices
  virtual Result<CloudProviderRegionInstanceTypeUnitPrices> GetCloudProviderRegionInstanceTypePrices(
      const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
      const CloudProvidersApiGetCloudProviderRegionInstanceTypePricesOpts* opts) = 0;
  // GET <region>/instance-types
  virtual Result<CloudProviderRegionInstanceTypes> GetCloudProviderRegionInstanceTypes(
      const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
      const CloudProvidersApiGetCloudProviderRegionInstanceTypesOpts* opts) = 0;
  // GET <region>/volume-types
  virtual Result<CloudProviderRegionVolumeTypes> GetCloudProviderRegionVolumeTypes(
      const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
      const CloudProvidersApiGetCloudProviderRegionVolumeTypesOpts* opts) = 0;
  // GET .../regions
  virtual Result<CloudProviderRegions> GetCloudProviderRegions(
      const RequestContext& ctx, const std::string& cloudProviderId,
      const CloudProvidersApiGetCloudProviderRegionsOpts* opts) = 0;
  // GET /projects/{projectId}/cloud-providers
  virtual Result<CloudProviders> GetCloudProviders(const RequestContext& ctx,
                                                   const CloudProvidersApiGetCloudProvidersOpts* opts) = 0;
  // GET <region>/pe-allowed-principal-ids
  virtual Result<PeAllowedPrincipalIdsResponse> GetPeAllowedPrincipalIds(const RequestContext& ctx,
                                                                         const std::string& cloudProviderId,
                                                                         const std::string& regionId) = 0;
  // GET /projects/{projectId}/regions
  virtual Result<Regions> GetRegions(const RequestContext& ctx, const CloudProvidersApiGetRegionsOpts* opts) = 0;
  // GET .../register: any JSON value.
  virtual Result<RegisteredCloudProvider> GetRegisteredCloudProvider(const RequestContext& ctx,
                                                                     const std::string& cloudProviderId) = 0;
  // GET <region>/service-account-ids
  virtual Result<ServiceAccountIdsResponse> GetServiceAccountIds(const RequestContext& ctx,
                                                                 const std::string& cloudProviderId,
                                                                 const std::string& regionId) = 0;
  // GET <region>/volume-types/{volumeTypeId}/volume-properties
  virtual Result<VolumePropertiesResponse> GetVolumeProperties(
      const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
      const std::string& volumeTypeId, const CloudProvidersApiGetVolumePropertiesOpts* opts) = 0;
  // GET <region>/volume-types/{volumeTypeId}/volume-property-prices
  virtual Result<VolumePropertyUnitPricesResponse> GetVolumePropertyUnitPrices(
      const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
      const std::string& volumeTypeId, const CloudProvidersApiGetVolumePropertyUnitPricesOpts* opts) = 0;
  // PATCH /projects/{projectId}/regions/{id}
  virtual Result<void> PatchRegion(const RequestContext& ctx, PatchRegionBody body, const std::string& id) = 0;
  // POST <region>/suspend
  virtual Result<RegionId> SuspendRegion(const RequestContext& ctx, const std::string& cloudProviderId,
                                         const std::string& regionId) = 0;
};

class CloudProvidersApiService : public CloudProvidersApi {
 public:
  explicit CloudProvidersApiService(const APIClient& client) : client_(client) {}
  Result<RegionId> ActivateRegion(const RequestContext& ctx, const std::string& cloudProviderId,
                                  const std::string& regionId,
                                  const CloudProvidersApiActivateRegionOpts* opts) override;
  Result<RegisterCloudProvider> CreateCloudProvider(const RequestContext& ctx, const std::string& cloudProviderId,
                                                    const CloudProvidersApiCreateCloudProviderOpts* opts) override;
  Result<RegionId> DeleteRegion(const RequestContext& ctx, const std::string& cloudProviderId,
                                const std::string& regionId) override;
  Result<CloudProviderRegionResponse> GetCloudProviderRegion(const RequestContext& ctx,
                                                             const std::string& cloudProviderId,
                                                             const std::string& regionId) override;
  Result<CloudProviderRegionInstanceTypeUnitPrices> GetCloudProviderRegionInstanceTypePrices(
      const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
      const CloudProvidersApiGetCloudProviderRegionInstanceTypePricesOpts* opts) override;
  Result<CloudProviderRegionInstanceTypes> GetCloudProviderRegionInstanceTypes(
      const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
      const CloudProvidersApiGetCloudProviderRegionInstanceTypesOpts* opts) override;
  Result<CloudProviderRegionVolumeTypes> GetCloudProviderRegionVolumeTypes(
      const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
      const CloudProvidersApiGetCloudProviderRegionVolumeTypesOpts* opts) override;
  Result<CloudProviderRegions> GetCloudProviderRegions(
      const RequestContext& ctx, const std::string& cloudProviderId,
      const CloudProvidersApiGetCloudProviderRegionsOpts* opts) override;
  Result<CloudProviders> GetCloudProviders(const RequestContext& ctx,
                                           const CloudProvidersApiGetCloudProvidersOpts* opts) override;
  Result<PeAllowedPrincipalIdsResponse> GetPeAllowedPrincipalIds(const RequestContext& ctx,
                                                                 const std::string& cloudProviderId,
                                                                 const std::string& regionId) override;
  Result<Regions> GetRegions(const RequestContext& ctx, const CloudProvidersApiGetRegionsOpts* opts) override;
  Result<RegisteredCloudProvider> GetRegisteredCloudProvider(const RequestContext& ctx,
                                                             const std::string& cloudProviderId) override;
  Result<ServiceAccountIdsResponse> GetServiceAccountIds(const RequestContext& ctx, const std::string& cloudProviderId,
                                                         const std::string& regionId) override;
  Result<VolumePropertiesResponse> GetVolumeProperties(const RequestContext& ctx, const std::string& cloudProviderId,
                                                       const std::string& regionId, const std::string& volumeTypeId,
                                                       const CloudProvidersApiGetVolumePropertiesOpts* opts) override;
  Result<VolumePropertyUnitPricesResponse> GetVolumePropertyUnitPrices(
      const RequestContext& ctx, const std::string& cloudProviderId, const std::string& regionId,
      const std::string& volumeTypeId, const CloudProvidersApiGetVolumePropertyUnitPricesOpts* opts) override;
  Result<void> PatchRegion(const RequestContext& ctx, PatchRegionBody body, const std::string& id) override;
  Result<RegionId> SuspendRegion(const RequestContext& ctx, const std::string& cloudProviderId,
                                 const std::string& regionId) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
