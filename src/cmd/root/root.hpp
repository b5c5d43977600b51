#pragma once
// The root command `skyherd`: builds the command tree, runs one command line and prints the
// error that comes back, once, by kind.
#include <memory>
#include <string>
#include <vector>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::root {

// The tree under the root (each group's sub-commands made when first asked for); a command
// without an action of its own shows its help or reports an unknown sub-command.
std::unique_ptr<cli::Command> createRootCommand(context::Context& ctx);
std::unique_ptr<cli::Command> CreateRootCmd(context::Context& ctx);

// Appends the group to the root, adds the commands in order and puts them into the group.
void AddCommandsWithGroup(cli::Command& root, cli::Group group, std::vector<std::unique_ptr<cli::Command>> commands);
void setVersion(cli::Command& root);
void addPlaceholderCommand(cli::Command& root);

// Runs the command line (without the program name); the exit status: 0 success, 1 failure.
int run(cli::Command& root, const std::vector<std::string>& args);
errors::Error handleErr(cli::Command* cmd, errors::Error err);
void printError(cli::Command* cmd, const errors::Error& err);

// The root's persistent pre-run hook.
errors::Error rootPreRun(context::Context& ctx, cli::Command& cmd);

}  // namespace skyherd::cmd::root
