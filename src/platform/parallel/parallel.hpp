#pragma once
// Work spread over a few threads for the long, uniform jobs of the program (reading and writing
// the elements of a large listing). Results are taken back on the calling thread, in order, with
// a bounded number waiting, so that output stays in order and memory stays small.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace skyherd::parallel {

// The number of threads worth running: the processors this process may run on, at most 8.
unsigned Workers();

// A job run on several threads of the program's one pool at once, from its making until wait().
// The pool's threads are started on first use and live as long as the program, so that the
// many short jobs of a command do not each start and end threads. One batch runs at a time, and
// only from a thread that may start one (CanStart).
class Batch {
 public:
  // Runs job() on `threads` threads (at most Workers()); job must not throw.
  Batch(unsigned threads, std::function<void()> job);
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  // Waits until every run of the job has returned (also when the batch goes).
  void wait();
  ~Batch() { wait(); }

 private:
  std::function<void()> job_;
  bool waited_ = false;
};

// Whether this thread may start a batch: it is not a thread of the pool and runs none itself.
bool CanStart();

// Runs r = work(k) for every k in [0, n) on up to `threads` threads and hands each result to
// take(k, r) on the calling thread, in the order of k, as soon as it is ready. At most twice
// `threads` results are made ahead of the one taken. `work` must be safe to run on several
// threads at once. With threads <= 1 or n <= 1, all runs on the calling thread. An exception of
// `work` or `take` stops the work and is thrown again here, once every thread has stopped.
template <class R, class Work, class Take>
void Ordered(std::size_t n, unsigned threads, Work&& work, Take&& take) {
  if (threads <= 1 || n <= 1 || !CanStart()) {
    for (std::size_t k = 0; k < n; ++k) {
      R r = work(k);
      take(k, r);
    }
    return;
  }
  const std::size_t window = 2 * static_cast<std::size_t>(threads);
  std::vector<std::optional<R>> slots(window);
  // One lock over the slots and counts; each side is woken only when the other waits for it.
  std::mutex m;
  std::condition_variable ready;  // the result the calling thread waits for is in its slot
  std::condition_variable room;   // a slot was freed, or the work stops
  std::size_t next = 0;           // the next k to claim
  std::size_t taken = 0;          // results taken so far
  bool waitingForResult = false;  // the calling thread waits for result `taken`
  std::size_t waitingForRoom = 0;
  bool stop = false;
  std::exception_ptr failure;
  auto fail = [&](std::exception_ptr e) {
    std::lock_guard lock(m);
    if (!failure) failure = std::move(e);
    stop = true;
  };
  auto run = [&] {
    for (;;) {
      std::size_t k;
      {
        std::unique_lock lock(m);
        if (!stop && next < n && next >= taken + window) {
          ++waitingForRoom;
          room.wait(lock, [&] { return stop || next >= n || next < taken + window; });
          --waitingForRoom;
        }
        if (stop || next >= n) return;
        k = next++;
      }
      bool wake = false;
      try {
        R r = work(k);
        std::lock_guard lock(m);
        slots[k % window].emplace(std::move(r));
        wake = waitingForResult && k == taken;
      } catch (...) {
        fail(std::current_exception());
        wake = true;
        room.notify_all();
      }
      if (wake) ready.notify_one();
    }
  };
  Batch batch(threads, run);
  try {
    for (std::size_t k = 0; k < n; ++k) {
      std::optional<R> r;
      bool wake = false;
      {
        std::unique_lock lock(m);
        if (!stop && !slots[k % window]) {
          waitingForResult = true;
          ready.wait(lock, [&] { return stop || slots[k % window].has_value(); });
          waitingForResult = false;
        }
        if (stop) break;
        r = std::move(slots[k % window]);
        slots[k % window].reset();
        ++taken;
        wake = waitingForRoom > 0;
      }
      if (wake) room.notify_one();
      take(k, *r);
    }
  } catch (...) {
    fail(std::current_exception());
  }
  {
    std::lock_guard lock(m);
    stop = true;
  }
  room.notify_all();
  batch.wait();
  if (failure) std::rethrow_exception(failure);
}

// Whether check(k) holds for every k in [0, n), run on up to `threads` threads in any order;
// no new k is started once one fails. An exception of `check` is thrown again here, once every
// thread has stopped.
template <class Check>
bool All(std::size_t n, unsigned threads, Check&& check) {
  if (threads <= 1 || n <= 1 || !CanStart()) {
    for (std::size_t k = 0; k < n; ++k)
      if (!check(k)) return false;
    return true;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex m;
  std::exception_ptr failure;
  auto run = [&] {
    try {
      for (std::size_t k; !failed.load(std::memory_order_relaxed) && (k = next.fetch_add(1)) < n;)
        if (!check(k)) failed = true;
    } catch (...) {
      std::lock_guard lock(m);
      if (!failure) failure = std::current_exception();
      failed = true;
    }
  };
  Batch(threads, run).wait();
  if (failure) std::rethrow_exception(failure);
  return !failed;
}

}  // namespace skyherd::parallel
