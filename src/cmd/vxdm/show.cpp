// vxdm show: the distributed clusters of the project, active or deleted, or one cluster by id. In
// table mode each cluster is one row whose group columns hold one line per group.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "pkg/file/record.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::vxdm {
namespace {

namespace cc = cluster::common;

// ID left empty means list every cluster; Deleted switches both the list and the single fetch to
// deleted clusters.
struct showOption {
  bool Deleted = false;
  std::string ID;
};

// What a row reads of one group of the cluster's group list.
struct groupRecord {
  std::string GroupId;
  std::string ClusterType;
  std::shared_ptr<apiv3::BaseRegion> Region;
  std::shared_ptr<apiv3::CloudProviderRegionInstanceType> InstanceType;
  std::string Phase;
  std::shared_ptr<apiv3::BasePgType> PgType;
  std::shared_ptr<apiv3::PgVersion> PgVersion;
  std::shared_ptr<apiv3::MaintenanceWindow> MaintenanceWindow;
};

// Pairs each groupRecord member with its JSON key, which lets decodeModel fill a groupRecord from
// a group's JSON; the table is built once, on the first call.
const apiv3::RecordInfo& RecordOf(const groupRecord*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&groupRecord::GroupId>("groupId", "GroupId"),
      file::Field<&groupRecord::ClusterType>("clusterType", "ClusterType"),
      file::Field<&groupRecord::Region>("region", "Region"),
      file::Field<&groupRecord::InstanceType>("instanceType", "InstanceType"),
      file::Field<&groupRecord::Phase>("phase", "Phase"),
      file::Field<&groupRecord::PgType>("pgType", "PgType"),
      file::Field<&groupRecord::PgVersion>("pgVersion", "PgVersion"),
      file::Field<&groupRecord::MaintenanceWindow>("maintenanceWindow", "MaintenanceWindow"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("groupRecord", fields);
  return info;
}

// A missing window, or one whose IsEnabled tests false, shows as "Disabled ". With both day and
// time set, the text is "Enabled", the weekday name and the time; every result ends with a space.
std::string windowText(const std::shared_ptr<apiv3::MaintenanceWindow>& w) {
  if (!w || !w->IsEnabled) return fmt::Sprintf("%v ", "Disabled");
  if (w->StartDay && w->StartTime)
    return fmt::Sprintf("%v %s %s ", "Enabled", cc::WeekdaysName(*w->StartDay), *w->StartTime);
  return fmt::Sprintf("%v ", "Enabled");
}

// The table row of one cluster, or nothing when its groups cannot be read. The group columns
// are built together, one line per group in each, so that line k of every one of them is group
// k's whatever its values hold; each group's line ends with a line break, the last one's too.
std::optional<value::Value> NewViewClusterGroups(const apiv3::ClusterDetail& c) {
  std::vector<std::string> tags;
  if (c.Tags)
    for (const auto& t : *c.Tags) tags.push_back(t.TagName);
  std::vector<std::string> ids, types, phases, regions, instances, postgres, windows;
  if (c.Groups)
    for (const auto& entry : *c.Groups) {
      // Entries that are not maps are skipped without adding a line to any column.
      if (!entry.isMap()) continue;
      std::string json;
      groupRecord g;
      // Each group goes to JSON and back into a groupRecord; any failure drops the whole cluster's
      // row, not just that group.
      if (apiv3::Encode(entry, json::WriterOptions{}, json) || apiv3::decodeModel(json, g)) return std::nullopt;
      const bool data = g.ClusterType == "data_group";
      // Only data and witness groups with a nonempty id get lines. Each kept group pushes to every
      // column, which keeps line k of all seven columns on group k.
      if ((!data && g.ClusterType != "witness_group") || g.GroupId.empty()) continue;
      ids.push_back(g.GroupId);
      types.emplace_back(data ? "data group" : "witness group");
      regions.push_back(g.Region ? g.Region->RegionName : "");
      instances.push_back(g.InstanceType ? g.InstanceType->InstanceTypeName : "");
      if (data) {
        // Example: type name T and version name V give "T vV "; with both missing the text is " v
        // ".
        postgres.push_back(fmt::Sprintf("%s v%s ", g.PgType ? g.PgType->PgTypeName : "",
                                        g.PgVersion ? g.PgVersion->PgVersionName : ""));
        windows.push_back(windowText(g.MaintenanceWindow));
      } else {
        // Witness groups have no postgres details or window of their own here, so both columns
        // show N/A.
        postgres.emplace_back("N/A");
        windows.emplace_back("N/A");
      }
      phases.push_back(cc::FormatPhase(g.Phase));
    }
  // One empty element goes on the end of all seven group columns, so each holds one more entry
  // than the group count; a cluster with no groups gets just that element. Tags are not padded
  // this way.
  for (auto* column : {&ids, &types, &phases, &regions, &instances, &postgres, &windows}) column->emplace_back();
  using cmdutil::Column;
  using cmdutil::LinesColumn;
  return value::Value(value::Record{
      "viewClusterGroups",
      {Column("PgId", "C ID", c.ClusterId), Column("Name", "C Name", c.ClusterName),
       Column("Provider", "C Provider", c.Provider ? c.Provider->CloudProviderName : ""),
       LinesColumn("Tags", "C Tags", tags), LinesColumn("Group", "G ID", ids),
       LinesColumn("GroupType", "G type", types), LinesColumn("Phase", "G Status", phases),
       LinesColumn("Region", "G Region", regions), LinesColumn("InstanceType", "G Instance Type", instances),
       LinesColumn("PostgresType", "G Postgres Details", postgres),
       LinesColumn("MaintenanceWindow", "G Maintenance Window", windows)}});
}

errors::Error clustersOf(context::Context& ctx, const showOption& o, std::vector<apiv3::ClusterDetail>& out) {
  auto& api = *ctx.ClientV3()->ClustersApi;
  // With an id, one cluster is fetched, active or deleted; a response without Data adds nothing
  // and is not an error.
  if (!o.ID.empty()) {
    auto res = o.Deleted ? api.GetDeletedCluster(ctx.Ctx(), o.ID) : api.GetCluster(ctx.Ctx(), o.ID);
    if (res.err) return res.err;
    if (res.value.Data) out.push_back(*res.value.Data);
    return {};
  }
  apiv3::ClustersApiGetDeletedClustersOpts opts;
  // The list is filtered to the "vxdm" architecture; the same deleted-clusters options type is
  // passed to both list calls.
  opts.ClusterArchitectureIds = value::Value("vxdm");
  auto res = o.Deleted ? api.GetDeletedClusters(ctx.Ctx(), &opts) : api.GetClusters(ctx.Ctx(), &opts);
  // A 404 on the list counts as no clusters and leaves out empty. A single-id fetch returns every
  // error, 404 included.
  if (res.err) return res.response && res.response->status == 404 ? errors::Error() : res.err;
  out = res.value.Data.value_or(std::vector<apiv3::ClusterDetail>{});
  return {};
}

errors::Error runShow(context::Context& ctx, const showOption& o) {
  std::vector<apiv3::ClusterDetail> clusters;
  if (auto err = clustersOf(ctx, o, clusters)) return err;
  value::List data;
  for (const auto& c : clusters) {
    // Modes other than table print each cluster's full record; table mode prints one row per
    // cluster and drops clusters whose row could not be built.
    if (ctx.OutputMode() != "table") {
      data.push_back(apiv3::ToValue(c));
    } else if (auto row = NewViewClusterGroups(c)) {
      data.push_back(std::move(*row));
    }
  }
  context::View view;
  view.Data = value::Value(std::move(data));
  view.Title = "VXDM Clusters (aliases: C=Cluster, G=Group)";
  return ctx.Print(view);
}

}  // namespace

// o is shared by the flag bindings and the RunE lambda, and ctx is captured by reference, so the
// context must outlive the command.
std::unique_ptr<cli::Command> ShowCmd(context::Context& ctx) {
  auto o = std::make_shared<showOption>();
  auto cmd = std::make_unique<cli::Command>("show [--id] [--deleted]", "Show active or deleted vxdm clusters");
  cmd->Long =
      "Show all active vxdm clusters or use [--id] flag to list desired cluster. use [--deleted] to show deleted vxdm "
      "clusters";
  cmd->Example = fmt::Sprintf(
      "%[1]v vxdm show\n%[1]v vxdm show --id p-c5fh47nfjcg4ci71uv32\n%[1]v vxdm show --id p-a8uk55gjacc4op02ot11 "
      "--deleted",
      definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  // Keeps the flags in the order they are added rather than sorted.
  cmd->Flags().SortFlags = false;
  cluster::common::AddFlag{cmd->Flags()}.Switch(cluster::common::kSwitchFlags.Deleted, &o->Deleted);
  cmdutil::StringFlag(*cmd, FlagConsts.ID, o->ID, "Cluster ID");
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject});
  cmd->RunE = [o, &ctx](cli::Command&, const cli::Args&) { return runShow(ctx, *o); };
  return cmd;
}

}  // namespace skyherd::cmd::vxdm
