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

// Ends the process after an allocation failed: "out of memory" on standard error, status
// ExitGeneralError. It allocates nothing.
[[noreturn]] void ExitOutOfMemory();

// Makes an allocation failure that no one catches, on any thread, end through ExitOutOfMemory;
// other uncaught exceptions keep their ordinary course.
void EndOutOfMemoryCleanly();

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is closed, so that no
// file, pipe or socket the program opens later takes their numbers.
void OpenClosedStandardDescriptors();

}  // namespace skyherd::core
