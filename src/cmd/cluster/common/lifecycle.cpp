/*
 * Builds the delete, pause and resume commands from one LifecycleAction. The cluster is named
 * either by --id alone or through the group's finder. After the user confirms, the action's call
 * runs and a success line goes to the command's error stream.
 */
#include "cmd/cluster/common/lifecycle.hpp"

#include <ostream>

#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/options.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

errors::Error runLifecycle(const LifecycleAction& action, const std::string& id, context::Context& ctx,
                           std::ostream& msg) {
  // A declined confirmation ends the run with no error. The prompt is the confirm text followed by
  // the quoted id.
  if (!cmdutil::Confirmed(ctx, msg, std::string(action.confirm) + fmt::Sprintf("%q", id), action.canceled)) return {};
  std::string reported;
  if (auto err = action.call(ctx, id, reported)) return err;
  // Prints the success text, then a comma and the id the call reported, quoted.
  msg << action.succeeded << fmt::Sprintf(", %q", reported) << "\n";
  return {};
}

// --id alone: the id as given; the API client is made before the question, as for a search.
void bindIdOnly(context::Context& ctx, cli::Command& cmd, LifecycleAction action) {
  // Shared between the flag binding and the run closure, so the run reads the value parsed into
  // the flag.
  auto id = std::make_shared<std::string>();
  cmdutil::StringFlag(cmd, FlagConsts.ID, *id, "Cluster ID");
  cmd.PreRunE = std::move(action.checkIdOnly);
  ctx.UseFlags(cmd,
               {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::FlagProject});
  cmd.RunE = [action = std::move(action), id, &ctx](cli::Command& self, const cli::Args&) {
    ctx.ClientV3();
    return runLifecycle(action, *id, ctx, self.ErrOrStderr());
  };
}

void bindFinder(context::Context& ctx, cli::Command& cmd, const std::string& group, LifecycleAction action) {
  auto finder = NewFinder(ctx, prompt_get_cluster::ClusterTypesOf(group));
  // With pausedOnly set, the finder offers only clusters in the paused phase.
  if (action.pausedOnly) finder->search.PromptClusterPhases = std::vector<std::string>{"Cluster has been paused"};
  BindFinderFlags(cmd, *finder);
  cmd.PreRunE = CheckGetClusterFlag(ctx);
  ctx.UseFlags(cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::FlagProject,
                     context::ApplyFlag::FlagInteractive});
  cmd.RunE = [action = std::move(action), finder, &ctx](cli::Command& self, const cli::Args&) {
    apiv3::ClusterDetail found;
    if (auto err = finder->fetcher.Fetch(found)) return err;
    return runLifecycle(action, found.ClusterId, ctx, self.ErrOrStderr());
  };
}

}  // namespace

std::unique_ptr<cli::Command> NewLifecycleCmd(context::Context& ctx, const std::string& group, LifecycleAction action) {
  auto cmd = std::make_unique<cli::Command>(action.use, action.shortText);
  if (!action.alias.empty()) cmd->Aliases = {action.alias};
  cmd->Long = action.longText;
  // The format receives the module name once and the group three times.
  cmd->Example = fmt::Sprintf(action.exampleFormat, definitions::ModuleName, group, group, group);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  // checkIdOnly is tested before the action is moved into exactly one of the two binders.
  if (action.checkIdOnly)
    bindIdOnly(ctx, *cmd, std::move(action));
  else
    bindFinder(ctx, *cmd, group, std::move(action));
  return cmd;
}

}  // namespace skyherd::cmd::cluster::common
