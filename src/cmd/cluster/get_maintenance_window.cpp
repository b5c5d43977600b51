// get-maintenance-window: whether one cluster's custom maintenance window is enabled and when it
// starts.
#include <ostream>

#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/options.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {
namespace {

// The row: an enabled window with its start, else a disabled one. A start the service leaves
// out shows as "N/A".
value::Value maintenanceWindowView(const std::shared_ptr<apiv3::MaintenanceWindow>& w) {
  // A missing window counts the same as a disabled one, so both start fields keep "N/A".
  bool enabled = w && w->IsEnabled;
  std::string day = "N/A", time = "N/A";
  // The start fields are filled only for an enabled window. A disabled window that stores startDay
  // 1 still shows "N/A", and 0 shows as Sunday, as the tests expect.
  if (enabled && w->StartDay) day = common::WeekdaysName(*w->StartDay);
  // The stored time gets " UTC" added, so "13:00" becomes "13:00 UTC".
  if (enabled && w->StartTime) time = fmt::Sprintf("%v UTC", *w->StartTime);
  using cmdutil::Column;
  // The first name of each column (for example IsEnabled) is the key used in JSON mode, and the
  // second (Enabled) is the table header.
  return value::Record{"MaintenanceWindowView",
                       {Column("IsEnabled", "Enabled", enabled), Column("StartDay", "Start Day", day),
                        Column("StartTime", "Start Time", time)}};
}

errors::Error runGet(common::Finder& finder, context::Context& ctx, std::ostream& out) {
  // The header line is printed before the fetch, so it appears even when the lookup then fails.
  out << messages::GETTING_CMW_INFORMATION << "\n";
  apiv3::ClusterDetail cluster;
  // A failed lookup returns at this point, so neither the warning nor the table is printed.
  if (auto err = finder.fetcher.Fetch(cluster)) return err;
  // The warning goes to the same stream as the table and comes before it.
  if (!cluster.MaintenanceWindow || !cluster.MaintenanceWindow->IsEnabled)
    out << messages::DISABLED_CMW_WARNING << "\n";
  context::View view;
  view.Data = maintenanceWindowView(cluster.MaintenanceWindow);
  view.Title = "Custom Maintenance Window";
  return ctx.Print(view);
}

}  // namespace

std::unique_ptr<cli::Command> GetMaintenanceWindowCmd(context::Context& ctx, const std::string& group) {
  // The finder is given the cluster types of the group, so the same code serves both the cluster
  // and analytics groups.
  auto finder = common::NewFinder(ctx, common::prompt_get_cluster::ClusterTypesOf(group));
  auto cmd = std::make_unique<cli::Command>("get-maintenance-window", "Get custom maintenance window information");
  cmd->Long =
      "Fetch custom maintenance information for specified cluster.\n"
      "View the time when a maintenance window is scheduled for the cluster.";
  // %[1]v puts the program name into each line, and the three %s take the group word in order.
  cmd->Example = fmt::Sprintf(
      "%[1]v %s get-maintenance-window\n%[1]v %s get-maintenance-window --id p-bgjfmeim7 \n"
      "%[1]v %s get-maintenance-window --name myCluster --provider azure --region eastus2\n",
      definitions::ModuleName, group, group, group);
  cmd->Args = cli::NoArgs();
  // Turning off sorting keeps the help listing the flags in the order they are bound: id,
  // provider, region, name.
  cmd->Flags().SortFlags = false;
  common::BindSourceClusterFlags(*cmd, *finder);
  // The flag check runs before any request, so conflicting or missing lookup flags are refused
  // without any call to the service.
  cmd->PreRunE = common::CheckGetClusterFlag(ctx);
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::FlagProject});
  // The lambda captures the shared_ptr, which keeps the finder (and the fields its flags write to)
  // alive after this function returns.
  cmd->RunE = [finder, &ctx](cli::Command&, const cli::Args&) { return runGet(*finder, ctx, *ctx.Out); };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
