#pragma once
// The finder of the one existing cluster a command acts on, as every such command sets it up:
// the search state (question labels, the accepted cluster types, architectures single and ha)
// and its fetcher. It lives as long as the command, so the flags can be bound to its fields:
//
//   auto finder = NewFinder(ctx, prompt_get_cluster::ClusterTypesOf(group));
//   BindFinderFlags(*cmd, *finder);
//   ...
//   apiv3::ClusterDetail cluster;
//   if (auto err = finder->fetcher.Fetch(cluster)) return err;
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/cluster/common/prompt_get_cluster/prompt_get_cluster.hpp"
#include "messages/messages.hpp"
#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cluster::common {

struct Finder {
  prompt_get_cluster::PromptGetCluster search;
  prompt_get_cluster::ClusterFetcher fetcher;
};

// The labels of the finder's questions.
struct FinderLabels {
  std::string_view provider, region, clusterName;
};
// "Provider", "Region", "Cluster Name": the cluster the command acts on.
inline constexpr FinderLabels kClusterLabels{messages::PROMPT_PROVIDER, messages::PROMPT_REGION,
                                             messages::PROMPT_CLUSTER_NAME};
// The source cluster of a restore or of a new faraway replica.
inline constexpr FinderLabels kSourceLabels{messages::PROMPT_SOURCE_PROVIDER_ID, messages::PROMPT_SOURCE_REGION_ID,
                                            messages::PROMPT_SOURCE_CLUSTER_NAME};
// The faraway replica to promote.
inline constexpr FinderLabels kReplicaLabels{messages::PROMPT_FA_REPLICA_PROVIDER_ID,
                                             messages::PROMPT_FA_REPLICA_REGION_ID,
                                             messages::PROMPT_FA_REPLICA_CLUSTER_NAME};

// A finder of the clusters of `types` (none: any type; see ClusterTypesOf for a group's).
std::shared_ptr<Finder> NewFinder(context::Context& ctx, std::vector<std::string> types,
                                  const FinderLabels& labels = kClusterLabels);

// The cluster an edit acts on: found by the finder, refused while its maintenance is in progress.
errors::Error FetchEditable(Finder& finder, apiv3::ClusterDetail& cluster);

// Binds --name, --provider, --region and --id, in this order, with their usual help texts.
void BindFinderFlags(cli::Command& cmd, Finder& finder);

// Binds --id, --provider, --region and --name, in this order, with the help texts of the
// commands that configure a source cluster.
void BindSourceClusterFlags(cli::Command& cmd, Finder& finder);

// The synopsis check of the usage line (InputCheck), an empty --id counting as none.
cli::RunFuncE CheckSynopsis(const context::Context& ctx);

// Example lines, each led by the program name and the group word.
std::string ExampleLines(std::string_view group, const std::vector<std::string_view>& lines);

}  // namespace skyherd::cmd::cluster::common
