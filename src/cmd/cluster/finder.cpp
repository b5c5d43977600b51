/*
 * Builds the finder that cluster commands use to locate one existing cluster, binds its flags,
 * wraps the usage check and formats example text. NewFinder fills the search state and then points
 * the fetcher at that same search, so the finder is handed out in a shared_ptr and must stay at
 * one address while commands use it. The Bind functions make flag parsing write straight into the
 * search and fetcher fields, so the flags must be parsed before the fetcher runs.
 */
#include "cmd/cluster/finder.hpp"

#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/options.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {

std::shared_ptr<Finder> NewFinder(context::Context& ctx, std::string_view group) {
  auto f = std::make_shared<Finder>();
  // Only a pointer to the context is kept, so the context must outlive the finder and every
  // command that holds it.
  f->search.ctx = &ctx;
  f->search.ProviderLabel = std::string(messages::PROMPT_PROVIDER);
  f->search.RegionLabel = std::string(messages::PROMPT_REGION);
  f->search.ClusterNameLabel = std::string(messages::PROMPT_CLUSTER_NAME);
  f->search.PromptClusterArchs = {"single", "ha"};
  f->search.PromptClusterTypes = common::prompt_get_cluster::ClusterTypesOf(group);
  f->fetcher.ctx = &ctx;
  // This points into the same Finder object, so a copy of a Finder would still have its fetcher
  // reading the original's search fields.
  f->fetcher.PromptGetCluster = &f->search;
  return f;
}

namespace {

void text(cli::Command& cmd, std::string* target, const common::Flag& flag, const char* usage) {
  // Every flag defaults to the empty string, so a flag that is not given leaves its target field
  // empty.
  cmd.Flags().StringVar(target, std::string(flag.Long), std::string(flag.Short), "", usage);
}

}  // namespace

void BindFinderFlags(cli::Command& cmd, Finder& finder) {
  using common::FlagConsts;
  text(cmd, &finder.search.Name, FlagConsts.Name, "Cluster Name");
  text(cmd, &finder.search.Provider, FlagConsts.Provider, "Provider ID");
  text(cmd, &finder.search.Region, FlagConsts.Region, "Region ID");
  // --id is the only flag bound to the fetcher; the other three feed the name search.
  text(cmd, &finder.fetcher.ClusterID, FlagConsts.ID, "Cluster ID");
}

void BindSourceClusterFlags(cli::Command& cmd, Finder& finder) {
  using common::FlagConsts;
  text(cmd, &finder.fetcher.ClusterID, FlagConsts.ID,
       "Unique identity of source postgres cluster which user wants to configure.");
  text(cmd, &finder.search.Provider, FlagConsts.Provider, "Cloud provider of source cluster.");
  text(cmd, &finder.search.Region, FlagConsts.Region, "Region of source cluster.");
  text(cmd, &finder.search.Name, FlagConsts.Name, "Name of source cluster.");
}

cli::RunFuncE CheckSynopsis(const context::Context& ctx) {
  // InputCheck is built once, when CheckSynopsis is called, and the lambda captures it by value.
  return [check = cmdutil::InputCheck(ctx)](cli::Command& cmd, const cli::Args& args) {
    // The empty --id is dropped before the synopsis check runs. As a result, "--id ''" is judged
    // as if no id were given, and the check then asks for every lookup flag.
    common::ForgetEmptyID(cmd);
    return check(cmd, args);
  };
}

std::string ExampleLines(std::string_view group, const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines)
    out += (out.empty() ? "" : "\n") + fmt::Sprintf("%s %s %s", definitions::ModuleName, group, line);
  return out;
}

}  // namespace skyherd::cmd::cluster
