#include "platform/parallel/parallel.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace skyherd::parallel {

namespace {

thread_local bool inPool = false;    // a thread of the pool
thread_local bool starting = false;  // a thread with a batch running

// The threads of the pool and the one job they run at a time: `pending` runs of it still to
// start, `active` ones running.
class Pool {
 public:
  static Pool& get() {
    static Pool* pool = new Pool(Workers());  // lives as long as the program
    return *pool;
  }

  void start(unsigned runs, const std::function<void()>* job) {
    std::unique_lock lock(m_);
    idle_.wait(lock, [this] { return !job_; });  // one job at a time
    job_ = job;
    pending_ = std::min<unsigned>(runs, size_);
    lock.unlock();
    work_.notify_all();
  }

  void wait() {
    std::unique_lock lock(m_);
    done_.wait(lock, [this] { return pending_ == 0 && active_ == 0; });
    job_ = nullptr;
    lock.unlock();
    idle_.notify_one();
  }

 private:
  explicit Pool(unsigned size) : size_(size) {
    for (unsigned i = 0; i < size; ++i) std::thread([this] { serve(); }).detach();
  }

  void serve() {
    inPool = true;
    std::unique_lock lock(m_);
    for (;;) {
      work_.wait(lock, [this] { return pending_ > 0; });
      --pending_;
      ++active_;
      const std::function<void()>* job = job_;
      lock.unlock();
      (*job)();
      lock.lock();
      if (--active_ == 0 && pending_ == 0) done_.notify_all();
    }
  }

  const unsigned size_;
  std::mutex m_;
  std::condition_variable work_, done_, idle_;
  const std::function<void()>* job_ = nullptr;
  unsigned pending_ = 0, active_ = 0;
};

}  // namespace

bool CanStart() { return !inPool && !starting; }

Batch::Batch(unsigned threads, std::function<void()> job) : job_(std::move(job)) {
  if (!CanStart()) {  // would wait for itself: runs here instead
    job_();
    waited_ = true;
    return;
  }
  starting = true;
  Pool::get().start(threads, &job_);
}

void Batch::wait() {
  if (waited_) return;
  waited_ = true;
  Pool::get().wait();
  starting = false;
}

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
