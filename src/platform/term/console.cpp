#include "platform/term/console.hpp"
#include "platform/term/line.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

namespace skyherd::term {

namespace {

// A descriptor read a byte at a time: the one byte a decoder looked at and left is all it holds.
class ByteReader : public std::streambuf {
 public:
  explicit ByteReader(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override {
    ssize_t n;
    while ((n = ::read(fd_, &byte_, 1)) < 0 && errno == EINTR) {
    }
    if (n != 1) return traits_type::eof();
    setg(&byte_, &byte_, &byte_ + 1);
    return traits_type::to_int_type(byte_);
  }

 private:
  int fd_;
  char byte_ = 0;
};

std::istream& terminalKeys() {
  static ByteReader bytes(STDIN_FILENO);
  static std::istream in(&bytes);
  return in;
}

}  // namespace

Console Stdio() {
  const bool terminal = isatty(STDIN_FILENO) == 1;
  return Console{terminal ? &terminalKeys() : &std::cin, &std::cout, terminal, STDIN_FILENO, 80, !NoColor()};
}

bool NoColor() {
  const char* value = std::getenv("NO_COLOR");
  return value && *value;
}

std::size_t Width(const Console& c) {
  struct winsize size {};
  if (c.fd >= 0 && ioctl(c.fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return c.columns;
}

// ---- resizes --------------------------------------------------------------------------------

namespace {

int g_resizePipe[2] = {-1, -1};
struct sigaction g_beforeResizeWatch;

extern "C" void noteResize(int) {
  int saved = errno;
  char byte = 1;
  [[maybe_unused]] auto n = ::write(g_resizePipe[1], &byte, 1);
  errno = saved;
}

void drainResizes() {
  char bytes[64];
  while (::read(g_resizePipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

void ResizeWatch::start(const Console& c) {
  if (c.fd < 0 || active_) return;
  static std::once_flag once;
  std::call_once(once, [] {
    if (::pipe2(g_resizePipe, O_CLOEXEC | O_NONBLOCK) != 0) g_resizePipe[0] = g_resizePipe[1] = -1;
  });
  if (g_resizePipe[0] < 0) return;
  drainResizes();
  struct sigaction sa {};
  sa.sa_handler = noteResize;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // a read of a key's next byte goes on
  if (sigaction(SIGWINCH, &sa, &g_beforeResizeWatch) == 0) active_ = true;
}

ResizeWatch::~ResizeWatch() {
  if (!active_) return;
  sigaction(SIGWINCH, &g_beforeResizeWatch, nullptr);
  drainResizes();
}

bool ResizeWatch::resized(const Console& c) {
  if (!active_ || c.in->rdbuf()->in_avail() > 0) return false;
  pollfd fds[2] = {{c.fd, POLLIN, 0}, {g_resizePipe[0], POLLIN, 0}};
  while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
  }
  if (!(fds[1].revents & POLLIN)) return false;
  drainResizes();
  return true;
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
