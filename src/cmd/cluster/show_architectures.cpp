// show-architectures: the cluster architectures the service offers in the current project.
#include "apiv3/cluster_architectures_api.hpp"
#include "cmd/cluster/cluster.hpp"
#include "pkg/cmdutil/listing.hpp"

namespace skyherd::cmd::cluster {
namespace {

// Builds one list whose items depend on the output mode and prints it under the title
// "Architecture".
errors::Error runShowArchitectures(context::Context& ctx) {
  // No request options are passed.
  auto r = ctx.ClientV3()->ClusterArchitecturesApi->GetClusterArchitectures(ctx.Ctx(), nullptr);
  if (r.err) return r.err;
  bool table = ctx.OutputMode() == "table";
  value::List data;
  using cmdutil::Column;
  // An answer without data gives an empty list, so an empty view is printed rather than an error.
  for (const auto& a : r.value.Data.value_or(std::vector<apiv3::ClusterArchitecture>{})) {
    // Non-table modes print each architecture's full model unchanged.
    if (!table) {
      data.push_back(apiv3::ToValue(a));
      continue;
    }
    // Table mode shows only id, name and an enabled/disabled status per architecture.
    data.push_back(
        value::Record{"architecture",
                      {Column("Id", "ID", a.ClusterArchitectureId), Column("Name", "Name", a.ClusterArchitectureName),
                       Column("Status", "Status", a.Enabled ? "enabled" : "disabled")}});
  }
  context::View view;
  view.Data = value::Value(std::move(data));
  view.Title = "Architecture";
  return ctx.Print(view);
}

}  // namespace

std::unique_ptr<cli::Command> ShowArchitectures(context::Context& ctx) {
  auto cmd = std::make_unique<cli::Command>("show-architectures", "Show the supported cluster architectures");
  cmd->Long =
      "Show the supported cluster architecture.Skyherd enables deploying a cluster in 3 types of architectures: \n"
      "    Distributed High Availability powered by NRVL Vexorium (vxdm) \n"
      "    Primary/Standby High Availability (ha) \n"
      "    Single Node (single) \n"
      "They suit different using scenarios, please read Skyherd online documentation to get more details.";
  // Takes no positional arguments; only the applied credential, output and project flags.
  cmd->Args = cli::NoArgs();
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::Credential, context::ApplyFlag::OutputFormat, context::ApplyFlag::FlagProject});
  cmd->RunE = [&ctx](cli::Command&, const cli::Args&) { return runShowArchitectures(ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
