/*
 * Finds the one existing cluster a command acts on and builds the table record used to preview it.
 * ClusterFetcher::Fetch either reads a cluster directly by id or hands off to
 * PromptGetCluster::GetCluster. GetCluster fills provider and region from flags or prompts,
 * optionally asks about deleted clusters, lists the clusters and filters them by architecture,
 * type and phase. It then takes the first match for a given name or lets the user pick. The prompt
 * hooks write each answer back into the search's fields, so each step reads what the step before
 * it set.
 */
#include "cmd/cluster/common/prompt_get_cluster/prompt_get_cluster.hpp"

#include <algorithm>

#include "apiv3/cloud_providers_api.hpp"
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/cluster/common/options.hpp"
#include "pkg/cmdutil/providers.hpp"
#include "pkg/context/context.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common::prompt_get_cluster {
namespace {

// Returned by Fetch when the search ends without a cluster id.
constexpr const char* kNoClusterChosen =
    "no Postgresql cluster was chosen: name it with --id, or with --name, --provider and --region";

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Gives the first entry with the key in a map value, or null when the value is not a map or lacks
// the key.
const value::Value* member(const value::Value& v, std::string_view name) {
  if (!v.isMap()) return nullptr;
  for (const auto& [k, m] : v.asMap())
    if (k == name) return &m;
  return nullptr;
}

// The window's line, ended by a line break.
std::vector<std::string> maintenanceWindowLines(const std::shared_ptr<apiv3::MaintenanceWindow>& w) {
  // A missing or disabled window shows as Disabled; the second, empty element gives the line
  // break.
  if (!w || !w->IsEnabled) return {"Disabled ", ""};
  // Day and time are shown only when both are present, the day as a weekday name; otherwise the
  // line shows just Enabled.
  if (w->StartDay && w->StartTime)
    return {fmt::Sprintf("%v %s %s ", "Enabled", cluster::common::WeekdaysName(*w->StartDay), *w->StartTime), ""};
  return {"Enabled ", ""};
}

std::vector<std::string> replicaLines(const apiv3::Nullable<std::vector<std::string>>& ids) {
  std::vector<std::string> out;
  // Trailing empty ids are dropped, so {"r1", ""} shows r1, and a list of only empty ids, or no
  // list at all, shows N/A.
  if (ids) out = *ids;
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out.empty() ? std::vector<std::string>{"N/A"} : out;
}

// The ids of the data and witness groups, each ended by a line break.
std::vector<std::string> groupLines(const std::optional<std::vector<apiv3::OneOfgroupsItems>>& groups) {
  // Absent groups give no lines at all.
  if (!groups) return {};
  std::vector<std::string> out;
  for (const auto& g : *groups) {
    const value::Value* type = member(g, "clusterType");
    const value::Value* id = member(g, "groupId");
    // Groups without a string clusterType and groupId are skipped instead of failing the view.
    if (!type || !type->isString() || !id || !id->isString()) continue;
    if (type->asString() == "data_group" || type->asString() == "witness_group") out.push_back(id->asString());
  }
  // N/A carries no trailing empty element, unlike a list of ids.
  if (out.empty()) return {"N/A"};
  out.emplace_back();
  return out;
}

// Only tag names are shown; no tags gives an empty list, which marks the field empty.
std::vector<std::string> tagLines(const apiv3::Nullable<std::vector<apiv3::Tag>>& tags) {
  std::vector<std::string> out;
  if (tags)
    for (const auto& t : *tags) out.push_back(t.TagName);
  return out;
}

}  // namespace

std::vector<std::string> ClusterTypesOf(std::string_view group) {
  // An unknown group name gives an empty list, and with it listClusters accepts no cluster.
  if (group == "cluster") return {"cluster", "faraway_replica"};
  if (group == "analytics") return {"analytical"};
  return {};
}

value::Value NewViewCluster(const apiv3::ClusterDetail& c) {
  auto field = [](std::string name, std::string key, std::string table, std::string v) {
    // A field is marked empty when its text is empty; the Postgres details text always holds " v",
    // so that field is never marked empty.
    bool empty = v.empty();
    return value::Field{std::move(name), std::move(key), std::move(table), empty, std::move(v)};
  };
  auto lines = [](std::string name, std::string key, std::string table, const std::vector<std::string>& v) {
    value::Field f{std::move(name), std::move(key), std::move(table), v.empty(), value::List(v.begin(), v.end())};
    // Marks the list to be printed one entry per line.
    f.lines = true;
    return f;
  };
  // Missing links give empty text rather than failing.
  std::string pgType = c.PgType ? c.PgType->PgTypeName : "", pgVersion = c.PgVersion ? c.PgVersion->PgVersionName : "";
  return value::Record{
      "viewCluster",
      {field("PgId", "pgId", "ID", c.ClusterId), field("Name", "name", "Name", c.ClusterName),
       field("Provider", "cloudProvider", "Provider", c.Provider ? c.Provider->CloudProviderName : ""),
       field("Architecture", "architecture", "Architecture",
             c.ClusterArchitecture ? c.ClusterArchitecture->ClusterArchitectureId : ""),
       field("Phase", "phase", "Status", cluster::common::FormatPhase(c.Phase)),
       field("Region", "region", "Region", c.Region ? c.Region->RegionName : ""),
       field("InstanceType", "instanceType", "Instance Type", c.InstanceType ? c.InstanceType->InstanceTypeName : ""),
       field("Type", "postgresType", "Postgres Details", fmt::Sprintf("%s v%s", pgType, pgVersion)),
       lines("MaintenanceWindow", "maintenanceWindow", "Maintenance Window",
             maintenanceWindowLines(c.MaintenanceWindow)),
       lines("FAReplicas", "farawayReplicas", "FAReplicas", replicaLines(c.FarawayReplicaIds)),
       lines("Groups", "groups", "Groups", groupLines(c.Groups)), lines("Tags", "tags", "Tags", tagLines(c.Tags))}};
}

errors::Error PromptGetCluster::selectProvider() {
  auto choice = std::make_shared<prompt::SelectPrompter>();
  choice->MainDisplayField = "CloudProviderName";
  choice->ItemsFunc = [this](prompt::ItemList& out) -> errors::Error {
    // The list is fetched only when the prompt is shown; an empty answer is an error.
    auto r = Client->CloudProvidersApi->GetCloudProviders(ctx->Ctx(), nullptr);
    if (r.err) return r.err;
    auto providers = r.value.Data.value_or(std::vector<apiv3::CloudProvider>{});
    if (providers.empty()) return errors::New("None of providers");
    cmdutil::LabelProviders(providers);
    out = providers;
    return {};
  };
  // Skipped when --provider was given; otherwise the chosen provider's id is stored for the region
  // step.
  return ctx->prompts.Ask(
      {{.Prompt = choice,
        .Label = ProviderLabel,
        .Skip = !Provider.empty(),
        .PostAnswerHook = [this](const apiv3::CloudProvider& p) { Provider = p.CloudProviderId; }}});
}

errors::Error PromptGetCluster::selectRegion() {
  auto choice = std::make_shared<prompt::SelectPrompter>();
  choice->MainDisplayField = "RegionName";
  choice->ItemsFunc = [this](prompt::ItemList& out) -> errors::Error {
    // With a region already set, no listing is fetched and an empty list is given.
    if (!Region.empty()) {
      out = std::vector<apiv3::CloudProviderRegion>{};
      return {};
    }
    // Regions are listed for the provider the previous step left in Provider; an empty list is
    // reported as an invalid provider.
    auto r = Client->CloudProvidersApi->GetCloudProviderRegions(ctx->Ctx(), Provider, nullptr);
    if (r.err) return r.err;
    auto regions = r.value.Data.value_or(std::vector<apiv3::CloudProviderRegion>{});
    if (regions.empty()) return fmt::Errorf("The provider %q is invalid", Provider);
    out = regions;
    return {};
  };
  return ctx->prompts.Ask({{.Prompt = choice,
                            .Label = RegionLabel,
                            .Skip = !Region.empty(),
                            .PostAnswerHook = [this](const apiv3::CloudProviderRegion& r) { Region = r.RegionId; }}});
}

errors::Error PromptGetCluster::selectDeletedOption() {
  // Asked only when PromptDeletedCluster is set; the Yes/No answer is bound to FromDeleted.
  return ctx->prompts.Ask({{.Prompt = prompt::NewSimpleSelect({"Yes", "No"}),
                            .Label = "Deleted Cluster",
                            .Skip = !PromptDeletedCluster,
                            .PostAnswerHookE = prompt::BindBool(FromDeleted)}});
}

errors::Error PromptGetCluster::listClusters(std::vector<apiv3::ClusterDetail>& out) {
  apiv3::ClustersApiGetClustersOpts opts;
  // Provider and region are always sent as filters; a name, when set, is matched exactly by the
  // service.
  opts.CloudProviderIds = value::Value(Provider);
  opts.RegionIds = value::Value(Region);
  if (!Name.empty()) {
    opts.Name = Name;
    opts.Exact = true;
  }
  apiv3::ClustersApiGetDeletedClustersOpts deletedOpts;
  // The deleted-cluster options share the base options type, so this assignment copies the same
  // filters into them.
  static_cast<apiv3::ClustersApiGetClustersOpts&>(deletedOpts) = opts;
  auto r = FromDeleted ? Client->ClustersApi->GetDeletedClusters(ctx->Ctx(), &deletedOpts)
                       : Client->ClustersApi->GetClusters(ctx->Ctx(), &opts);
  if (r.err) return r.err;
  out.clear();
  // A listing without data is an empty, successful result, which CheckEmpty then reports.
  if (!r.value.Data) return {};
  for (const auto& c : *r.value.Data) {
    std::string arch = c.ClusterArchitecture ? c.ClusterArchitecture->ClusterArchitectureId : "";
    // An empty type counts as "cluster"; an empty accept list for types or architectures lets no
    // cluster through.
    std::string type = c.ClusterType.empty() ? "cluster" : c.ClusterType;
    if (!contains(PromptClusterArchs, arch) || !contains(PromptClusterTypes, type)) continue;
    // Unset phase lists filter nothing; the include list is applied before the exclude list.
    if (PromptClusterPhases && !contains(*PromptClusterPhases, c.Phase)) continue;
    if (SkipPromptClusterPhases && contains(*SkipPromptClusterPhases, c.Phase)) continue;
    out.push_back(c);
  }
  return {};
}

errors::Error PromptGetCluster::CheckEmpty(const std::vector<apiv3::ClusterDetail>& candidates) const {
  if (!candidates.empty()) return {};
  // The paused phase wins over FromDeleted in naming the state. For example, name db1 in aws
  // us-east-1 with no active match gives: there is no Postgresql cluster "active" with the name
  // "db1" in aws's us-east-1 region.
  std::string state = "active";
  if (PromptClusterPhases && contains(*PromptClusterPhases, "Cluster has been paused"))
    state = "paused";
  else if (FromDeleted)
    state = "deleted";
  std::string text = fmt::Sprintf("there is no Postgresql cluster %q", state);
  if (!Name.empty()) text += fmt::Sprintf(" with the name %q", Name);
  text += fmt::Sprintf(" in %v's %v region", Provider, Region);
  return errors::New(text);
}

errors::Error PromptGetCluster::selectCluster(const std::vector<apiv3::ClusterDetail>& candidates) {
  auto choice = std::make_shared<prompt::SelectPrompter>();
  choice->MainDisplayField = "ClusterName";
  choice->Items = candidates;
  // No Skip is set, so this always asks; the hook stores the chosen name and cluster.
  return ctx->prompts.Ask(
      {{.Prompt = choice, .Label = ClusterNameLabel, .PostAnswerHook = [this](const apiv3::ClusterDetail& c) {
          Name = c.ClusterName;
          Cluster = c;
        }}});
}

errors::Error PromptGetCluster::GetCluster() {
  // A client set beforehand, as Fetch does, is kept.
  if (!Client) Client = ctx->ClientV3();
  if (auto err = selectProvider()) return err;
  if (auto err = selectRegion()) return err;
  if (auto err = selectDeletedOption()) return err;
  std::vector<apiv3::ClusterDetail> candidates;
  if (auto err = listClusters(candidates)) return err;
  if (auto err = CheckEmpty(candidates)) return err;
  // Without a name the user picks from the list. With a name, the exact-name listing is relied on,
  // and its first entry is used.
  if (Name.empty()) return selectCluster(candidates);
  Cluster = candidates.front();
  // The preview is printed only in interactive mode and when HiddenCluster is off.
  if (HiddenCluster || !ctx->prompts.InteractiveModeEnabled()) return {};
  context::View view;
  view.Data = NewViewCluster(Cluster);
  view.Title = "Clusters";
  view.OutputMode = "table";
  return ctx->Print(view);
}

void ClusterFetcher::FlagFromDeleted(cli::Command& cmd) {
  // The flag is kept so Fetch can tell whether the user gave it.
  fromDeleted = &AddFlag{cmd.Flags()}.Switch(kSwitchFlags.FromDeleted, &PromptGetCluster->FromDeleted);
}

errors::Error ClusterFetcher::Fetch(apiv3::ClusterDetail& out) {
  out = apiv3::ClusterDetail{};
  // The deleted-cluster question is asked only when the command has --from-deleted and the user
  // did not pass it.
  PromptGetCluster->PromptDeletedCluster = fromDeleted && !fromDeleted->Changed;
  // Any client already on the search is replaced with the context's client.
  PromptGetCluster->Client = ctx->ClientV3();
  auto& client = *PromptGetCluster->Client;
  // An id bypasses the prompts and the architecture, type and phase filters.
  if (!ClusterID.empty()) {
    auto r = PromptGetCluster->FromDeleted ? client.ClustersApi->GetDeletedCluster(ctx->Ctx(), ClusterID)
                                           : client.ClustersApi->GetCluster(ctx->Ctx(), ClusterID);
    if (r.err) return r.err;
    // An answer without a cluster (or without its id) is no cluster: nothing may act on it.
    if (!r.value.Data || r.value.Data->ClusterId.empty())
      return fmt::Errorf("there is no Postgresql cluster with the id %q", ClusterID);
    out = *r.value.Data;
    return {};
  }
  if (auto err = PromptGetCluster->GetCluster()) return err;
  // An empty id after the search becomes kNoClusterChosen, so callers never receive a blank
  // cluster.
  if (PromptGetCluster->Cluster.ClusterId.empty()) return errors::New(kNoClusterChosen);
  out = PromptGetCluster->Cluster;
  return {};
}

}  // namespace skyherd::cmd::cluster::common::prompt_get_cluster
