// vxdm show-group-connection: the read-write and read-only connection strings of one group of a
// distributed cluster.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::vxdm {
namespace {

struct connectionOption {
  std::string ID, GroupID;
  bool ReadOnly = false, ReadWrite = false;
};

value::Value viewConn(const std::string& accessType, const std::string& connection) {
  using cmdutil::Column;
  return value::Record{
      "viewConn",
      {Column("AccessType", "Access Type", accessType), Column("ConnectionString", "Connection String", connection)}};
}

errors::Error runConnection(context::Context& ctx, cli::Command& cmd, const connectionOption& o) {
  auto& api = *ctx.ClientV3()->ClustersApi;
  auto cluster = api.GetCluster(ctx.Ctx(), o.ID);
  if (cluster.err) return cluster.err;
  const auto& flags = cmd.Flags();
  const std::string rw(FlagConsts.ReadWrite.Long), ro(FlagConsts.ReadOnly.Long);
  const bool neither = !flags.Changed(rw) && !flags.Changed(ro);
  const bool readWrite = neither || o.ReadWrite, readOnly = neither || o.ReadOnly;
  auto conn = api.GetClusterGroupConnection(ctx.Ctx(), o.ID, o.GroupID);
  if (conn.err) return conn.err;
  const apiv3::ClusterConnection c = conn.value.Data ? *conn.value.Data : apiv3::ClusterConnection{};
  value::List rows;
  if (readWrite) rows.push_back(viewConn(rw, c.PgUri));
  if (readOnly) {
    const auto& detail = cluster.value.Data;
    const bool enabled = detail && detail->ReadOnlyConnections.value_or(false);
    rows.push_back(viewConn(ro, enabled ? c.ReadOnlyPgUri : "Disabled"));
  }
  context::View view;
  view.Data = value::Value(std::move(rows));
  view.JSON = apiv3::ToValue(conn.value);
  return ctx.Print(view);
}

}  // namespace

std::unique_ptr<cli::Command> ShowGroupConnectionCmd(context::Context& ctx) {
  auto o = std::make_shared<connectionOption>();
  auto cmd = std::make_unique<cli::Command>("show-group-connection {--id --group-id} [--read-only] [--read-write]",
                                            "Show cluster group connection string");
  cmd->Long = "Get connection string of the desired VXDM cluster group";
  cmd->Example = fmt::Sprintf(
      "%[1]v vxdm show-group-connection --id <cluster_id> --group-id <group_id>\n"
      "%[1]v vxdm show-group-connection --id <cluster_id> --group-id <group_id> --read-only\n"
      "%[1]v vxdm show-group-connection --id <cluster_id> --group-id <group_id> --read-write",
      definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  cmdutil::StringFlag(*cmd, FlagConsts.ID, o->ID, "Cluster ID");
  cmdutil::StringFlag(*cmd, FlagConsts.GroupID, o->GroupID, "Group ID");
  cluster::common::AddFlag add{cmd->Flags()};
  add.Switch(cluster::common::kSwitchFlags.ReadOnly, &o->ReadOnly);
  add.Switch(cluster::common::kSwitchFlags.ReadWrite, &o->ReadWrite);
  std::vector<std::string> ids{std::string(FlagConsts.ID.Long), std::string(FlagConsts.GroupID.Long)};
  cmd->PreRunE = MandatoryFlags(ids, ids);
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject});
  cmd->RunE = [o, &ctx](cli::Command& self, const cli::Args&) { return runConnection(ctx, self, *o); };
  return cmd;
}

}  // namespace skyherd::cmd::vxdm
