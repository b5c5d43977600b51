#include "platform/term/console.hpp"
#include "platform/term/line.hpp"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace skyherd::term {

Console Stdio() { return Console{&std::cin, &std::cout, isatty(STDIN_FILENO) == 1, STDIN_FILENO}; }

std::size_t Columns(int fd) {
  struct winsize size {};
  if (fd >= 0 && ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

std::string AnswerTooLongError::message() const {
  return "answer longer than " + std::to_string(MaxAnswerBytes) + " bytes";
}

errors::Error ReadLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buf = in.rdbuf();
  for (;;) {
    int c = buf ? buf->sgetc() : EOF;
    if (c == EOF) {
      in.setstate(line.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      if (line.empty()) return errors::Make<EndOfInputError>();
      break;
    }
    if (c == '\n') {
      buf->sbumpc();
      break;
    }
    if (line.size() == MaxAnswerBytes) return errors::Make<AnswerTooLongError>();
    line.push_back(static_cast<char>(buf->sbumpc()));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return {};
}

namespace {

// State read by the signal handler: written before the handlers are installed (TerminalMode).
int g_rawFd = -1;
struct termios g_saved;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction g_previous[sizeof(kSignals) / sizeof(kSignals[0])];

// Restores the terminal, then hands the signal to the handler installed before raw mode (the
// process's interrupt watcher ends the run as it does anywhere else); without one the signal
// takes its default course.
void restoreAndForward(int sig) {
  tcsetattr(g_rawFd, TCSANOW, &g_saved);
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != sig) continue;
    const struct sigaction& before = g_previous[i];
    if (before.sa_flags & SA_SIGINFO) break;
    if (before.sa_handler == SIG_IGN) return;
    if (before.sa_handler != SIG_DFL) {
      before.sa_handler(sig);
      return;
    }
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

errors::Error TerminalMode::enter(int fd, Kind kind) {
  struct termios saved;
  if (tcgetattr(fd, &saved) != 0) return errors::New(std::string("terminal: ") + std::strerror(errno));
  struct termios changed = saved;
  if (kind == Kind::Raw) {
    changed.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    changed.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    changed.c_cflag |= CS8;
    changed.c_cc[VMIN] = 1;
    changed.c_cc[VTIME] = 0;
  } else {
    changed.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  }
  when_ = kind == Kind::Hidden ? TCSAFLUSH : TCSANOW;

  g_rawFd = fd;
  g_saved = saved;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    // A read the signal interrupts is resumed when the handler before would have it resumed:
    // the interrupt watcher's signal ends the run from its own task.
    sigaction(kSignals[i], nullptr, &g_previous[i]);
    struct sigaction sa {};
    sa.sa_handler = restoreAndForward;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = g_previous[i].sa_flags & SA_RESTART;
    sigaction(kSignals[i], &sa, nullptr);
  }
  active_ = true;
  if (tcsetattr(fd, when_, &changed) != 0) {
    int e = errno;
    restore();
    return errors::New(std::string("terminal: ") + std::strerror(e));
  }
  return {};
}

TerminalMode::~TerminalMode() { restore(); }

void TerminalMode::restore() {
  if (!active_) return;
  tcsetattr(g_rawFd, when_, &g_saved);
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  active_ = false;
}

}  // namespace skyherd::term
