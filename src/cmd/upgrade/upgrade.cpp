/*
 * Implements the upgrade command and the upgrade offer made before other commands, on top of the
 * context's upgrader. The command fetches the newest release, compares its version with the
 * running one, prints the release notes and asks before starting the upgrade step. The fetch, the
 * upgrade, the notes rendering and the current version all come through CommandDeps, so each can
 * be swapped for a fake. PromptUpgrade instead uses the upgrader's own confirmation and returns
 * quietly on any failure or a no.
 */
#include "cmd/upgrade/upgrade.hpp"

#include <ostream>

#include "pkg/cmdutil/confirm.hpp"
#include "pkg/config/config.hpp"
#include "pkg/upgrade/upgrade.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::upgrade {

using namespace skyherd::upgrade;

CommandDeps DefaultCommandDeps(context::Context& ctx) {
  return CommandDeps{
      .getLatest = [&ctx](Release& r) { return ctx.upgrader().GetFromRemote(r); },
      .upgradeFunc = [&ctx] { return ctx.upgrader().UpgradeAndExit(); },
      .renderNotes = RenderNotes,
      .currentVersion = ctx.upgrader().CurrentVersion(),
  };
}

std::unique_ptr<cli::Command> UpgradeCmd(context::Context& ctx) { return UpgradeCmd(ctx, DefaultCommandDeps(ctx)); }

std::unique_ptr<cli::Command> UpgradeCmd(context::Context& ctx, CommandDeps deps) {
  auto cmd = std::make_unique<cli::Command>(
      "upgrade", "Command checks if there are any available upgrades for the tool and provides information about them");
  ctx.UseFlags(*cmd, {context::ApplyFlag::ConfirmPrompt});
  // deps is moved into the lambda so the command owns its steps; ctx is held by reference and must
  // outlive the command.
  cmd->RunE = [&ctx, deps = std::move(deps)](cli::Command& c, const cli::Args&) { return runUpgrade(c, ctx, deps); };
  return cmd;
}

errors::Error runUpgrade(cli::Command& cmd, context::Context& ctx, const CommandDeps& deps) {
  Release latest;
  if (auto err = deps.getLatest(latest)) return err;
  bool newer = false;
  // A version text that does not parse, e.g. "dev", ends the command with Newer's error before
  // anything is printed.
  if (auto err = latest.Version.Newer(deps.currentVersion, newer)) return err;
  std::ostream& out = cmd.ErrOrStderr();
  if (!newer) {
    // No line end follows the version, and nothing is asked.
    out << fmt::Sprintf("you are on the latest version. %v", deps.currentVersion.text) << std::flush;
    return {};
  }
  out << fmt::Sprintf("new version %v is available, you are currently on version %v.\n",
                      fmt::Printable(latest.Version.text), deps.currentVersion.text)
      << deps.renderNotes(latest.Notes) << '\n'
      << std::flush;
  // A declined question returns no error, and the upgrade step is not called.
  if (!cmdutil::Confirmed(ctx, out, "Do you want to continue the upgrade?", "")) return {};
  return deps.upgradeFunc();
}

void PromptUpgrade(context::Context& ctx, cli::Command&) {
  if (!ctx.settings.CheckUpdateModeEnabled()) return;
  Upgrade& u = ctx.upgrader();
  bool yes = false;
  auto question = [&ctx](const std::string& text) { return ctx.confirmCtrl().ConfirmFunc(text); };
  // An error from PromptConfirm and a no answer both return without upgrading, so the command that
  // was asked for still runs.
  if (u.PromptConfirm(question, yes) || !yes) return;
  u.UpgradeAndExit();
}

}  // namespace skyherd::cmd::upgrade
