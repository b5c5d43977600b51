#include "cmd/tags/tags.hpp"

#include <ostream>

#include "messages/messages.hpp"
#include "pkg/cmdhelper/group.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::tags {

std::unique_ptr<cli::Command> TagsCmd(context::Context& ctx) {
  auto cmd = cmdhelper::NewGroup("tag", "Manage tags associated with resources", "Manage tags for grouping your clusters and other resources.");
  cmd->AddCommand(TagCreateCmd(ctx));
  cmd->AddCommand(TagUpdateCmd(ctx));
  cmd->AddCommand(TagDeleteCmd(ctx));
  cmd->AddCommand(TagsShowCmd(ctx));
  return cmd;
}

errors::Error ConfirmAndRun(context::Context& ctx, std::ostream& out, std::string_view operation,
                            std::string_view subject, const std::function<errors::Error()>& change) {
  if (!ctx.Confirm(fmt::Sprintf(messages::CONFIRM_OPERATION, std::string(operation) + " " + std::string(subject)))) {
    out << fmt::Sprintf(messages::CANCELED_OPERATION, operation) << '\n' << std::flush;
    return {};
  }
  if (auto err = change()) return err;
  out << fmt::Sprintf(messages::SUCCEEDED_OPERATION, operation) << '\n' << std::flush;
  return {};
}

}  // namespace skyherd::tags
