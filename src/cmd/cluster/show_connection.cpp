// show-connection: the connection strings of one cluster, read-write and read-only, direct and
// through PgBouncer.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/listing.hpp"

namespace skyherd::cmd::cluster {
namespace {

// Flag names, used to tell whether the user gave either switch at all.
const std::string kReadOnly(common::FlagConsts.ReadOnly.Long);
const std::string kReadWrite(common::FlagConsts.ReadWrite.Long);

struct connOption {
  std::shared_ptr<common::Finder> finder;
  bool readOnly = false, readWrite = false;
};

// One output row: AccessType is shown under the header Name, and ConnectionString under Details.
value::Value viewConn(std::string accessType, std::string connectionString) {
  using cmdutil::Column;
  return value::Record{"viewConn",
                       {Column("AccessType", "Name", std::move(accessType)),
                        Column("ConnectionString", "Details", std::move(connectionString))}};
}

// A missing PgBouncer detail reads as an empty URI.
std::string uriOf(const std::shared_ptr<apiv3::PgConnectionDetails>& d) { return d ? d->PgUri : ""; }

errors::Error runShowConnection(connOption& o, cli::Command& cmd, context::Context& ctx) {
  apiv3::ClusterDetail cluster;
  // The finder resolves the cluster from the flags or the prompts; its details decide which
  // strings are shown.
  if (auto err = o.finder->fetcher.Fetch(cluster)) return err;
  const auto& flags = cmd.Flags();
  // For example, no switch gives both sections; only --read-only shows just the read-only rows;
  // and only --read-only=false shows no rows at all.
  bool neither = !flags.Changed(kReadOnly) && !flags.Changed(kReadWrite);
  bool showRW = neither || o.readWrite, showRO = neither || o.readOnly;

  auto r = ctx.ClientV3()->ClustersApi->GetClusterConnection(ctx.Ctx(), cluster.ClusterId);
  if (r.err) return r.err;
  // An answer without data gives an empty connection, so every URI below is empty.
  const apiv3::ClusterConnection conn = r.value.Data ? *r.value.Data : apiv3::ClusterConnection{};
  bool bouncer = cluster.PgBouncer && cluster.PgBouncer->IsEnabled;
  // Read-only connections count as supported only on the "ha" architecture.
  bool ha = cluster.ClusterArchitecture && cluster.ClusterArchitecture->ClusterArchitectureId == "ha";
  bool readOnlyOn = cluster.ReadOnlyConnections.value_or(false);

  value::List rows;
  if (showRW) {
    rows.push_back(viewConn("read-write-connection", conn.PgUri));
    rows.push_back(viewConn("pgbouncer-rw-connection", bouncer ? uriOf(conn.ReadWritePgBouncer) : "Disabled"));
  }
  if (showRO) {
    // The checks run in order: not an HA cluster gives "Not Supported", then read-only off gives
    // "Disabled", and otherwise the URI is shown.
    rows.push_back(viewConn("read-only-connection", !ha          ? "Not Supported"
                                                    : readOnlyOn ? conn.ReadOnlyPgUri
                                                                 : "Disabled"));
    std::string roBouncer = uriOf(conn.ReadOnlyPgBouncer);
    // PgBouncer off wins over everything; then read-only off gives "Not Supported"; and an enabled
    // but missing URI gives "N/A".
    rows.push_back(viewConn("pgbouncer-ro-connection", !bouncer            ? "Disabled"
                                                       : !readOnlyOn       ? "Not Supported"
                                                       : roBouncer.empty() ? "N/A"
                                                                           : roBouncer));
  }
  context::View view;
  view.Data = value::Value(std::move(rows));
  // JSON output shows the raw API answer rather than the rows.
  view.JSON = apiv3::ToValue(r.value);
  return ctx.Print(view);
}

}  // namespace

std::unique_ptr<cli::Command> ShowConnStrCmd(context::Context& ctx, const std::string& group) {
  auto o = std::make_shared<connOption>();
  o->finder = common::NewFinder(ctx, common::prompt_get_cluster::ClusterTypesOf(group));
  o->finder->search.HiddenCluster = true;
  // Analytics clusters get no read-only or read-write switches in their usage line, examples or
  // help.
  bool analytics = group == "analytics";
  auto cmd = std::make_unique<cli::Command>(
      analytics ? "show-connection {--id | --provider --region --name}"
                : "show-connection {--id | --provider --region --name} [--read-only] [--read-write]",
      "Show cluster connection string");
  cmd->Long = "Get connection string of the desired postgres cluster.";
  cmd->Aliases = {"gcc"};
  std::vector<std::string_view> examples =
      analytics
          ? std::vector<std::string_view>{"show-connection --id <pg_id>", "show-connection --name <cluster_name>",
                                          "show-connection --name <cluster_name> --provider aws --region eu-west-1"}
          : std::vector<std::string_view>{
                "show-connection --id <pg_id>",
                "show-connection --id <pg_id> --read-only",
                "show-connection --id <pg_id> --read-write",
                "show-connection --name <cluster_name>",
                "show-connection --name <cluster_name> --provider aws --region eu-west-1",
                "show-connection --name <cluster_name> --provider aws --region eu-west-1 --read-write"};
  cmd->Example = common::ExampleLines(group, examples);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  common::BindFinderFlags(*cmd, *o->finder);
  common::AddFlag add{cmd->Flags()};
  // Hidden flags are still registered, so they parse for analytics but do not appear in its help.
  add.Switch(common::kSwitchFlags.ReadOnly, &o->readOnly).Hidden = analytics;
  add.Switch(common::kSwitchFlags.ReadWrite, &o->readWrite).Hidden = analytics;
  // common::CheckSynopsis(ctx) runs before RunE.
  cmd->PreRunE = common::CheckSynopsis(ctx);
  ctx.UseFlags(*cmd, {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject,
                      context::ApplyFlag::FlagInteractive});
  // ctx is captured by reference and must outlive the command.
  cmd->RunE = [o, &ctx](cli::Command& self, const cli::Args&) { return runShowConnection(*o, self, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
