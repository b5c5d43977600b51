#pragma once
// Ready-made pre-run checks of the commands that act on one existing cluster. Both give flag
// errors (message, then usage); a command using one must register every flag it names.
#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cluster::common {

// An --id given as the empty text counts as not given: its mark is cleared.
void ForgetEmptyID(cli::Command& cmd);

// --id alone, or --name, --provider and --region together (in interactive mode any of the last
// three, the rest being asked for); --id excludes the other three. An empty --id is no --id.
cli::RunFuncE CheckGetClusterFlag(const context::Context& ctx);

// --maintenance-window=false alone, or --maintenance-window (true) with both
// --maintenance-window-start-day and --maintenance-window-start-time; or none of the three.
errors::Error CheckMaintenanceWindowFlags(cli::Command& cmd, const cli::Args& args);

}  // namespace skyherd::cmd::cluster::common
