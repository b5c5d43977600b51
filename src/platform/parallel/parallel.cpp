#include "platform/parallel/parallel.hpp"

#include <sched.h>

#include <algorithm>

namespace skyherd::parallel {

unsigned Workers() {
  static const unsigned count = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::clamp(n, 1, 8));
  }();
  return count;
}

}  // namespace skyherd::parallel
