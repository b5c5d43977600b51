#pragma once
// The cluster finder as the commands acting on one existing cluster set it up: the search state
// with the usual labels and architectures and the group's cluster types, and its fetcher.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/cluster/common/prompt_get_cluster/prompt_get_cluster.hpp"
#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cluster {

struct Finder {
  common::prompt_get_cluster::PromptGetCluster search;
  common::prompt_get_cluster::ClusterFetcher fetcher;
};

// A finder for a command of `group` ("cluster" or "analytics"): labels "Provider", "Region" and
// "Cluster Name", architectures single and ha, the group's cluster types.
std::shared_ptr<Finder> NewFinder(context::Context& ctx, std::string_view group);

// Binds --name, --provider, --region and --id, in this order, with their usual help texts.
void BindFinderFlags(cli::Command& cmd, Finder& finder);

// Binds --id, --provider, --region and --name, in this order, with the help texts of the
// commands that configure a source cluster.
void BindSourceClusterFlags(cli::Command& cmd, Finder& finder);

// The synopsis check of the usage line (InputCheck), an empty --id counting as none.
cli::RunFuncE CheckSynopsis(const context::Context& ctx);

// Example lines, each led by the program name and the group word.
std::string ExampleLines(std::string_view group, const std::vector<std::string>& lines);

}  // namespace skyherd::cmd::cluster
