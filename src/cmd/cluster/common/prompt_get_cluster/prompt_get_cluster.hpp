#pragma once
// Finding the one existing cluster a command acts on: by --id, by --name with --provider and
// --region, or interactively (provider, region, deleted or not, then the cluster from a list).
//
//   cluster::common::prompt_get_cluster::PromptGetCluster search{.ctx = &ctx, .ProviderLabel = "Provider", ...};
//   cluster::common::prompt_get_cluster::ClusterFetcher fetcher{.ctx = &ctx, .PromptGetCluster = &search};
//   cmd.Flags().StringVar(&fetcher.ClusterID, "id", "i", "", ...);
//   cmd.Flags().StringVar(&search.Name, "name", "n", "", ...);   // and provider, region
//   ...
//   apiv3::ClusterDetail cluster;
//   if (auto err = fetcher.Fetch(cluster)) return err;
//
// NewViewCluster gives the one-row table record of a cluster (also used by `show`).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/models.hpp"
#include "platform/cli/command.hpp"
#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::context {
class Context;
}
namespace skyherd::apiv3 {
class APIClient;
}

namespace skyherd::cmd::cluster::common::prompt_get_cluster {

// The search state of one command; its constructor binds flags to the fields.
struct PromptGetCluster {
  context::Context* ctx = nullptr;
  std::shared_ptr<apiv3::APIClient> Client;  // set by Fetch (GetCluster takes the context's if unset)
  std::string ProviderLabel;
  std::string RegionLabel;
  std::string ClusterNameLabel;
  std::string Provider;  // --provider, or the answer
  std::string Region;    // --region, or the answer
  std::string Name;      // --name, or the chosen cluster's name
  bool FromDeleted = false;
  apiv3::ClusterDetail Cluster;
  std::vector<std::string> PromptClusterTypes;                      // accepted cluster types ("" reads as "cluster")
  std::vector<std::string> PromptClusterArchs;                      // accepted architecture ids
  bool HiddenCluster = false;                                       // no preview of a cluster found by name
  bool PromptDeletedCluster = false;                                // ask whether the cluster is a deleted one
  std::optional<std::vector<std::string>> PromptClusterPhases;      // only these phases
  std::optional<std::vector<std::string>> SkipPromptClusterPhases;  // not these phases

  // The search by provider, region and name; leaves the cluster in Cluster, its name in Name.
  errors::Error GetCluster();
  // The listing filtered by architecture, type and phase, in the answer's order.
  errors::Error listClusters(std::vector<apiv3::ClusterDetail>& out);
  errors::Error CheckEmpty(const std::vector<apiv3::ClusterDetail>& candidates) const;

 private:
  errors::Error selectProvider();
  errors::Error selectRegion();
  errors::Error selectDeletedOption();
  errors::Error selectCluster(const std::vector<apiv3::ClusterDetail>& candidates);
};

// The entry point of a command's lookup.
struct ClusterFetcher {
  std::string ClusterID;  // --id
  context::Context* ctx = nullptr;
  cluster::common::prompt_get_cluster::PromptGetCluster* PromptGetCluster = nullptr;
  cli::Flag* fromDeleted = nullptr;  // --from-deleted, where the command has it

  // Registers --from-deleted (-d) bound to FromDeleted.
  void FlagFromDeleted(cli::Command& cmd);
  // The one cluster the command acts on. Fails when none was found or chosen, or when the
  // service answers without a cluster id, so a command never acts on an empty id.
  errors::Error Fetch(apiv3::ClusterDetail& out);
};

// The cluster types a command group's finder accepts from a listing: "cluster" gives "cluster"
// and "faraway_replica", "analytics" gives "analytical", any other word none.
std::vector<std::string> ClusterTypesOf(std::string_view group);

// The one-row table record of a cluster.
value::Value NewViewCluster(const apiv3::ClusterDetail& cluster);

}  // namespace skyherd::cmd::cluster::common::prompt_get_cluster
