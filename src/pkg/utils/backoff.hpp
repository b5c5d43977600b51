#pragma once
// A retry counter with a fixed wait between attempts.
#include <chrono>
#include <functional>

namespace skyherd::utils {

struct Backoff {
  using Sleep = std::function<void(std::chrono::nanoseconds)>;

  std::chrono::nanoseconds waitSeconds{};  // the wait before each further attempt (a duration)
  int maxRetry = 0;                        // the number of waits allowed
  int retryCount = 0;                      // the number of waits done so far
  Sleep sleep;                             // blocks the calling thread; replaceable in tests

  // False at once when the waits are used up; otherwise waits, counts the wait and returns true.
  // A loop that tries once and again after each true Wait makes at most maxRetry + 1 attempts.
  bool Wait();
};

Backoff NewBackoff(std::chrono::nanoseconds wait, int maxRetry);

}  // namespace skyherd::utils
