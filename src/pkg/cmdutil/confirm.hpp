#pragma once
// The confirmation of a command's operation and the reports of its outcome, on the command's
// message stream.
#include <iosfwd>
#include <string_view>

#include "pkg/context/context.hpp"

namespace skyherd::cmdutil {

// Asks "Are you sure you want to <operation> <subject> ? [y/N]: " (unless confirmation is
// off); on no reports "<operation> operation is canceled" on `out` and gives false.
bool Confirmed(context::Context& ctx, std::ostream& out, std::string_view operation, std::string_view subject);

// Reports "<operation> operation succeeded" on `out`.
void ReportSucceeded(std::ostream& out, std::string_view operation);

}  // namespace skyherd::cmdutil
