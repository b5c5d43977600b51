// vxdm show-group-monitoring-urls: the metrics and logs addresses of one data group of a
// distributed cluster, or why there are none.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/common/monitoring.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::vxdm {
namespace {

struct monitoringOption {
  std::string ID, GroupID;
  bool Metrics = false, Logs = false;
};

value::Value viewMonitoringURL(const std::string& type, const std::string& url) {
  using cmdutil::Column;
  return value::Record{"viewMonitoringURL", {Column("URLType", "URL Type", type), Column("URL", "URL", url)}};
}

errors::Error runMonitoring(context::Context& ctx, cli::Command& cmd, const monitoringOption& o) {
  apiv3::ClusterDetail cluster;
  ClusterGroups groups;
  if (auto err = FillSourceCluster(ctx, *ctx.ClientV3(), o.ID, false, cluster, groups)) return err;
  const apiv3::DataGroup* group = nullptr;
  for (const auto& g : groups.Data)
    if (g.GroupId == o.GroupID) group = &g;
  if (!group) return fmt::Errorf("Group ID '%v' not found in cluster '%v'", o.GroupID, o.ID);

  const auto& flags = cmd.Flags();
  const std::string metrics(FlagConsts.Metrics.Long), logs(FlagConsts.Logs.Long);
  const bool neither = !flags.Changed(metrics) && !flags.Changed(logs);
  value::List rows;
  // An address that is missing ends the command with the reason instead of a table.
  auto add = [&](bool wanted, const std::optional<std::string>& url, const std::string& type, bool& done) {
    if (!wanted) return errors::Error();
    if (url && !url->empty()) {
      rows.push_back(viewMonitoringURL(type, *url));
      return errors::Error();
    }
    std::string message;
    if (auto err = common::GetMonitoringMessage(ctx, group->Provider ? group->Provider->CloudProviderId : "", message))
      return err;
    cmd.ErrOrStderr() << message << "\n";
    done = true;
    return errors::Error();
  };
  bool done = false;
  if (auto err = add(neither || o.Metrics, group->MetricsUrl, metrics, done); err || done) return err;
  if (auto err = add(neither || o.Logs, group->LogsUrl, logs, done); err || done) return err;
  context::View view;
  view.Data = value::Value(std::move(rows));
  view.JSON = apiv3::ToValue(*group);
  return ctx.Print(view);
}

}  // namespace

std::unique_ptr<cli::Command> ShowGroupMonitoringURLsCmd(context::Context& ctx) {
  auto o = std::make_shared<monitoringOption>();
  auto cmd = std::make_unique<cli::Command>("show-group-monitoring-urls {--id --group-id} [--metrics] [--logs]",
                                            "Show vxdm group monitoring urls");
  cmd->Long =
      "Get vxdm monitoring URLs of the specified Vexorium group.\nUser can get following monitoring URLs:\n\tMetrics: "
      "Prometheus metrics URL\n\tLogs: Logs object store URL; e.g., S3 bucket or Azure blob storage";
  cmd->Example = fmt::Sprintf(
      "%[1]v vxdm show-group-monitoring-urls --id <cluster_id> --group-id <group_id>\n"
      "%[1]v vxdm show-group-monitoring-urls --id <cluster_id> --group-id <group_id> --metrics\n"
      "%[1]v vxdm show-group-monitoring-urls --id <cluster_id> --group-id <group_id> --logs",
      definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  cmdutil::StringFlag(*cmd, FlagConsts.ID, o->ID, "Cluster ID");
  cmdutil::StringFlag(*cmd, FlagConsts.GroupID, o->GroupID, "Group ID");
  cluster::common::AddFlag add{cmd->Flags()};
  add.Switch(cluster::common::kSwitchFlags.Metrics, &o->Metrics);
  add.Switch(cluster::common::kSwitchFlags.Logs, &o->Logs);
  std::vector<std::string> ids{std::string(FlagConsts.ID.Long), std::string(FlagConsts.GroupID.Long)};
  cmd->PreRunE = MandatoryFlags(ids, ids);
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject});
  cmd->RunE = [o, &ctx](cli::Command& self, const cli::Args&) { return runMonitoring(ctx, self, *o); };
  return cmd;
}

}  // namespace skyherd::cmd::vxdm
