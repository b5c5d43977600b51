/*
 * Tests the exit path. Status mapping is checked on error texts, and printing and status through a
 * recording EndFunc. Death tests check that the process really ends, the out-of-memory handler and
 * the reopening of closed standard descriptors.
 */
#include "core/exit.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <thread>

namespace skyherd::core {
namespace {

TEST(Exit, AuthenticationFailuresEndWithStatus2) {
  struct Case {
    const char* text;
    int status;
  } cases[] = {
      {"Fail to read x. bad", 1},
      {"401 Unauthorized", 2},
      {"refresh failed: HTTP 401", 2},
      {"authentication failure: incorrect password provided", 2},
      {"authentication failure:no blank", 1},
      {"Authentication failure: capital", 1},
  };
  // The code given is ExitGeneralError (1), so texts without a marker expect 1. The last two cases
  // show that the match is case-sensitive and needs the blank after the colon.
  for (const auto& c : cases) EXPECT_EQ(ExitStatusFor(ExitGeneralError, c.text), c.status) << c.text;
}

TEST(Exit, PrintsTheErrorAndEndsWithTheStatus) {
  int status = -1;
  // Records the status instead of ending the process, so the loop goes on to the next case.
  EndFunc end = [&](int s) { status = s; };
  struct Case {
    errors::Error err;
    std::string printed;
    int status;
  } cases[] = {
      {errors::New("boom"), "boom\n", 1},
      {errors::New("authentication failure: x"), "authentication failure: x\n", 2},
      {{}, "", 1},
  };
  // With no error nothing is printed and the status stays the code given.
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    ExitFailureFunc(ExitGeneralError, c.err, end);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed);
    EXPECT_EQ(status, c.status);
  }
}

TEST(ExitDeathTest, EndsTheProcess) {
  // With no EndFunc the child process really ends. "401" in the text raises its status to 2, and
  // the text must appear on standard error.
  EXPECT_EXIT(ExitFailureFunc(ExitGeneralError, errors::New("HTTP 401")), ::testing::ExitedWithCode(2), "HTTP 401");
}

TEST(ExitDeathTest, AnUncaughtAllocationFailureIsAClearError) {
  // The bad_alloc escapes a thread other than the main one. Standard error must hold exactly the
  // one line.
  EXPECT_EXIT(
      {
        EndOutOfMemoryCleanly();
        std::thread([] { throw std::bad_alloc(); }).join();
      },
      ::testing::ExitedWithCode(1), "^out of memory\n$");
  EXPECT_EXIT(ExitOutOfMemory(), ::testing::ExitedWithCode(1), "^out of memory\n$");
}

// Closes descriptors 0 and 1 (2 carries the death test's report), opens them again and ends
// with 0 when both are /dev/null, 0 for reading, and a new descriptor comes after them.
[[noreturn]] void reopenAndCheck() {
  ::close(STDIN_FILENO);
  ::close(STDOUT_FILENO);
  OpenClosedStandardDescriptors();
  struct stat null {};
  struct stat in {};
  struct stat out {};
  ::stat("/dev/null", &null);
  // Equal st_rdev ties both descriptors to the /dev/null device. A fresh open landing above
  // descriptor 2 shows that 0 to 2 are all taken again.
  bool ok = ::fstat(STDIN_FILENO, &in) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && in.st_rdev == null.st_rdev &&
            out.st_rdev == null.st_rdev && (::fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE) == O_RDONLY &&
            ::open("/dev/null", O_RDONLY) > STDERR_FILENO;
  // Status 9 marks any failed check.
  std::_Exit(ok ? 0 : 9);
}

TEST(ExitDeathTest, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  EXPECT_EXIT(reopenAndCheck(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace skyherd::core
