/*
 * Checks Wait with a recording sleep: exactly maxRetry waits of the set duration, the attempt
 * count of a retry loop, and no wait at a zero maximum.
 */
#include "pkg/utils/backoff.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace skyherd::utils {
namespace {

using namespace std::chrono_literals;

TEST(Backoff, WaitsUpToTheMaximumThenStopsAtOnce) {
  Backoff backoff = NewBackoff(1s, 10);
  std::vector<std::chrono::nanoseconds> waits;
  backoff.sleep = [&](std::chrono::nanoseconds d) { waits.push_back(d); };
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(backoff.Wait()) << i;
  EXPECT_FALSE(backoff.Wait());
  EXPECT_EQ(waits, std::vector<std::chrono::nanoseconds>(10, 1s));
  EXPECT_EQ(backoff.retryCount, 10);

  // Reset by hand to reuse the value.
  backoff.retryCount = 0;
  EXPECT_TRUE(backoff.Wait());
}

TEST(Backoff, RetryLoopMakesAtMostMaxRetryPlusOneAttempts) {
  Backoff backoff = NewBackoff(1ms, 3);
  backoff.sleep = [](std::chrono::nanoseconds) {};
  int attempts = 0;
  // One attempt, then one more after each of three true Waits: 4 = maxRetry + 1.
  do ++attempts;
  while (backoff.Wait());
  EXPECT_EQ(attempts, 4);
}

TEST(Backoff, ZeroMaximumNeverWaits) {
  Backoff backoff = NewBackoff(1s, 0);
  // The failing sleep proves that Wait returns false before it would sleep.
  backoff.sleep = [](std::chrono::nanoseconds) { FAIL() << "must not wait"; };
  EXPECT_FALSE(backoff.Wait());
}

}  // namespace
}  // namespace skyherd::utils
