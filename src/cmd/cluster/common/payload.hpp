#pragma once
// Builders of the create-cluster request body. Each Fill* method of BaseClusterOption takes the
// run's ClusterOptions (copied when the builder is made) and gives a builder that fills one
// aspect of the body; the create commands chain them in a fixed order once all options are
// gathered and stop at the first error:
//
//   BaseClusterOption base;
//   base.BuildPayloadFns = {base.FillClusterCommonDetails(opts), base.FillClusterArchitecture(opts), ...};
//   apiv3::CreateCluster body;
//   if (auto err = base.BuildPayload(body)) return err;
//
// Builders only set fields or append to lists; the common details come first, as the
// subscription-id and service-account builders read the provider they set.
#include <functional>
#include <vector>

#include "cmd/cluster/common/options.hpp"

namespace skyherd::cmd::cluster::common {

using FnBuildPayload = std::function<errors::Error(apiv3::CreateCluster& body)>;

struct BaseClusterOption {
  std::vector<FnBuildPayload> BuildPayloadFns;

  // Runs the builders in order on the body; the first error is returned unchanged.
  errors::Error BuildPayload(apiv3::CreateCluster& body) const;

  FnBuildPayload FillClusterCommonDetails(const ClusterOptions& opts) const;
  FnBuildPayload FillClusterArchitecture(const ClusterOptions& opts) const;
  FnBuildPayload FillVolumeType(const ClusterOptions& opts) const;
  FnBuildPayload FillNetworking(const ClusterOptions& opts) const;
  FnBuildPayload FillPGConfig(const ClusterOptions& opts) const;
  FnBuildPayload FillBackupRetentionPeriod(const ClusterOptions& opts) const;
  FnBuildPayload FillPGBouncerConfig(const ClusterOptions& opts) const;
  FnBuildPayload FillCustomMaintenanceWindow(const ClusterOptions& opts) const;
  FnBuildPayload FillCSPSubscriptionIDs(const ClusterOptions& opts) const;
  FnBuildPayload FillServiceAccountIds(const ClusterOptions& opts) const;
  FnBuildPayload FillDatabaseClusterInfo(const ClusterOptions& opts) const;
  FnBuildPayload FillExtensionsInfo(const ClusterOptions& opts) const;
  FnBuildPayload FillEncryptionKeyInfo(const ClusterOptions& opts) const;
  FnBuildPayload FillTags(const ClusterOptions& opts) const;

  // All fourteen builders in the order of cluster create.
  std::vector<FnBuildPayload> AllBuilders(const ClusterOptions& opts) const;
};

}  // namespace skyherd::cmd::cluster::common
