#include "core/exit.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "core/appdir.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::core {
namespace {

// Flushes the standard output streams only: flushing every stream would wait for the lock of
// standard input, which a question blocked in its read holds until a line comes.
[[noreturn]] void endProcess(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

constexpr char kOutOfMemory[] = "out of memory\n";

std::terminate_handler ordinaryTerminate = nullptr;

void terminateOnOutOfMemory() {
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      ExitOutOfMemory();
    } catch (...) {
    }
  }
  if (ordinaryTerminate) ordinaryTerminate();
  std::abort();
}

}  // namespace

void ExitOutOfMemory() {
  std::fflush(stdout);
  [[maybe_unused]] auto n = ::write(STDERR_FILENO, kOutOfMemory, sizeof kOutOfMemory - 1);
  std::_Exit(ExitGeneralError);
}

void EndOutOfMemoryCleanly() {
  std::terminate_handler before = std::set_terminate(terminateOnOutOfMemory);
  if (before != terminateOnOutOfMemory) ordinaryTerminate = before;
}

void OpenClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken: this one, as the ones below are open.
    int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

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
