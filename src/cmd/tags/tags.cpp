#include "cmd/tags/tags.hpp"

#include "pkg/cmdhelper/group.hpp"

namespace skyherd::tags {

std::unique_ptr<cli::Command> TagsCmd(context::Context& ctx) {
  return cmdhelper::NewGroup("tag", "Manage tags associated with resources", "Manage tags for grouping your clusters and other resources.");
}

}  // namespace skyherd::tags
