/*
 * Runs the program on a pseudo-terminal and drives it through the master side, which the
 * constructor leaves nonblocking. Every read goes through readSome, which polls for at most the
 * guard time and, when nothing comes, marks the session hung and kills the program; once hung_ is
 * set, waitFor, waitForAny, type and finish stop reading. finish reaps the child and keeps its
 * status, so the destructor kills and reaps only a program that finish never collected.
 */
#include "support/terminal_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace skyherd::testing {

TerminalSession::TerminalSession(const std::vector<std::string>& args, const RunOptions& options) {
  int slave = -1;
  char name[256];
  // name receives the path of the slave side, which the spawned program opens by that name below.
  if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  tcgetattr(master_, &initial_);
  close(slave);  // the program opens it again, as the controlling terminal of its own session
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, master_);
  // Descriptor 0 is the slave opened by name in the child; 1 and 2 are copies of it, so everything
  // the program prints comes back on the master.
  posix_spawn_file_actions_addopen(&actions, 0, name, O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  posix_spawn_file_actions_adddup2(&actions, 0, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The signals typed or sent take their default course, even where the tests run with them
  // ignored (a background job of a shell without job control ignores SIGINT and SIGQUIT).
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
  int rc = SpawnProgram(args, options, actions, &attributes, pid_);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // A throwing constructor runs no destructor, so the master is closed here before the exception
  // leaves.
  if (rc != 0) {
    close(master_);
    throw std::runtime_error("posix_spawn");
  }
  // Nonblocking, so a read after poll cannot stall; readSome treats EAGAIN as nothing read yet.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TerminalSession::~TerminalSession() {
  // status_ stays negative until finish has reaped the child.
  if (status_ < 0 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(master_);
}

bool TerminalSession::readSome() {
  pollfd p{master_, POLLIN, 0};
  // A timeout (0) counts as a hang.
  int ready = poll(&p, 1, kGuardMillis);
  if (ready == 0) {
    hung_ = true;
    kill(pid_, SIGKILL);
    return false;
  }
  char buf[4096];
  // A failed poll leaves n at -1, so the call returns false unless poll's errno is EAGAIN.
  ssize_t n = ready > 0 ? read(master_, buf, sizeof buf) : -1;
  if (n < 0 && errno == EAGAIN) return true;
  if (n <= 0) return false;  // EIO: every descriptor of the terminal's other side is closed
  out_.append(buf, static_cast<size_t>(n));
  return true;
}

bool TerminalSession::waitFor(std::string_view text) {
  // out_ keeps all output, so text printed before this call is found at once, and text already
  // matched matches again on a later call.
  while (out_.find(text) == std::string::npos)
    if (hung_ || !readSome()) return false;
  return true;
}

int TerminalSession::waitForAny(const std::vector<std::string>& texts, std::size_t from, std::size_t* at) {
  for (;;) {
    int found = -1;
    std::size_t first = std::string::npos;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      auto pos = out_.find(texts[i], from);
      // The smallest offset wins; on a tie the lower index stays, since only a strictly smaller
      // offset replaces it. E.g. {"yes", "no"} over "no yes" from 0 gives 1 with at 0.
      if (pos < first) first = pos, found = static_cast<int>(i);
    }
    if (found >= 0) {
      if (at) *at = first;
      return found;
    }
    if (hung_ || !readSome()) return -1;
  }
}

void TerminalSession::type(std::string_view keys) {
  // What the program prints meanwhile is read, so neither side waits for the other.
  size_t done = 0;
  while (done < keys.size() && !hung_) {
    pollfd p{master_, POLLIN | POLLOUT, 0};
    int ready = poll(&p, 1, kGuardMillis);
    if (ready == 0) {
      hung_ = true;
      kill(pid_, SIGKILL);
      return;
    }
    if (ready < 0) return;
    // Output is drained first, so a program blocked writing to a full terminal can go on to read
    // the keys.
    if ((p.revents & POLLIN) && !readSome()) return;
    if (p.revents & POLLOUT) {
      ssize_t n = write(master_, keys.data() + done, keys.size() - done);
      // A partial write advances done by what was taken; EAGAIN leaves everything for the next
      // poll.
      if (n < 0 && errno != EAGAIN) return;
      if (n > 0) done += static_cast<size_t>(n);
    }
    // A hangup with nothing left to read ends typing; the remaining keys are dropped.
    if ((p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) return;
  }
}

void TerminalSession::signal(int sig) { kill(pid_, sig); }

void TerminalSession::resize(unsigned short columns, unsigned short rows) {
  winsize size{};
  size.ws_col = columns;
  size.ws_row = rows;
  ioctl(master_, TIOCSWINSZ, &size);
}

int TerminalSession::finish() {
  if (status_ >= 0) return status_;
  // A hang has already killed the program, so the waitpid below returns.
  while (!hung_ && readSome()) {
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  // E.g. exit code 3 gives 3; death by SIGKILL (9) gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

termios TerminalSession::settings() const {
  termios t{};
  tcgetattr(master_, &t);
  return t;
}

}  // namespace skyherd::testing
