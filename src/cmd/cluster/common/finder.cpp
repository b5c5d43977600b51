/*
 * Builds the finder that commands use to pick one existing cluster, and binds the finder's flags.
 * It also holds small helpers for fetching an editable cluster, checking the synopsis and
 * formatting examples. A Finder pairs a search, which holds provider, region, name and the
 * question labels, with a fetcher that reads the cluster ID and consults the search through a
 * pointer. Flags write straight into those fields, and Fetch reads them later.
 */
#include "cmd/cluster/common/finder.hpp"

#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/options.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common {

std::shared_ptr<Finder> NewFinder(context::Context& ctx, std::vector<std::string> types, const FinderLabels& labels) {
  auto f = std::make_shared<Finder>();
  // Both halves keep the context by pointer, so the context must outlive the finder.
  f->search.ctx = &ctx;
  f->search.ProviderLabel = std::string(labels.provider);
  f->search.RegionLabel = std::string(labels.region);
  f->search.ClusterNameLabel = std::string(labels.clusterName);
  f->search.PromptClusterArchs = {"single", "ha"};
  f->search.PromptClusterTypes = std::move(types);
  f->fetcher.ctx = &ctx;
  // The fetcher points at this object's own search. The shared_ptr keeps that address fixed; a
  // copy of the Finder would still point at the original's search.
  f->fetcher.PromptGetCluster = &f->search;
  return f;
}

errors::Error FetchEditable(Finder& finder, apiv3::ClusterDetail& cluster) {
  if (auto err = finder.fetcher.Fetch(cluster)) return err;
  // An absent maintenance value counts as not in progress. A Fetch error has already been returned
  // before this check.
  if (cluster.MaintenanceInProgress.value_or(false))
    return errors::New("cluster maintenance is in-progress cannot edit the cluster now");
  return {};
}

void BindFinderFlags(cli::Command& cmd, Finder& finder) {
  cmdutil::StringFlag(cmd, FlagConsts.Name, finder.search.Name, "Cluster Name");
  cmdutil::StringFlag(cmd, FlagConsts.Provider, finder.search.Provider, "Provider ID");
  cmdutil::StringFlag(cmd, FlagConsts.Region, finder.search.Region, "Region ID");
  // --id writes into the fetcher, and the other three flags write into the search.
  cmdutil::StringFlag(cmd, FlagConsts.ID, finder.fetcher.ClusterID, "Cluster ID");
}

void BindSourceClusterFlags(cli::Command& cmd, Finder& finder) {
  cmdutil::StringFlag(cmd, FlagConsts.ID, finder.fetcher.ClusterID,
                      "Unique identity of source postgres cluster which user wants to configure.");
  cmdutil::StringFlag(cmd, FlagConsts.Provider, finder.search.Provider, "Cloud provider of source cluster.");
  cmdutil::StringFlag(cmd, FlagConsts.Region, finder.search.Region, "Region of source cluster.");
  cmdutil::StringFlag(cmd, FlagConsts.Name, finder.search.Name, "Name of source cluster.");
}

cli::RunFuncE CheckSynopsis(const context::Context& ctx) {
  return [check = cmdutil::InputCheck(ctx)](cli::Command& cmd, const cli::Args& args) {
    // Clearing an empty --id first makes InputCheck treat it as not given.
    ForgetEmptyID(cmd);
    return check(cmd, args);
  };
}

std::string ExampleLines(std::string_view group, const std::vector<std::string_view>& lines) {
  std::string out;
  // Lines are joined by newlines, with none at the end. For example, group cluster with lines show
  // and list gives two lines, each led by the module name and then cluster. No lines give an empty
  // text.
  for (const auto& line : lines)
    out += (out.empty() ? "" : "\n") + fmt::Sprintf("%s %s %s", definitions::ModuleName, group, line);
  return out;
}

}  // namespace skyherd::cmd::cluster::common
