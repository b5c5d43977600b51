#include "cmd/postgres/postgres.hpp"

#include "pkg/cmdhelper/group.hpp"

namespace skyherd::postgres {

std::unique_ptr<cli::Command> PostgresCmd(context::Context& ctx) {
  return cmdhelper::NewGroup("postgres", "Manages PostgreSQL specific settings and features for the database clusters", "Postgres commands");
}

}  // namespace skyherd::postgres
