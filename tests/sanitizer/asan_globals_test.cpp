// The registration in asan_globals.cpp leaves out only the compiler's check records: the
// program's own globals and string literals stay guarded, and the checks still report; without
// a runtime to hand on to, it stops with a message.
#include <gtest/gtest.h>

#include <climits>

#include "asan_globals.hpp"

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

// A runtime linked into the program leaves the filter nothing to hand the globals on to.
TEST(AsanGlobalsDeathTest, NoRegistrationToHandOnToStopsWithAMessage) {
  EXPECT_DEATH(skyherd::sanitizer::NextDefinition("skyherd_absent_registration"),
               "skyherd_absent_registration not found after the program's own");
}

}  // namespace
