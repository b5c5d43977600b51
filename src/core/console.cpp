#include "core/console.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "core/appdir.hpp"
#include "core/exit.hpp"
#include "core/text.hpp"
#include "platform/term/console.hpp"
#include "platform/term/line.hpp"

namespace skyherd::core {
namespace {

int interruptPipe[2] = {-1, -1};

extern "C" void onInterrupt(int) {
  int saved = errno;
  char byte = 1;
  [[maybe_unused]] auto n = ::write(interruptPipe[1], &byte, 1);
  errno = saved;
}

std::optional<termios>& savedMode() {
  static std::optional<termios> mode;
  return mode;
}

void restoreConsole() {
  if (auto& mode = savedMode()) ::tcsetattr(STDIN_FILENO, TCSANOW, &*mode);
}

void watch() {
  char byte;
  while (::read(interruptPipe[0], &byte, 1) < 0 && errno == EINTR) {
  }
  std::fputs("\n", stdout);
  std::fflush(stdout);
  restoreConsole();
  ExitFailureFunc(ExitGeneralError);
}

}  // namespace

void StartInterruptWatcher() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (::pipe2(interruptPipe, O_CLOEXEC) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    std::thread(watch).detach();
    termios mode{};
    if (::tcgetattr(STDIN_FILENO, &mode) == 0) savedMode() = mode;
  });
}

errors::Error GetPwd(std::string_view message, std::string& out) {
  if (!BoolProp("prompt_enabled", true))
    return errors::New("prompting is disabled, use the core cli to enable prompting [nrvl cli enable-prompt]");
  std::string line;
  errors::Error err;
  {
    // Echo goes off before the question shows, and every way out (the signals included) puts
    // it back. Input that is not a terminal is read as it comes.
    term::TerminalMode hidden;
    (void)hidden.enter(STDIN_FILENO, term::TerminalMode::Kind::Hidden);
    std::cout << message << ": " << std::flush;
    err = term::ReadLine(std::cin, line);
  }
  std::cout << "\n" << std::flush;
  out = TrimSpace(line);
  if (err.is<term::EndOfInputError>()) return errors::New("EOF");
  return err;
}

}  // namespace skyherd::core
