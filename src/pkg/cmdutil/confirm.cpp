#include "pkg/cmdutil/confirm.hpp"

#include <ostream>
#include <string>

#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmdutil {

bool Confirmed(context::Context& ctx, std::ostream& out, std::string_view operation, std::string_view subject) {
  if (ctx.Confirm(fmt::Sprintf(messages::CONFIRM_OPERATION, std::string(operation) + " " + std::string(subject))))
    return true;
  out << fmt::Sprintf(messages::CANCELED_OPERATION, operation) << '\n' << std::flush;
  return false;
}

void ReportSucceeded(std::ostream& out, std::string_view operation) {
  out << fmt::Sprintf(messages::SUCCEEDED_OPERATION, operation) << '\n' << std::flush;
}

}  // namespace skyherd::cmdutil
