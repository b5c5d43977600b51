#pragma once
// The `completion` command: prints the completion script of a shell for the whole command tree.
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::completion {

std::unique_ptr<cli::Command> CompletionCmd(context::Context& ctx);

}  // namespace skyherd::cmd::completion
