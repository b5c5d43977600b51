// show-monitoring-urls: the metrics and logs addresses of one cluster, or why it has none.
#include <ostream>

#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/common/monitoring.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {
namespace {

// Long names of the two switches, used to ask the command's flag set whether each was typed, which
// is not the same as its value.
const std::string kMetrics(common::FlagConsts.Metrics.Long);
const std::string kLogs(common::FlagConsts.Logs.Long);

// Shared by the command's RunE and its flag bindings. metrics and logs receive the two switches,
// and finder locates the cluster from --id or from --provider, --region and --name.
struct monitoringOption {
  std::shared_ptr<common::Finder> finder;
  bool metrics = false, logs = false;
};

// Builds one output row as a record with two columns, Name and Details. Each kind that is shown
// contributes two rows: its address, and the name of its service or account.
value::Value viewMonitoringURL(std::string name, std::string details) {
  using cmdutil::Column;
  return value::Record{"viewMonitoringURL",
                       {Column("Name", "Name", std::move(name)), Column("Details", "Details", std::move(details))}};
}

// An empty (or absent) text becomes "N/A".
void orNA(std::optional<std::string>& text) {
  if (text.value_or("").empty()) text = "N/A";
}

// When the address is empty: the message explaining why, and "N/A" in its place.
errors::Error explainEmpty(context::Context& ctx, const apiv3::ClusterDetail& cluster, std::optional<std::string>& url,
                           std::string& message) {
  // A non-empty address is left alone and message stays empty, which runShowMonitoring reads as
  // nothing to explain.
  if (!url.value_or("").empty()) return {};
  // A cluster with no provider passes an empty provider id to the message lookup.
  std::string provider = cluster.Provider ? cluster.Provider->CloudProviderId : "";
  // A failed lookup returns before url is changed, and the command stops with that error.
  if (auto err = cmd::common::GetMonitoringMessage(ctx, provider, message)) return err;
  url = "N/A";
  return {};
}

errors::Error runShowMonitoring(monitoringOption& o, cli::Command& cmd, context::Context& ctx) {
  apiv3::ClusterDetail cluster;
  if (auto err = o.finder->fetcher.Fetch(cluster)) return err;
  const auto& flags = cmd.Flags();
  // Example: typing only --logs gives neither false, showMetrics false and showLogs true. Typing
  // neither switch shows both kinds.
  bool neither = !flags.Changed(kMetrics) && !flags.Changed(kLogs);
  bool showMetrics = neither || o.metrics, showLogs = neither || o.logs;

  // Run before the rows are built, so the dereferences below always find a value. The two URLs are
  // handled by explainEmpty instead, and only when their kind is shown.
  orNA(cluster.MetricsServiceName);
  orNA(cluster.RoleOrServiceAccountForLogs);
  std::string metricsMessage, logsMessage;
  value::List rows;
  if (showMetrics) {
    if (auto err = explainEmpty(ctx, cluster, cluster.MetricsUrl, metricsMessage)) return err;
    rows.push_back(viewMonitoringURL("metrics-url", *cluster.MetricsUrl));
    rows.push_back(viewMonitoringURL("metrics-service-name", *cluster.MetricsServiceName));
  }
  if (showLogs) {
    if (auto err = explainEmpty(ctx, cluster, cluster.LogsUrl, logsMessage)) return err;
    rows.push_back(viewMonitoringURL("logs", *cluster.LogsUrl));
    rows.push_back(viewMonitoringURL("role-or-service-account-for-logs", *cluster.RoleOrServiceAccountForLogs));
  }

  std::ostream& msg = cmd.ErrOrStderr();
  // When both kinds are shown and both addresses were empty, only the logs message is written,
  // once, and no table is printed.
  if (showMetrics && showLogs && !metricsMessage.empty() && !logsMessage.empty()) {
    msg << logsMessage << "\n";
    return {};
  }
  // Otherwise each explanation goes to stderr with its prefix, logs before metrics, and the table
  // still follows.
  if (showLogs && !logsMessage.empty()) msg << fmt::Sprintf("Logs: %v", logsMessage) << "\n";
  if (showMetrics && !metricsMessage.empty()) msg << fmt::Sprintf("Metrics: %v", metricsMessage) << "\n";

  context::View view;
  view.Data = value::Value(std::move(rows));
  // Structured output formats get the whole fetched cluster, including its N/A substitutions,
  // rather than the rows.
  view.JSON = apiv3::ToValue(cluster);
  return ctx.Print(view);
}

}  // namespace

std::unique_ptr<cli::Command> ShowMonitoringURLCmd(context::Context& ctx, const std::string& group) {
  auto o = std::make_shared<monitoringOption>();
  // The finder accepts only clusters of the types that belong to the group this command is added
  // to.
  o->finder = common::NewFinder(ctx, common::prompt_get_cluster::ClusterTypesOf(group));
  o->finder->search.HiddenCluster = true;
  auto cmd = std::make_unique<cli::Command>(
      "show-monitoring-urls {--id | --provider --region --name} [--metrics] [--logs]", "Show cluster monitoring urls");
  cmd->Long =
      "Get cluster monitoring URLs of the specified Postgres cluster.\n"
      "User can get following cluster monitoring URLs:\n"
      "\tMetrics: Prometheus metrics URL\n"
      "\tLogs: Logs object store URL; e.g., S3 bucket or Azure blob storage";
  cmd->Aliases = {"gcmu"};
  cmd->Example = common::ExampleLines(
      group, {"show-monitoring-urls --id <pg_id>", "show-monitoring-urls --id <pg_id> --metrics",
              "show-monitoring-urls --id <pg_id> --logs", "show-monitoring-urls --name <cluster_name>",
              "show-monitoring-urls --name <cluster_name> --provider aws --region eu-west-1",
              "show-monitoring-urls --name <cluster_name> --provider aws --region eu-west-1 "
              "--metrics"});
  cmd->Args = cli::NoArgs();
  // Keeps the flags in help in registration order: the finder flags, then --metrics, then --logs.
  cmd->Flags().SortFlags = false;
  common::BindFinderFlags(*cmd, *o->finder);
  common::AddFlag add{cmd->Flags()};
  add.Switch(common::kSwitchFlags.Metrics, &o->metrics);
  add.Switch(common::kSwitchFlags.Logs, &o->logs);
  // Checks the synopsis flags before any request is made.
  cmd->PreRunE = common::CheckSynopsis(ctx);
  ctx.UseFlags(*cmd, {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject,
                      context::ApplyFlag::FlagInteractive});
  // The options are shared with the lambda, so the bound switches outlive this function. ctx is
  // held by reference and must outlive the command.
  cmd->RunE = [o, &ctx](cli::Command& self, const cli::Args&) { return runShowMonitoring(*o, self, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
