/*
 * Builds the project group and registers create, show, update and delete through the on-demand
 * callback; all four share the context captured by reference.
 */
#include "cmd/project/project.hpp"

#include "pkg/cmdutil/group.hpp"

namespace skyherd::cmd::project {

std::unique_ptr<cli::Command> ProjectCmd(context::Context& ctx) {
  auto cmd = cmdutil::NewGroup("project", "Manage projects associated with the database clusters",
                               "Manage projects for grouping your clusters and other resources. ");
  cmd->AddCommandsOnDemand([&ctx](cli::Command& group) {
    group.AddCommand(CreateCmd(ctx));
    group.AddCommand(ShowCmd(ctx));
    group.AddCommand(UpdateCmd(ctx));
    group.AddCommand(DeleteCmd(ctx));
  });
  return cmd;
}

}  // namespace skyherd::cmd::project
