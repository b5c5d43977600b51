/*
 * Builds delete-, pause- and resume-style commands from one LifecycleAction. Each such command
 * finds one cluster with the finder, asks for confirmation naming its id, makes the action's
 * single call and writes the outcome to the command's error stream. Declining the question is not
 * an error: the command prints the cancel line and succeeds without sending anything.
 */
#include "cmd/cluster/lifecycle.hpp"

#include <ostream>

#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/finder.hpp"
#include "definitions/definitions.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {
namespace {

errors::Error runLifecycle(const LifecycleAction& action, Finder& finder, context::Context& ctx, std::ostream& msg) {
  apiv3::ClusterDetail found;
  // A failed lookup returns before the confirmation, so no question is asked and no change is
  // sent.
  if (auto err = finder.fetcher.Fetch(found)) return err;
  const std::string& id = found.ClusterId;
  // The question is the confirm text followed by the quoted id, giving "...cluster ? \"X\"? [y/N]:
  // " in the tests. With --yes, no question is printed.
  if (!ctx.Confirm(std::string(action.confirm) + fmt::Sprintf("%q", id))) {
    msg << action.canceled << "\n";
    // An empty error is returned, so a cancel ends the command successfully.
    return {};
  }
  std::string reported;
  if (auto err = action.call(ctx, id, reported)) return err;
  // The success line quotes the id that the call reported, not the id that was found. If the call
  // leaves `reported` empty, the line ends in `, ""`.
  msg << action.succeeded << fmt::Sprintf(", %q", reported) << "\n";
  return {};
}

}  // namespace

std::unique_ptr<cli::Command> NewLifecycleCmd(context::Context& ctx, const std::string& group, LifecycleAction action) {
  auto finder = NewFinder(ctx, group);
  // Limiting the finder to the paused phase means interactive selection lists only paused
  // clusters; a cluster chosen by --id is not filtered this way.
  if (action.pausedOnly) finder->search.PromptClusterPhases = std::vector<std::string>{"Cluster has been paused"};
  auto cmd = std::make_unique<cli::Command>(action.use, action.shortText);
  cmd->Aliases = {action.alias};
  cmd->Long = action.longText;
  cmd->Example = fmt::Sprintf(action.exampleFormat, definitions::ModuleName, group, group, group);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  BindFinderFlags(*cmd, *finder);
  cmd->PreRunE = common::CheckGetClusterFlag(ctx);
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt,
                      context::ApplyFlag::FlagProject, context::ApplyFlag::FlagInteractive});
  // The action is moved into the lambda, and messages go to the command's own error stream rather
  // than to ctx.Out.
  cmd->RunE = [action = std::move(action), finder, &ctx](cli::Command& self, const cli::Args&) {
    return runLifecycle(action, *finder, ctx, self.ErrOrStderr());
  };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
