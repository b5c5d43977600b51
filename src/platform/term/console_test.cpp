/*
 * Runs the widgets and TerminalMode on a pseudo-terminal. The test reads the slave side byte by
 * byte and a typist thread writes keys to the master side. The slave's settings from before each
 * test are compared with those after each widget, each mode and each fatal signal. Signal cases
 * run in forked children, whose end leaves the test process running.
 */
#include "platform/term/console.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <thread>

#include "platform/term/widgets.hpp"

namespace skyherd::term {
namespace {

// Reads a descriptor byte by byte, as the widgets do with standard input.
class FdBuf : public std::streambuf {
 public:
  explicit FdBuf(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override {
    // Any read that does not return one byte, including one a signal interrupts, ends the input.
    if (read(fd_, &ch_, 1) != 1) return traits_type::eof();
    setg(&ch_, &ch_, &ch_ + 1);
    return traits_type::to_int_type(ch_);
  }

 private:
  int fd_;
  char ch_ = 0;
};

class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    buf_ = std::make_unique<FdBuf>(slave_);
    in_.rdbuf(buf_.get());
  }
  void TearDown() override {
    if (typist_.joinable()) typist_.join();
    close(master_);
    close(slave_);
  }
  // Types the keys once the widget has put the terminal into raw mode, as a user would: typed
  // earlier, the line discipline would still edit them (Ctrl-C would even be swallowed).
  void typeWhenRaw(std::string keys) {
    typist_ = std::thread([this, keys] {
      termios now;
      while (tcgetattr(slave_, &now) == 0 && (now.c_lflag & ICANON)) std::this_thread::yield();
      EXPECT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size()));
    });
  }
  void joinTypist() { typist_.join(); }
  bool sameAsBefore() {
    termios now;
    tcgetattr(slave_, &now);
    // Compares the local and input modes and VMIN.
    return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag && now.c_cc[VMIN] == before_.c_cc[VMIN];
  }
  // Giving the slave's descriptor makes the widgets switch it to raw mode; the columns and colour
  // keep their defaults.
  Console console() { return Console{&in_, &out_, true, slave_}; }

  int master_ = -1, slave_ = -1;
  termios before_{};
  std::unique_ptr<FdBuf> buf_;
  std::thread typist_;
  std::istream in_{nullptr};
  std::ostringstream out_;
};

TEST_F(PseudoTerminal, RawModeIsRestoredAfterAnswerAndInterrupt) {
  ASSERT_TRUE(before_.c_lflag & ICANON);
  ASSERT_TRUE(before_.c_lflag & ECHO);

  // The down-arrow sequence and then Enter pick the second choice.
  typeWhenRaw("\x1b[B\r");
  size_t chosen = 0;
  ASSERT_FALSE(SelectOne(console(), Choice{"Pick:", {"a", "b"}}, chosen));
  EXPECT_EQ(chosen, 1u);
  joinTypist();
  EXPECT_TRUE(sameAsBefore());

  typeWhenRaw("ab\x03");  // Ctrl-C arrives as a key, not as a signal
  std::string text;
  EXPECT_TRUE(ReadText(console(), TextInput{"Name:", "", false, nullptr}, text).is<InterruptError>());
  EXPECT_TRUE(sameAsBefore());
}

using Kind = TerminalMode::Kind;

TEST_F(PseudoTerminal, TerminalModeSettings) {
  const struct {
    Kind kind;
    // `off` names modes that must be cleared and `on` those that must stay set. The masked value
    // must equal `on`; for Hidden, ECHO is cleared while ICANON and ISIG stay.
    tcflag_t off, on;  // local modes
  } cases[] = {
      {Kind::Raw, ICANON | ECHO | ISIG, 0},
      {Kind::Hidden, ECHO, ICANON | ISIG},
  };
  for (const auto& c : cases) {
    {
      TerminalMode mode;
      ASSERT_FALSE(mode.enter(slave_, c.kind));
      termios now;
      tcgetattr(slave_, &now);
      EXPECT_EQ(now.c_lflag & (c.off | c.on), c.on);
      EXPECT_EQ(now.c_cc[VMIN], 1);
    }
    // Leaving the scope ran the destructor, which put the saved settings back.
    EXPECT_TRUE(sameAsBefore());
  }
}

// Status 7 tells the earlier handler's exit apart from the signal's default course.
extern "C" void exitSeven(int) { _exit(7); }

TEST_F(PseudoTerminal, FatalSignalRestoresBeforeEndingTheProcess) {
  // Without a handler of its own the signal ends the process; with one (the interrupt watcher)
  // that handler ends it.
  const struct {
    Kind kind;
    int sig;
    bool handled;
  } cases[] = {
      {Kind::Raw, SIGTERM, false},   {Kind::Raw, SIGINT, true},     {Kind::Hidden, SIGQUIT, false},
      {Kind::Hidden, SIGHUP, false}, {Kind::Hidden, SIGTERM, false}, {Kind::Hidden, SIGINT, true},
  };
  for (const auto& c : cases) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      // Keeps the default course of SIGQUIT from writing a core file.
      setrlimit(RLIMIT_CORE, &noCore);
      // Installed before the mode is entered, so enter saves it as the handler to forward to.
      if (c.handled) signal(c.sig, exitSeven);
      TerminalMode mode;
      if (mode.enter(slave_, c.kind)) _exit(3);
      char byte = 1;
      (void)!write(ready[1], &byte, 1);
      for (;;) pause();
    }
    char byte;
    // Waits for the child's byte, so the signal is sent only once the mode is on.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_FALSE(sameAsBefore());
    kill(child, c.sig);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.handled)
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << c.sig;
    else
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << c.sig;
    // The child is gone, so restored settings show that the handler restored them before the
    // process ended.
    EXPECT_TRUE(sameAsBefore()) << c.sig;
    close(ready[0]);
    close(ready[1]);
  }
}

TEST(TerminalMode, RefusesWhatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  for (Kind kind : {Kind::Raw, Kind::Hidden}) {
    TerminalMode mode;
    // A pipe is not a terminal, so tcgetattr fails and enter returns an error.
    EXPECT_TRUE(mode.enter(fds[0], kind));
  }
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace skyherd::term
