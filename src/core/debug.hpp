#pragma once
// Debug lines and the process-wide logger on standard error.
#include <string>
#include <string_view>

namespace skyherd::core {

// The label of the login and token-refresh debug lines.
inline constexpr std::string_view DebugLabel = "DEBUG-SKHD";

// One debug line when the property debug is the boolean true: the logger's prefix becomes
// "[<label>] " (label "DEBUG" when empty), then the line is logged.
void DebugMsg(std::string_view message, std::string_view label = {});

// The process-wide logger: each line is the prefix, the local date and time
// ("2006/01/02 15:04:05 "), the message and a line break (unless it ends with one). Addresses in
// the message are shown without their password ("user:***@").
void SetLogPrefix(std::string prefix);
void LogLine(std::string_view message);

}  // namespace skyherd::core
