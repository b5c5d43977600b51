#pragma once
// The `region` command group: activate, suspend and delete a region of the current project, and
// list the project's regions.
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::region {

std::unique_ptr<cli::Command> ManageRegionsCmd(context::Context& ctx);

std::unique_ptr<cli::Command> ActivateCmd(context::Context& ctx);
std::unique_ptr<cli::Command> SuspendCmd(context::Context& ctx);
std::unique_ptr<cli::Command> DeleteCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ShowRegionsCmd(context::Context& ctx);

}  // namespace skyherd::cmd::region
