// faraway-replica show-connected: the faraway replicas of one cluster, as cluster rows.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/common/prompt_get_cluster/prompt_get_cluster.hpp"
#include "cmd/faraway_replica/faraway_replica.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/flag.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::faraway_replica {
namespace {

namespace common = cluster::common;

// Shared by the flag bindings and the RunE closure, so run time sees the parsed flag values.
struct showConnectedOption {
  std::string ClusterID;  // --id: bypasses the finder
  // Searches only clusters of type "cluster" and is used only when --id is empty.
  std::shared_ptr<common::Finder> finder;
};

// Resolves the source cluster's id, fetches its faraway replicas, and prints them as a table, with
// the raw response used for JSON output.
errors::Error runShowConnected(showConnectedOption& o, context::Context& ctx) {
  auto client = ctx.ClientV3();
  std::string id = o.ClusterID;
  // Without --id, the finder resolves the cluster from the search flags, or in interactive mode
  // from a prompt.
  if (id.empty()) {
    apiv3::ClusterDetail source;
    if (auto err = o.finder->fetcher.Fetch(source)) return err;
    id = source.ClusterId;
  }
  auto r = client->ClustersApi->GetClusterFarawayReplicas(ctx.Ctx(), id);
  if (r.err) return r.err;
  value::List rows;
  // A response without Data still prints a view, with an empty table.
  if (r.value.Data)
    for (const auto& replica : *r.value.Data) rows.push_back(common::prompt_get_cluster::NewViewCluster(replica));
  context::View view;
  // Table rows come from the converted replicas, while JSON output uses the whole response
  // instead.
  view.Data = value::Value(std::move(rows));
  view.JSON = apiv3::ToValue(r.value);
  view.Title = "Connected Faraway Replicas";
  // These two columns of the cluster row view are hidden in this listing.
  view.HiddenColumns = {"FAReplicas", "Groups"};
  return ctx.Print(view);
}

}  // namespace

std::unique_ptr<cli::Command> ShowFarawayReplicaClustersCmd(context::Context& ctx) {
  auto o = std::make_shared<showConnectedOption>();
  o->finder = common::NewFinder(ctx, {"cluster"});
  // Hidden clusters are included in the search as well.
  o->finder->search.HiddenCluster = true;

  auto cmd = std::make_unique<cli::Command>("show-connected", "Show faraway replicas connected to a cluster");
  cmd->Aliases = {"sfr"};
  cmd->Long = "Get connected faraway replicas to a desired postgres cluster and view replica details.";
  cmd->Example = fmt::Sprintf(
      "%[1]v faraway-replica show-connected\n"
      "%[1]v faraway-replica show-connected --id p-c5fh47nf\n"
      "%[1]v faraway-replica show-connected --provider azure --region eastus2\n"
      "%[1]v faraway-replica show-connected --name cli-db --provider azure --region eastus2",
      definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  const auto& fc = common::FlagConsts;
  // Each flag writes straight into the option object, so no copy step is needed before run time.
  cmdutil::StringFlag(
      *cmd, fc.ID, o->ClusterID,
      "Unique identity of source postgres cluster which user wants to fetch connected faraway replicas.");
  cmdutil::StringFlag(*cmd, fc.Provider, o->finder->search.Provider, "Cloud provider ID of source cluster.");
  cmdutil::StringFlag(*cmd, fc.Region, o->finder->search.Region, "Region ID of source cluster.");
  cmdutil::StringFlag(*cmd, fc.Name, o->finder->search.Name, "Name of source cluster.");
  const std::string id(fc.ID.Long);
  // --id excludes the search flags (a plain error); outside interactive mode the cluster must be
  // named by --id or by all three search flags.
  cmd->PreRunE = cmdutil::CombineRunFuncE({
      cmdutil::PrcheckMutuallyExclusive(
          ctx, {id}, {std::string(fc.Name.Long), std::string(fc.Provider.Long), std::string(fc.Region.Long)}),
      common::CheckGetClusterFlag(ctx),
  });
  // Adds the shared output-format, credential, project and interactive flags.
  ctx.UseFlags(*cmd, {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject,
                      context::ApplyFlag::FlagInteractive});
  // The closure holds o through the shared_ptr and ctx by reference, so ctx must outlive the
  // command.
  cmd->RunE = [o, &ctx](cli::Command&, const cli::Args&) { return runShowConnected(*o, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::faraway_replica
