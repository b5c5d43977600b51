#pragma once
// The console: the Ctrl-C watcher with the console mode saved at start, and secret input.
#include <string>
#include <string_view>

#include "platform/errors/error.hpp"

namespace skyherd::core {

// Saves the console mode of standard input (when it is a terminal) and starts the task that
// waits for Ctrl-C: it prints an empty line on standard output, restores the saved console
// mode and goes through ExitFailureFunc with ExitGeneralError and no error. Runs once per
// process; later calls do nothing. After the exit path returns, later interrupts end nothing.
void StartInterruptWatcher();

// Reads a secret typed at the console: with the property prompt_enabled true or absent, prints
// the message and ": " on standard output, reads one line without echo, trims white space and
// prints a line break. Otherwise fails with the text that prompting is disabled.
errors::Error GetPwd(std::string_view message, std::string& out);

}  // namespace skyherd::core
