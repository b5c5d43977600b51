#pragma once
// The fatal-error exit path of start-up and of the token refresh.
#include <functional>
#include <string_view>

#include "platform/errors/error.hpp"

namespace skyherd::core {

inline constexpr int ExitSuccessCode = 0;
inline constexpr int ExitGeneralError = 1;
inline constexpr int ExitAuthError = 2;
inline constexpr int ExitSyntaxError = 3;

// The status for an error text: ExitAuthError when it names an authentication failure
// ("401" or "authentication failure: " anywhere), else the code given.
int ExitStatusFor(int code, std::string_view text);

// How the process ends with a status. The default (empty) flushes the output streams and ends
// the process at once; tests give one that records the status.
using EndFunc = std::function<void(int status)>;

// Prints the error (when there is one) and a line break on standard error, then ends the
// process with the status through `end`. With the property interactive_shell_enabled true it
// prints "Exit code: <status>" on standard error instead and returns.
void ExitFailureFunc(int code, const errors::Error& err = {}, const EndFunc& end = {});

}  // namespace skyherd::core
