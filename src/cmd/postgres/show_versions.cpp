// postgres show-versions: the Postgres versions of the current project, highest id first.
#include <algorithm>

#include "apiv3/postgres_api.hpp"
#include "cmd/postgres/postgres.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::postgres {
namespace {

// Each field is bound to its flag, and an empty field adds no query key.
struct showVersionsOption {
  std::string clusterArchitecture;
  std::string pgType;
};

// Only the id becomes a column; the version name stays visible in JSON output only.
value::Value versionRow(const apiv3::PgVersion& version) {
  return value::Record{"PGVersion", {cmdutil::Column("VersionId", std::nullopt, version.PgVersionId)}};
}

// Same flow as the types listing, except that the versions are sorted before they are printed.
errors::Error runShowVersions(const showVersionsOption& o, context::Context& ctx) {
  apiv3::PostgresApiGetPgVersionsOpts opts;
  if (!o.clusterArchitecture.empty()) opts.ClusterArchitectureIds = value::Value(o.clusterArchitecture);
  if (!o.pgType.empty()) opts.PgTypeIds = value::Value(o.pgType);
  auto res = ctx.ClientV3()->PostgresApi->GetPgVersions(ctx.Ctx(), &opts);
  if (res.err) return res.err;
  value::List rows;
  // Sorting happens in place on the answer, so the JSON output built from the answer shows the
  // same order as the table. Uppercase bytes are lower than lowercase ones, so "v1" is listed
  // before "V1".
  if (auto& versions = res.value.Data) {
    // Ids compare as byte strings: "9" comes before "16".
    std::sort(versions->begin(), versions->end(),
              [](const apiv3::PgVersion& a, const apiv3::PgVersion& b) { return a.PgVersionId > b.PgVersionId; });
    for (const auto& version : *versions) rows.push_back(versionRow(version));
  }
  // "PGVersion" is both the record name and the listing title.
  return cmdutil::PrintListing(ctx, std::move(rows), cmdutil::AnswerOf(res.value), "PGVersion");
}

}  // namespace

std::unique_ptr<cli::Command> ShowPostgresVersionsCmd(context::Context& ctx) {
  // The shared option outlives this function through the RunE capture, which keeps both flag
  // bindings valid.
  auto opt = std::make_shared<showVersionsOption>();
  auto cmd = std::make_unique<cli::Command>("show-versions", "Show Postgres versions");
  cmd->Aliases = {"spv"};
  cmd->Long =
      "Show all available Postgres versions, use [--cluster-architecture --pg-type] to filter by supported "
      "architecture and Postgres type";
  cmd->Example = fmt::Sprintf(
      "%[1]v postgres show-versions\n%[1]v postgres show-versions --cluster-architecture vxdm --pg-type ozyr",
      definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  cmdutil::StringFlag(
      *cmd, FlagConsts.ClusterArchitecture, opt->clusterArchitecture,
      "Optional flag: use to filter by cluster architecture ID to view supported PG version for that architecture");
  // The second filter has its own flag; either filter may be given alone.
  cmdutil::StringFlag(
      *cmd, FlagConsts.PgType, opt->pgType,
      "Optional flag: use to filter by postgres type ID to view supported PG version for that postgres type");
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject});
  cmd->RunE = [opt, &ctx](cli::Command&, const cli::Args&) { return runShowVersions(*opt, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::postgres
