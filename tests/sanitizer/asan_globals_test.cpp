// The registration in asan_globals.cpp leaves out only the compiler's check records: the
// program's own globals and string literals stay guarded, and the checks still report.
#include <gtest/gtest.h>

#include <climits>

namespace {

char ownBuffer[16];
volatile int pastTheEnd = 16;  // volatile: the compiler cannot see the overflow coming

// Read through a plain pointer, past the bounds check that knows the array's size.
char readAt(const char* p) { return static_cast<const volatile char*>(p)[pastTheEnd]; }

TEST(AsanGlobalsDeathTest, OwnGlobalsStayGuarded) { EXPECT_DEATH(readAt(ownBuffer), "global-buffer-overflow"); }

TEST(AsanGlobalsDeathTest, StringLiteralsStayGuarded) { EXPECT_DEATH(readAt("abc"), "global-buffer-overflow"); }

TEST(AsanGlobalsDeathTest, ChecksStillReport) {
  volatile int big = INT_MAX;
  EXPECT_DEATH(big = big + pastTheEnd, "signed integer overflow");
}

}  // namespace
