/*
 * Asks the context to confirm a question; on a refusal it prints the canceled message unless that
 * is empty, and returns false. The Operation overload builds both texts from message templates
 * with the verb and subject, and ReportSucceeded prints one success line.
 */
#include "pkg/cmdutil/confirm.hpp"

#include <ostream>
#include <string>

#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmdutil {

bool Confirmed(context::Context& ctx, std::ostream& out, std::string_view question, std::string_view canceled) {
  if (ctx.Confirm(question)) return true;
  if (!canceled.empty()) out << canceled << '\n' << std::flush;
  return false;
}

bool Confirmed(context::Context& ctx, std::ostream& out, const Operation& operation) {
  std::string subject = std::string(operation.verb) + " " + std::string(operation.subject);
  return Confirmed(ctx, out, fmt::Sprintf(messages::CONFIRM_OPERATION, subject),
                   fmt::Sprintf(messages::CANCELED_OPERATION, operation.verb));
}

void ReportSucceeded(std::ostream& out, std::string_view operation) {
  out << fmt::Sprintf(messages::SUCCEEDED_OPERATION, operation) << '\n' << std::flush;
}

}  // namespace skyherd::cmdutil
