// postgres show-types: the Postgres types of the current project, in the service's order.
#include "apiv3/postgres_api.hpp"
#include "cmd/postgres/postgres.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::postgres {
namespace {

// Bound to --cluster-architecture; empty means that no filter is sent.
struct showTypesOption {
  std::string clusterArchitecture;
};

value::Value typeRow(const apiv3::PgType& type) {
  return value::Record{
      "PGType",
      {cmdutil::Column("Id", std::nullopt, type.PgTypeId), cmdutil::Column("Name", std::nullopt, type.PgTypeName)}};
}

// Requests the project's types with the optional filter and prints them in the order they were
// answered, without sorting.
errors::Error runShowTypes(const showTypesOption& o, context::Context& ctx) {
  apiv3::PostgresApiGetPgTypesOpts opts;
  // Leaving the option unset when the flag is empty keeps the clusterArchitectureIds key out of
  // the query, even when the flag is given as "".
  if (!o.clusterArchitecture.empty()) opts.ClusterArchitectureIds = value::Value(o.clusterArchitecture);
  auto res = ctx.ClientV3()->PostgresApi->GetPgTypes(ctx.Ctx(), &opts);
  // A failed request is returned before anything is printed.
  if (res.err) return res.err;
  value::List rows;
  // A missing Data field counts as an empty list, which yields the "No ... to show." line in table
  // output.
  for (const auto& type : res.value.Data.value_or(std::vector<apiv3::PgType>{})) rows.push_back(typeRow(type));
  // The whole answer is passed along as well, so JSON output shows the fields that the rows drop.
  return cmdutil::PrintListing(ctx, std::move(rows), cmdutil::AnswerOf(res.value), "Postgresql Types");
}

}  // namespace

std::unique_ptr<cli::Command> ShowPostgresTypesCmd(context::Context& ctx) {
  // Shared because the flag binding writes into this object and the RunE lambda reads it later;
  // capturing it in RunE keeps it alive for as long as the command.
  auto opt = std::make_shared<showTypesOption>();
  auto cmd = std::make_unique<cli::Command>("show-types", "Show postgres types");
  cmd->Aliases = {"spt"};
  cmd->Long = "Show all available postgres types, use [--cluster-architecture] to filter by supported architecture.";
  cmd->Example = fmt::Sprintf("%[1]v postgres show-types\n%[1]v postgres show-types --cluster-architecture vxdm",
                              definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  cmdutil::StringFlag(
      *cmd, FlagConsts.ClusterArchitecture, opt->clusterArchitecture,
      "Optional flag: use to filter by Cluster architecture ID and view supported PG type for that architecture");
  // Adds the output-format, credential and project flags, such as -o and -P.
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject});
  cmd->RunE = [opt, &ctx](cli::Command&, const cli::Args&) { return runShowTypes(*opt, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::postgres
