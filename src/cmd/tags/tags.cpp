/*
 * Builds the tag command group and holds the confirmation step that update wraps its change in.
 * The group adds its create, update, delete and show subcommands through a deferred callback
 * rather than at construction, and each subcommand gets the same context.
 */
#include "cmd/tags/tags.hpp"

#include "pkg/cmdutil/confirm.hpp"
#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::tags {

std::unique_ptr<cli::Command> TagsCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("tag", "Manage tags associated with resources",
                               "Manage tags for grouping your clusters and other resources.");
  // ctx is captured by reference, so the context must outlive the group, whose subcommands are
  // built only when this callback runs.
  cmd->AddCommandsOnDemand([&ctx](cli::Command& group) {
    group.AddCommand(TagCreateCmd(ctx));
    group.AddCommand(TagUpdateCmd(ctx));
    group.AddCommand(TagDeleteCmd(ctx));
    group.AddCommand(TagsShowCmd(ctx));
  });
  return cmd;
}

errors::Error ConfirmAndRun(context::Context& ctx, std::ostream& out, std::string_view operation,
                            std::string_view subject, const std::function<errors::Error()>& change) {
  // A declined confirmation returns no error, so the command ends successfully without ever
  // calling change.
  if (!cmdutil::Confirmed(ctx, out, cmdutil::Operation{operation, subject})) return {};
  if (auto err = change()) return err;
  // The success line is written only after change has returned no error.
  cmdutil::ReportSucceeded(out, operation);
  return {};
}

}  // namespace skyherd::cmd::tags
