#include "cmd/project/project.hpp"

#include "pkg/cmdhelper/group.hpp"

namespace skyherd::project {

std::unique_ptr<cli::Command> ProjectCmd(context::Context& ctx) {
  return cmdhelper::NewGroup("project", "Manage projects associated with the database clusters", "Manage projects for grouping your clusters and other resources. ");
}

}  // namespace skyherd::project
