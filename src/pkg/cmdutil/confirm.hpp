#pragma once
// The confirmation of a command's operation and the reports of its outcome, on the command's
// message stream.
#include <iosfwd>
#include <string_view>

#include "pkg/context/context.hpp"

namespace skyherd::cmdutil {

// Asks `question` (unless confirmation is off); on no reports `canceled` as a line on `out`
// (nothing when it is empty) and gives false. Every command that asks before it changes
// something asks here.
bool Confirmed(context::Context& ctx, std::ostream& out, std::string_view question, std::string_view canceled);

// An operation on a named subject, asked and reported in the catalogue's words.
struct Operation {
  std::string_view verb;     // "delete project"
  std::string_view subject;  // the project's name
};
// Asks "Are you sure you want to <verb> <subject> ? [y/N]: "; on no reports
// "<verb> operation is canceled".
bool Confirmed(context::Context& ctx, std::ostream& out, const Operation& operation);

// Reports "<operation> operation succeeded" on `out`.
void ReportSucceeded(std::ostream& out, std::string_view operation);

}  // namespace skyherd::cmdutil
