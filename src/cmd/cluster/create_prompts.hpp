#pragma once
// What cluster create and analytics create share: their own prompt steps (architecture, standby
// replicas, read-only workloads, provider, region, name, password, Postgres type and version),
// the command frame, and the road from a filled option record to the new cluster's id.
//
//   auto opt = std::make_shared<createOption>();
//   auto cmd = newCreateCommand(ctx, *opt, "Create cluster", longHelp, usage);
//   complete: opt->start(ctx, "cluster"), then common::ReadConfigFile, or the steps through
//             common::BatchCustom followed by askTags;
//   run:      the builders, confirmCreate, the create call, printCreated.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/cluster/common/payload.hpp"
#include "cmd/cluster/common/steps.hpp"
#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cluster {

using Labels = std::vector<std::string>;

// The option record of a create command: the builders, the configuration file and the command
// state that serves the prompt steps.
struct createOption : common::ClusterDetails {
  common::BaseClusterOption BaseClusterOption;
  std::string ConfigFile;
  apiv3::CreateCluster payload;

  // The API client and a new option record of that cluster type.
  void start(context::Context& ctx, std::string_view clusterType);
};

// The create prompt steps of the create commands' own package.
errors::Error promptArchitectureInfoCreateCluster(common::ClusterServ&, const Labels&, const common::OverideParams*);
errors::Error promptHAReplicas(common::ClusterServ&, const Labels&, const common::OverideParams*);
errors::Error promptReadOnlyConnections(common::ClusterServ&, const Labels&, const common::OverideParams*);
errors::Error promptProvider(common::ClusterServ&, const Labels&, const common::OverideParams*);
errors::Error promptRegion(common::ClusterServ&, const Labels&, const common::OverideParams*);
errors::Error promptClusterName(common::ClusterServ&, const Labels&, const common::OverideParams*);
errors::Error promptClusterPassword(common::ClusterServ&, const Labels&, const common::OverideParams*);
errors::Error promptPGInfoCreateCluster(common::ClusterServ&, const Labels&, const common::OverideParams*);

// The two tag questions (existing tags, then new ones); the chosen tags are appended to Tags.
errors::Error askTags(context::Context& ctx, common::ClusterOptions& o);

// "create" with the persistent --config-file flag of that usage text, the credential, confirm
// and project flag groups, and the pre-run demand of --config-file outside interactive mode.
std::unique_ptr<cli::Command> newCreateCommand(context::Context& ctx, createOption& opt, std::string_view shortHelp,
                                               std::string_view longHelp, std::string_view configFileUsage);

// Asks to confirm creating the named cluster; a decline is reported on `err`.
bool confirmCreate(context::Context& ctx, std::ostream& err, const std::string& clusterName);

// The started message, the new id, `extra` on lines of its own when not empty, and the hint to
// follow the cluster's state with `show` of the group.
void printCreated(context::Context& ctx, std::ostream& err, std::string_view groupWord, const std::string& id,
                  const std::string& extra = "");

}  // namespace skyherd::cmd::cluster
