/*
 * Turns a fatal error into a status, prints its text on standard error and ends the process
 * through the given EndFunc or endProcess. In an interactive shell it only prints the status and
 * returns. Any text naming an authentication failure raises the status to ExitAuthError.
 */
#include "core/exit.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/appdir.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::core {
namespace {

[[noreturn]] void endProcess(int status) {
  std::cout.flush();
  std::cerr.flush();
  // std::_Exit skips atexit handlers and stream flushing, so every C stream is flushed here first.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

int ExitStatusFor(int code, std::string_view text) {
  if (text.find("401") != std::string_view::npos || text.find("authentication failure: ") != std::string_view::npos)
    return ExitAuthError;
  return code;
}

void ExitFailureFunc(int code, const errors::Error& err, const EndFunc& end) {
  int status = code;
  if (err) {
    std::string text = err.message();
    status = ExitStatusFor(code, text);
    text = fmt::Printable(text, fmt::LineFeeds::Keep) + '\n';  // may quote a stored file or an answer
    std::fputs(text.c_str(), stderr);
  }
  if (BoolProp("interactive_shell_enabled", false)) {
    std::fprintf(stderr, "Exit code: %d\n", status);
    return;
  }
  if (end)
    end(status);
  else
    endProcess(status);
}

}  // namespace skyherd::core
