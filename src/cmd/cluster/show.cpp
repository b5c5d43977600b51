// show: the clusters of the current project of one kind (clusters, analytics clusters or faraway
// replicas), listed with filters or named by id, active or deleted.
#include <algorithm>
#include <optional>

#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/common/prompt_get_cluster/prompt_get_cluster.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {
namespace {

// Each string is bound to a flag and stays empty when the flag is not given; group selects the
// cluster type kept.
struct showOption {
  std::string group;
  std::string id, name, provider, region, architecture, deploymentType;
  bool deleted = false;
};

// The clusters of the answer: the one named by --id, or those of the listing, read one at a time.
struct Answer {
  // Set only for an --id lookup that returned data; otherwise listing holds the result.
  std::optional<apiv3::ClusterDetail> one;
  apiv3::Result<apiv3::ClusterListing> listing;

  // Visits the single cluster first, then every cluster of the listing; after an --id lookup the
  // listing is default-constructed.
  template <class Use>
  void forEach(Use&& use) const {
    if (one) {
      // A copy is passed, so use may take a non-const reference without touching the stored
      // answer.
      apiv3::ClusterDetail c = *one;
      use(c);
    }
    listing.value.forEach(use);
  }
};

errors::Error fetchClusters(const showOption& o, context::Context& ctx, Answer& answer) {
  auto& api = *ctx.ClientV3()->ClustersApi;
  // An --id lookup ignores the name, provider, region and architecture filters, and --deleted
  // picks the endpoint.
  if (!o.id.empty()) {
    auto r = o.deleted ? api.GetDeletedCluster(ctx.Ctx(), o.id) : api.GetCluster(ctx.Ctx(), o.id);
    if (r.err) return r.err;
    // An answer without data leaves answer.one empty and is not an error, so nothing is shown.
    if (r.value.Data) answer.one = *r.value.Data;
    return {};
  }
  // One options object serves both the active and the deleted listing; each filter is set only
  // when its flag is non-empty.
  apiv3::ClustersApiGetDeletedClustersOpts opts;
  if (!o.provider.empty()) opts.CloudProviderIds = value::Value(o.provider);
  if (!o.architecture.empty()) opts.ClusterArchitectureIds = value::Value(o.architecture);
  if (!o.name.empty()) opts.Name = o.name;
  if (!o.region.empty()) opts.RegionIds = value::Value(o.region);
  answer.listing = o.deleted ? api.ListDeletedClusters(ctx.Ctx(), &opts) : api.ListClusters(ctx.Ctx(), &opts);
  if (auto err = answer.listing.err) {
    // A listing answered "not found" has no clusters.
    const bool notFound = answer.listing.response && answer.listing.response->status == 404;
    // Cleared in both cases, so a failed listing never reaches the filters or the view.
    answer.listing = {};
    return notFound ? errors::Error() : err;
  }
  return {};
}

// The filters: the deployment type ("hsky", "byoa" or none) and the cluster type of the group.
struct Filters {
  std::string deployment;
  std::string group;

  // Any deployment word other than "hsky" is matched against the BYOA providers; check rejects
  // unknown words before keeps is used.
  bool keepsDeployment(const apiv3::ClusterDetail& c) const {
    if (deployment.empty()) return true;
    // A cluster without provider details is tested with an empty provider id.
    const std::string provider = c.Provider ? c.Provider->CloudProviderId : "";
    return deployment == "hsky" ? common::In(common::HskyProviders, provider)
                                : common::In(common::ByoaProviders, provider);
  }

  // The cluster type of the group; empty for a group without one.
  static std::string clusterTypeOf(const std::string& group) {
    // For example, group "analytics" gives "analytical"; any other group gives an empty type.
    if (group == "cluster") return "cluster";
    if (group == "faraway-replica") return "faraway_replica";
    if (group == "analytics") return "analytical";
    return "";
  }
  // Declared after group, so group is already initialized when clusterTypeOf reads it; moving it
  // above group would read an uninitialized string.
  const std::string clusterType = clusterTypeOf(group);

  // With an empty clusterType, only clusters whose type is also empty are kept.
  bool keeps(const apiv3::ClusterDetail& c) const { return keepsDeployment(c) && c.ClusterType == clusterType; }

  // An unknown word is refused once there is a cluster to filter with it.
  errors::Error check(const Answer& answer) const {
    const bool knownDeployment = deployment.empty() || deployment == "hsky" || deployment == "byoa";
    // With a known deployment word and a known group there is nothing to reject, so the clusters
    // are not scanned.
    if (knownDeployment && !clusterType.empty()) return {};
    bool any = false, anyDeployed = false;
    // Scans every cluster: any records that one exists, and anyDeployed that one passes a known
    // deployment filter.
    answer.forEach([&](const apiv3::ClusterDetail& c) {
      any = true;
      if (knownDeployment && keepsDeployment(c)) anyDeployed = true;
    });
    // For example, "--deployment-type xyz" with an empty answer returns no error and prints an
    // empty view, while one cluster in the answer makes it an error.
    if (!knownDeployment && any) return fmt::Errorf("unknown deployment type %q", deployment);
    // Reached only with an unknown group, and only when some cluster survives the deployment
    // filter.
    if (anyDeployed) return fmt::Errorf("unknown cluster type %q", group);
    return {};
  }
};

errors::Error runShow(const showOption& o, context::Context& ctx) {
  Answer answer;
  if (auto err = fetchClusters(o, ctx, answer)) return err;
  const Filters filters{o.deploymentType, o.group};
  if (auto err = filters.check(answer)) return err;
  auto show = [&filters](const apiv3::ClusterDetail& c) { return filters.keeps(c); };
  // Null when there was no --id result, so the single cluster and the listing can go down one
  // path.
  const apiv3::ClusterDetail* one = answer.one ? &*answer.one : nullptr;

  context::View view;
  view.Title = "Clusters";
  view.HiddenColumns = {"Groups"};
  // Faraway replicas get their own title and also hide the FAReplicas column.
  if (o.group == "faraway-replica") {
    view.Title = "Faraway Replicas";
    view.HiddenColumns = {"Groups", "FAReplicas"};
  }
  // The table shows view records, made a row at a time; the other modes print the clusters from
  // the models themselves.
  if (ctx.OutputMode() == "table") {
    view.Table.emplace();
    auto addRow = [](const apiv3::ClusterDetail& c, context::TableRows& rows) {
      context::AddRecordRow(common::prompt_get_cluster::NewViewCluster(c).asRecord(), rows);
    };
    // The single cluster's row comes before the listing rows, and both pass through the same
    // filter.
    if (one && show(*one)) addRow(*one, *view.Table);
    cmdutil::AddRows(answer.listing.value, show, addRow, *view.Table);
  } else {
    // Non-table modes receive the same clusters, filtered by show, as a streamed model.
    view.Model = cmdutil::StreamedItemsOf(one, answer.listing.value, show);
  }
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
  // Captures cmd by reference and is used only inside this function; it returns the flag so
  // callers can set Hidden.
  auto text = [&cmd](std::string* target, const cmdutil::Flag& flag, const char* usage) -> cli::Flag& {
    return cmd->Flags().StringVar(target, std::string(flag.Long), std::string(flag.Short), "", usage);
  };
  text(&o->id, FlagConsts.ID, "Cluster ID");
  text(&o->name, FlagConsts.Name, "Cluster Name");
  text(&o->provider, FlagConsts.Provider, "Provider ID");
  text(&o->region, FlagConsts.Region, "Region ID");
  common::AddFlag{cmd->Flags()}.Switch(common::kSwitchFlags.Deleted, &o->deleted);
  // The architecture filter still works for analytics clusters but is hidden from their help.
  text(&o->architecture, FlagConsts.ClusterArch, "Filter result by Cluster Architecture ID (single/ha)").Hidden =
      group == "analytics";
  text(&o->deploymentType, FlagConsts.DeploymentType,
       "Use 'hsky' for all Skyherd deployments and 'byoa' for all Your Cloud Account deployments when filtering "
       "results based on deployment ID (hsky/byoa).");
  // --id cannot be combined with --name, --provider or --region.
  auto exclusive = cmdutil::PrcheckMutuallyExclusive(
      ctx, {std::string(FlagConsts.ID.Long)},
      {std::string(FlagConsts.Name.Long), std::string(FlagConsts.Provider.Long), std::string(FlagConsts.Region.Long)});
  cmd->PreRunE = [exclusive](cli::Command& self, const cli::Args& args) {
    // Runs before the exclusivity check, so that check sees the flags as common::ForgetEmptyID
    // leaves them.
    common::ForgetEmptyID(self);
    return exclusive(self, args);
  };
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject});
  // ctx is captured by reference and must outlive the command.
  cmd->RunE = [o, &ctx](cli::Command&, const cli::Args&) { return runShow(*o, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
