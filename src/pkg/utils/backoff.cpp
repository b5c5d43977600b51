/*
 * Wait refuses once the count reaches maxRetry, checking before it sleeps. It uses the injected
 * sleep when set and a real thread sleep otherwise.
 */
#include "pkg/utils/backoff.hpp"

#include <thread>

namespace skyherd::utils {

bool Backoff::Wait() {
  if (retryCount >= maxRetry) return false;
  if (sleep)
    sleep(waitSeconds);
  else
    std::this_thread::sleep_for(waitSeconds);
  ++retryCount;
  return true;
}

Backoff NewBackoff(std::chrono::nanoseconds wait, int maxRetry) {
  Backoff backoff;
  backoff.waitSeconds = wait;
  backoff.maxRetry = maxRetry;
  return backoff;
}

}  // namespace skyherd::utils
