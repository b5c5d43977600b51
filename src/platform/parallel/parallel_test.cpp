/*
 * Tests of Ordered and All against what their header promises: each result made once and taken in
 * order on the calling thread, a bound on how far the pool runs ahead, exceptions that stop every
 * thread and are thrown again, All stopping early, and batches started from inside work or take.
 * Counters touched by `work` or `check` are atomics because those run on pool threads. Vectors
 * filled in `take` are plain because `take` runs only on the calling thread.
 */
#include "platform/parallel/parallel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace skyherd::parallel {
namespace {

TEST(Ordered, TakesEveryResultOnceInOrderOnTheCallingThread) {
  const struct {
    std::size_t n;
    unsigned threads;
  } cases[] = {{0, 1}, {0, 4}, {1, 1}, {1, 4}, {2, 2}, {7, 1}, {7, 3}, {100, 2}, {1000, 8}, {5, 16}};
  for (const auto& c : cases) {
    std::vector<std::atomic<int>> made(c.n);
    std::vector<std::size_t> taken;
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    // A move-only result checks that Ordered only moves results into and out of its slots.
    Ordered<std::unique_ptr<std::string>>(
        c.n, c.threads,
        [&](std::size_t k) {
          ++made[k];
          return std::make_unique<std::string>(std::to_string(k * 3));
        },
        [&](std::size_t k, std::unique_ptr<std::string>& r) {
          elsewhere = elsewhere || std::this_thread::get_id() != caller;
          EXPECT_EQ(*r, std::to_string(k * 3)) << c.n << "/" << c.threads;
          taken.push_back(k);
        });
    std::vector<std::size_t> want(c.n);
    for (std::size_t k = 0; k < c.n; ++k) want[k] = k;
    EXPECT_EQ(taken, want) << c.n << "/" << c.threads;
    EXPECT_FALSE(elsewhere) << c.n << "/" << c.threads;
    // Each k made exactly once shows that no two threads claimed the same k.
    for (std::size_t k = 0; k < c.n; ++k) EXPECT_EQ(made[k], 1) << k << " of " << c.n << "/" << c.threads;
  }
}

TEST(Ordered, MakesAtMostTwiceTheThreadsAheadOfTheOneTaken) {
  for (unsigned threads : {2u, 3u, 8u}) {
    const std::size_t n = 400, window = 2 * threads;
    std::atomic<std::size_t> started{0}, entered{0}, worst{0};
    Ordered<std::size_t>(
        n, threads,
        [&](std::size_t k) {
          ++started;
          // `entered` is at most one behind the count the pool goes by: the result taken next
          // may already have left its slot.
          const std::size_t ahead = k - std::min(k, entered.load());
          std::size_t w = worst.load();
          // Raises worst to ahead unless another thread already stored a larger value; a failed
          // exchange reloads w and tries again.
          while (ahead > w && !worst.compare_exchange_weak(w, ahead)) {
          }
          return k;
        },
        [&](std::size_t k, std::size_t& r) {
          EXPECT_EQ(r, k);
          ++entered;
          // Gives the pool the chance to run as far ahead as it may.
          for (int spins = 0; started.load() < std::min(n, k + 1 + window) && spins < 100000; ++spins)
            std::this_thread::yield();
        });
    EXPECT_LE(worst.load(), window) << threads;
    EXPECT_EQ(started.load(), n) << threads;
  }
}

TEST(Ordered, AFailureOfWorkOrTakeStopsEveryThreadAndIsThrownAgain) {
  const unsigned threads = 4;
  // The large n shows that the work stops early. With 4 threads the window is 8, so at most 5 + 1
  // + 8 = 14 runs may start.
  const std::size_t n = 100000, bad = 5, window = 2 * threads;
  for (const bool inTake : {false, true}) {
    std::atomic<std::size_t> started{0};
    std::atomic<int> running{0};
    std::vector<std::size_t> taken;
    try {
      Ordered<std::size_t>(
          n, threads,
          [&](std::size_t k) {
            ++started;
            ++running;
            if (!inTake && k == bad) {
              // Lowered before the throw, so that a zero after Ordered returns shows every run has
              // left `work`.
              --running;
              throw std::runtime_error("work failed");
            }
            std::this_thread::yield();
            --running;
            return k;
          },
          [&](std::size_t k, std::size_t&) {
            if (inTake && k == bad) throw std::runtime_error("take failed");
            taken.push_back(k);
          });
      ADD_FAILURE() << "no exception, inTake " << inTake;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), inTake ? "take failed" : "work failed");
    }
    EXPECT_EQ(running.load(), 0) << inTake;  // every thread has stopped
    EXPECT_LE(started.load(), bad + 1 + window) << inTake;
    // When work fails, slot 5 is never filled, so at most results 0 to 4 are taken. When take
    // fails, exactly those five were taken before it threw.
    ASSERT_LE(taken.size(), bad) << inTake;
    for (std::size_t k = 0; k < taken.size(); ++k) EXPECT_EQ(taken[k], k) << inTake;
    if (inTake) {
      EXPECT_EQ(taken.size(), bad);
    }
  }
}

TEST(All, HoldsWhenEveryCheckHolds) {
  for (const unsigned threads : {1u, 2u, 8u}) {
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{1000}}) {
      std::vector<std::atomic<int>> checked(n);
      // The check always holds and records each visit, so every k must be checked exactly once.
      EXPECT_TRUE(All(n, threads, [&](std::size_t k) { return ++checked[k] > 0; })) << n << "/" << threads;
      for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(checked[k], 1) << k << " of " << n << "/" << threads;
    }
  }
}

TEST(All, StopsAtAFailedCheck) {
  const std::size_t n = 1000000;
  for (const unsigned threads : {1u, 4u}) {
    std::atomic<std::size_t> checked{0};
    std::atomic<bool> refused{false};
    EXPECT_FALSE(All(n, threads, [&](std::size_t k) {
      ++checked;
      // Only k 0 fails. With 1 thread it is checked first, so the run stops after one check; with
      // 4 threads the others are held back until it fails.
      if (k == 0) {
        refused = true;
        return false;
      }
      // The others hold on until the failure, and go on slowly after it.
      while (!refused) std::this_thread::yield();
      std::this_thread::yield();
      return true;
    })) << threads;
    // Fewer than n checks shows that no new k was started once one failed.
    EXPECT_LT(checked.load(), n) << threads;
  }
}

TEST(All, AFailureOfACheckIsThrownAgainOnceEveryThreadStopped) {
  for (const unsigned threads : {1u, 4u}) {
    std::atomic<int> running{0};
    try {
      All(1000, threads, [&](std::size_t k) {
        ++running;
        // k 3 throws while other runs may still be in their checks. The running count of zero
        // afterwards shows All waited for them before throwing again.
        if (k == 3) {
          --running;
          throw std::runtime_error("check failed");
        }
        std::this_thread::yield();
        --running;
        return true;
      });
      ADD_FAILURE() << "no exception, threads " << threads;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "check failed");
    }
    EXPECT_EQ(running.load(), 0) << threads;
  }
}

TEST(Ordered, WorkStartedInsideWorkOrTakeRunsThereInOrder) {
  // The pool runs one batch at a time: a batch started from its threads, or from the thread that
  // runs one, must not wait for itself.
  auto sum = [](std::size_t n) {
    std::size_t total = 0, expected = 0;
    Ordered<std::size_t>(
        n, 4, [](std::size_t k) { return k; },
        [&](std::size_t k, std::size_t& r) {
          EXPECT_EQ(r, k);
          total += r;
          expected += k;
        });
    EXPECT_EQ(total, expected);
    return total;
  };
  std::vector<std::size_t> inWork, inTake;
  // The inner Ordered in `work` runs on a pool thread and the one in `take` runs on the thread
  // that started the batch, so both, and All, run sequentially where they are.
  Ordered<std::size_t>(
      20, 4, [&](std::size_t k) { return sum(k); },
      [&](std::size_t k, std::size_t& r) {
        inWork.push_back(r);
        inTake.push_back(sum(k));
        EXPECT_TRUE(All(k, 4, [](std::size_t) { return true; }));
      });
  for (std::size_t k = 0; k < 20; ++k) {
    // sum(k) adds 0 to k - 1, giving k(k - 1)/2; for k 5 that is 10.
    EXPECT_EQ(inWork[k], k * (k > 0 ? k - 1 : 0) / 2) << k;
    EXPECT_EQ(inTake[k], inWork[k]) << k;
  }
  // The pool serves batch after batch.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(sum(100), 4950u);
}

}  // namespace
}  // namespace skyherd::parallel
