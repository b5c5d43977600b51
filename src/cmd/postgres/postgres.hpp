#pragma once
// The `postgres` group: the Postgres types and versions that the service offers in the current
// project.
#include <memory>
#include <string_view>

#include "pkg/cmdutil/flag.hpp"
#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::postgres {

using cmdutil::Flag;

struct FlagConstTable {
  Flag ClusterArchitecture{"cluster-architecture", "A"};
  Flag PgType{"pg-type", "t"};
};
inline constexpr FlagConstTable FlagConsts{};

std::unique_ptr<cli::Command> PostgresCmd(context::Context& ctx);

std::unique_ptr<cli::Command> ShowPostgresTypesCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ShowPostgresVersionsCmd(context::Context& ctx);

}  // namespace skyherd::cmd::postgres
