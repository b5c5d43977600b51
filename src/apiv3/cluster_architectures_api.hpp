#pragma once
// The cluster architectures that the service offers in the current project.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_catalogue.hpp"

namespace skyherd::apiv3 {

struct ClusterArchitecturesApiGetClusterArchitecturesOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

class ClusterArchitecturesApi {
 public:
  virtual ~ClusterArchitecturesApi() = default;
  // GET /projects/{projectId}/cluster-architectures; opts may be null.
  virtual Result<ClusterArchitectures> GetClusterArchitectures(
      const RequestContext& ctx, const ClusterArchitecturesApiGetClusterArchitecturesOpts* opts) = 0;
};

class ClusterArchitecturesApiService : public ClusterArchitecturesApi {
 public:
  explicit ClusterArchitecturesApiService(const APIClient& client) : client_(client) {}
  Result<ClusterArchitectures> GetClusterArchitectures(
      const RequestContext& ctx, const ClusterArchitecturesApiGetClusterArchitecturesOpts* opts) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
