#pragma once
// The closing report of the faraway-replica commands that start an operation at the service.
#include <string>
#include <string_view>

#include "platform/cli/command.hpp"

namespace skyherd::cmd::faraway_replica {

// One message on the command's message stream: the started text, a line break, the id line, a
// line break and the hint to run `show --id <id>` in the group `group`.
void ReportStarted(cli::Command& cmd, std::string_view started, const std::string& idLine, std::string_view group,
                   const std::string& id);

}  // namespace skyherd::cmd::faraway_replica
