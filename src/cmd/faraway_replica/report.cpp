/*
 * Prints the closing report of a command that started an operation: the started text, the id line,
 * and a status hint built from the module name and group.
 */
#include "cmd/faraway_replica/report.hpp"

#include <ostream>

#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::faraway_replica {

void ReportStarted(cli::Command& cmd, std::string_view started, const std::string& idLine, std::string_view group,
                   const std::string& id) {
  // For example, group "cluster" gives the module name, a space, then "cluster".
  std::string program = fmt::Sprintf("%v %v", definitions::ModuleName, group);
  cmd.ErrOrStderr() << started << "\n"
                    << idLine << "\n"
                    << fmt::Sprintf(messages::CHECK_CLUSTER_STATUS, program, id) << "\n";
}

}  // namespace skyherd::cmd::faraway_replica
