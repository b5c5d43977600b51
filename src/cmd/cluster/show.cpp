// show: the clusters of the current project of one kind (clusters, analytics clusters or faraway
// replicas), listed with filters or named by id, active or deleted.
#include <algorithm>

#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/common/prompt_get_cluster/prompt_get_cluster.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {
namespace {

using Clusters = std::vector<apiv3::ClusterDetail>;

struct showOption {
  std::string group;
  std::string id, name, provider, region, architecture, deploymentType;
  bool deleted = false;
};

// The filters move the clusters they keep out of `in`.
errors::Error filterDeploymentType(Clusters& in, const std::string& word, Clusters& out) {
  out.clear();
  for (auto& c : in) {
    std::string provider = c.Provider ? c.Provider->CloudProviderId : "";
    bool keep;
    if (word == "hsky")
      keep = common::In(common::HskyProviders, provider);
    else if (word == "byoa")
      keep = common::In(common::ByoaProviders, provider);
    else
      return fmt::Errorf("unknown deployment type %q", word);
    if (keep) out.push_back(std::move(c));
  }
  return {};
}

errors::Error filterClusterType(Clusters& in, const std::string& group, Clusters& out) {
  out.clear();
  for (auto& c : in) {
    std::string wanted;
    if (group == "cluster")
      wanted = "cluster";
    else if (group == "faraway-replica")
      wanted = "faraway_replica";
    else if (group == "analytics")
      wanted = "analytical";
    else
      return fmt::Errorf("unknown cluster type %q", group);
    if (c.ClusterType == wanted) out.push_back(std::move(c));
  }
  return {};
}

errors::Error fetchClusters(const showOption& o, context::Context& ctx, Clusters& clusters) {
  auto& api = *ctx.ClientV3()->ClustersApi;
  if (!o.id.empty()) {
    auto r = o.deleted ? api.GetDeletedCluster(ctx.Ctx(), o.id) : api.GetCluster(ctx.Ctx(), o.id);
    if (r.err) return r.err;
    if (r.value.Data) clusters.push_back(*r.value.Data);
    return {};
  }
  apiv3::ClustersApiGetDeletedClustersOpts opts;
  if (!o.provider.empty()) opts.CloudProviderIds = value::Value(o.provider);
  if (!o.architecture.empty()) opts.ClusterArchitectureIds = value::Value(o.architecture);
  if (!o.name.empty()) opts.Name = o.name;
  if (!o.region.empty()) opts.RegionIds = value::Value(o.region);
  auto r = o.deleted ? api.GetDeletedClusters(ctx.Ctx(), &opts) : api.GetClusters(ctx.Ctx(), &opts);
  if (r.err) {
    // A listing answered "not found" has no clusters.
    if (r.response && r.response->status == 404) return {};
    return r.err;
  }
  if (r.value.Data) clusters = std::move(*r.value.Data);
  return {};
}

errors::Error runShow(const showOption& o, context::Context& ctx) {
  Clusters clusters, kept;
  if (auto err = fetchClusters(o, ctx, clusters)) return err;
  if (!o.deploymentType.empty()) {
    if (auto err = filterDeploymentType(clusters, o.deploymentType, kept)) return err;
    clusters.swap(kept);
  }
  if (auto err = filterClusterType(clusters, o.group, kept)) return err;

  context::View view;
  view.Title = "Clusters";
  view.HiddenColumns = {"Groups"};
  if (o.group == "faraway-replica") {
    view.Title = "Faraway Replicas";
    view.HiddenColumns = {"Groups", "FAReplicas"};
  }
  // The table shows view records; the other modes print the clusters from the models themselves.
  value::List data;
  if (ctx.OutputMode() == "table")
    for (const auto& c : kept) data.push_back(common::prompt_get_cluster::NewViewCluster(c));
  else
    view.Model = cmdutil::AnswerOf(kept);
  view.Data = value::Value(std::move(data));
  return ctx.Print(view);
}

}  // namespace

std::unique_ptr<cli::Command> ShowClusterCmd(context::Context& ctx, const std::string& group) {
  auto o = std::make_shared<showOption>();
  o->group = group;
  using common::FlagConsts;
  auto cmd = std::make_unique<cli::Command>("show [--id | --provider --region [--name]] [--deleted]",
                                            "Show active or deleted clusters/faraway-replicas");
  cmd->Long = "Show all postgres clusters or use [--provider --region [--name]] flags to list desired clusters.";
  cmd->Example = fmt::Sprintf(
      "%[1]v %s show\n%[1]v %s show --id p-c5fh47nfjcg4ci71uv32\n%[1]v %s show --provider azure --region eastus2\n"
      "%[1]v %s show --name cli-db --provider azure --region eastus2",
      definitions::ModuleName, group, group, group, group);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  auto text = [&cmd](std::string* target, const cmdutil::Flag& flag, const char* usage) -> cli::Flag& {
    return cmd->Flags().StringVar(target, std::string(flag.Long), std::string(flag.Short), "", usage);
  };
  text(&o->id, FlagConsts.ID, "Cluster ID");
  text(&o->name, FlagConsts.Name, "Cluster Name");
  text(&o->provider, FlagConsts.Provider, "Provider ID");
  text(&o->region, FlagConsts.Region, "Region ID");
  cmd->Flags().BoolVar(&o->deleted, "deleted", "d", false, "The cluster is a deleted cluster.");
  text(&o->architecture, FlagConsts.ClusterArch, "Filter result by Cluster Architecture ID (single/ha)").Hidden =
      group == "analytics";
  text(&o->deploymentType, FlagConsts.DeploymentType,
       "Use 'hsky' for all Skyherd deployments and 'byoa' for all Your Cloud Account deployments when filtering "
       "results based on deployment ID (hsky/byoa).");
  auto exclusive = cmdutil::PrcheckMutuallyExclusive(
      ctx, {std::string(FlagConsts.ID.Long)},
      {std::string(FlagConsts.Name.Long), std::string(FlagConsts.Provider.Long), std::string(FlagConsts.Region.Long)});
  cmd->PreRunE = [exclusive](cli::Command& self, const cli::Args& args) {
    common::ForgetEmptyID(self);
    return exclusive(self, args);
  };
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject});
  cmd->RunE = [o, &ctx](cli::Command&, const cli::Args&) { return runShow(*o, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
