/*
 * Builds the postgres command group and registers the types and versions commands through the
 * AddCommandsOnDemand callback; both share the context captured by reference, so it must outlive
 * the group.
 */
#include "cmd/postgres/postgres.hpp"

#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::postgres {

std::unique_ptr<cli::Command> PostgresCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup(
      "postgres", "Manages PostgreSQL specific settings and features for the database clusters", "Postgres commands");
  cmd->AddCommandsOnDemand([&ctx](cli::Command& group) {
    group.AddCommand(ShowPostgresTypesCmd(ctx));
    group.AddCommand(ShowPostgresVersionsCmd(ctx));
  });
  return cmd;
}

}  // namespace skyherd::cmd::postgres
