// The worker pool: every item of every loop runs once, on the owner and the helpers, and a loop ends only
// when all its items have.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/WorkerPool.h"

namespace {

TEST(WorkerPool, EveryItemOfEveryLoopRunsOnceAndIsDoneWhenTheLoopReturns) {
  for (const unsigned threads : {1u, 3u, 8u}) {
    CWorkerPool pool(threads);
    EXPECT_EQ(pool.Size(), threads);
    for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, size_t{1000}}) {
      for (int loop = 0; loop < 20; ++loop) {
        std::vector<std::atomic<int>> runs(count);
        pool.ParallelFor(count, [&](size_t i) { runs[i].fetch_add(1); });
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << threads << " " << count << " " << i;
      }
    }
  }
}

TEST(WorkerPool, BlocksCoverEveryItemOnceAndBeginAtWholeBlocks) {
  for (const unsigned threads : {1u, 3u, 8u}) {
    CWorkerPool pool(threads);
    for (const size_t count : {size_t{0}, size_t{1}, size_t{511}, size_t{512}, size_t{513}, size_t{5000}}) {
      std::vector<std::atomic<int>> runs(count);
      std::atomic<int> misplaced{0};
      pool.ParallelForBlocks(count, 512, [&](size_t begin, size_t end) {
        if (begin % 512 != 0 || end <= begin || end > count || (end - begin != 512 && end != count))
          misplaced.fetch_add(1);
        for (size_t i = begin; i < end && i < count; ++i) runs[i].fetch_add(1);
      });
      EXPECT_EQ(misplaced.load(), 0) << threads << " threads, " << count << " items";
      for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << threads << " " << count << " " << i;
    }
  }
}

TEST(WorkerPool, ALoopRunsOnTheOwnerAndItsHelpers) {
  CWorkerPool alone(1);
  std::set<std::thread::id> seen;
  std::mutex mutex;
  alone.ParallelFor(50, [&](size_t) {
    std::lock_guard lock(mutex);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});

  // Four items that each wait for all four to have begun can only end when four threads take part.
  CWorkerPool four(4);
  std::atomic<int> begun{0};
  four.ParallelFor(4, [&](size_t) {
    begun.fetch_add(1);
    while (begun.load() < 4) std::this_thread::yield();
  });
  EXPECT_EQ(begun.load(), 4);
  EXPECT_GE(CWorkerPool::DefaultSize(), 1u);
  EXPECT_LE(CWorkerPool::DefaultSize(), CWorkerPool::kMaxThreads);
}

TEST(WorkerPool, LoopsOfSeveralCallersRunAtOnceAndEachRunsEveryItemOnce) {
  for (const unsigned threads : {1u, 2u, 8u}) {
    CWorkerPool pool(threads);
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int caller = 0; caller < 3; ++caller) {
      callers.emplace_back([&pool, &wrong, caller] {
        for (int loop = 0; loop < 50; ++loop) {
          const size_t count = static_cast<size_t>(1 + (loop * 7 + caller) % 200);
          std::vector<std::atomic<int>> runs(count);
          pool.ParallelFor(count, [&](size_t i) { runs[i].fetch_add(1); });
          for (size_t i = 0; i < count; ++i)
            if (runs[i].load() != 1) wrong.fetch_add(1);
        }
      });
    }
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(wrong.load(), 0) << threads << " threads";
  }
}

TEST(WorkerPool, ALoopThatWaitsForAnotherCallersLoopEnds) {
  // The first caller's only item waits until a second caller's loop has ended: that loop must run meanwhile.
  CWorkerPool pool(4);
  std::mutex mutex;
  std::condition_variable changed;
  bool secondDone = false;
  bool firstWaited = false;
  std::thread first([&] {
    pool.ParallelFor(1, [&](size_t) {
      std::unique_lock lock(mutex);
      firstWaited = changed.wait_for(lock, std::chrono::seconds(60), [&] { return secondDone; });
    });
  });
  std::vector<std::atomic<int>> runs(100);
  pool.ParallelFor(runs.size(), [&](size_t i) { runs[i].fetch_add(1); });
  {
    std::lock_guard lock(mutex);
    secondDone = true;
  }
  changed.notify_all();
  first.join();
  EXPECT_TRUE(firstWaited);
  for (const std::atomic<int>& run : runs) EXPECT_EQ(run.load(), 1);
}

}  // namespace
