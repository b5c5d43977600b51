#pragma once
// The `project` group: the projects of the user's organization. The commands keep the default
// project (context_project) in step with their changes.
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::project {

std::unique_ptr<cli::Command> ProjectCmd(context::Context& ctx);

std::unique_ptr<cli::Command> CreateCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ShowCmd(context::Context& ctx);
std::unique_ptr<cli::Command> UpdateCmd(context::Context& ctx);
std::unique_ptr<cli::Command> DeleteCmd(context::Context& ctx);

}  // namespace skyherd::cmd::project
