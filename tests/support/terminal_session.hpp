#pragma once
// The built program on a pseudo-terminal that is its controlling terminal, as at a real one: the
// interrupt key typed there reaches it as SIGINT. A test reads what it prints, types keys once a
// question is shown, sends signals and collects its exit status.
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/run_binary.hpp"

namespace skyherd::testing {

class TerminalSession {
 public:
  TerminalSession(const std::vector<std::string>& args, const RunOptions& options);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Reads what the program prints until `text` has appeared; false when the program ended
  // first, or nothing came for the guard time (a hang: the program is then killed).
  bool waitFor(std::string_view text);
  // Reads until one of `texts` appears in what the program printed from offset `from` on; gives
  // the index of the one that appears first (with its offset in `at`), or -1 when the program
  // ended first or nothing came for the guard time.
  int waitForAny(const std::vector<std::string>& texts, std::size_t from, std::size_t* at = nullptr);
  void type(std::string_view keys);
  void signal(int sig);
  // Sets the terminal's size, as a window being resized does: the program gets SIGWINCH.
  void resize(unsigned short columns, unsigned short rows);
  // Reads to the end and gives the exit status (128 + signal); a program still running after
  // the guard time is killed.
  int finish();
  // Everything printed so far, the terminal's echo included.
  const std::string& output() const { return out_; }
  // The terminal's settings now.
  termios settings() const;
  // The terminal's settings as they were before the program started.
  const termios& initialSettings() const { return initial_; }

  // How long a read waits for anything before the program counts as hung: only a failing test
  // ever waits that long.
  static constexpr int kGuardMillis = 60000;

 private:
  // Reads one piece of output; false at the end or when the guard time passed.
  bool readSome();

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  bool hung_ = false;
  std::string out_;
  termios initial_{};
};

}  // namespace skyherd::testing
