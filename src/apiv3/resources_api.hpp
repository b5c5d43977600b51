#pragma once
// Resources with their tags, across projects.
#include <optional>

#include "apiv3/client.hpp"
#include "apiv3/models_providers.hpp"

namespace skyherd::apiv3 {

struct ResourcesApiGetResourcesOpts {
  // One tag name or a list of them; query "tagNames", one pair per name.
  std::optional<value::Value> TagNames{};
};

class ResourcesApi {
 public:
  virtual ~ResourcesApi() = default;
  // GET /resources; opts may be null.
  virtual Result<Resources> GetResources(const RequestContext& ctx, const ResourcesApiGetResourcesOpts* opts) = 0;
};

class ResourcesApiService : public ResourcesApi {
 public:
  explicit ResourcesApiService(const APIClient& client) : client_(client) {}
  Result<Resources> GetResources(const RequestContext& ctx, const ResourcesApiGetResourcesOpts* opts) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
