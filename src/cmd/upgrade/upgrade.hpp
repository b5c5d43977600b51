#pragma once
// The `upgrade` command, and the periodic offer that the root command makes before the others.
#include <functional>
#include <memory>
#include <string>

#include "pkg/context/context.hpp"
#include "pkg/upgrade/release.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::upgrade {

// What the command works with; the context's upgrade state unless a test replaces it.
struct CommandDeps {
  std::function<errors::Error(skyherd::upgrade::Release&)> getLatest;  // always fetches the feed
  std::function<errors::Error()> upgradeFunc;                          // upgrades and ends the process
  std::function<std::string(const std::string&)> renderNotes;  // gives text safe for a terminal
  skyherd::upgrade::Version currentVersion;
};

CommandDeps DefaultCommandDeps(context::Context& ctx);

std::unique_ptr<cli::Command> UpgradeCmd(context::Context& ctx);
std::unique_ptr<cli::Command> UpgradeCmd(context::Context& ctx, CommandDeps deps);

errors::Error runUpgrade(cli::Command& cmd, context::Context& ctx, const CommandDeps& deps);

// The periodic offer: when check_update_mode is on, offers a newer release with the plain
// question and upgrades on yes. Every failure is ignored so that the command goes on.
void PromptUpgrade(context::Context& ctx, cli::Command& cmd);

}  // namespace skyherd::cmd::upgrade
