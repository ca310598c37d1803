// The worker pool: every item of every loop runs once, on the owner and the helpers, and a loop ends only
// when all its items have.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "engine/WorkerPool.h"
#include "tests/support/NoNewThreads.h"
#include "tests/support/OrdinaryUser.h"

namespace {

/** Runs `threads` items on `pool` (on at most `threads` threads) that each wait until all have begun (a guard ends
 *  a wait that would never end); answers how many saw all begin. */
int ItemsThatSawEachOther(CWorkerPool& pool, unsigned threads) {
  std::atomic<unsigned> begun{0};
  std::atomic<int> sawAll{0};
  pool.ParallelFor(
      threads,
      [&](size_t) {
        begun.fetch_add(1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (begun.load() < threads && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        if (begun.load() >= threads) sawAll.fetch_add(1);
      },
      threads);
  return sawAll.load();
}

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

TEST(WorkerPool, AJobRunsBesideItsStarterAndWhatNoThreadBeganRunsInWait) {
  // Two items that wait for the starter to go on can only end when the pool's threads run them.
  CWorkerPool pool(3);
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  std::atomic<int> sawStarter{0};
  CWorkerPool::Job job = pool.Start(2, [&](size_t) {
    std::unique_lock lock(mutex);
    if (changed.wait_for(lock, std::chrono::seconds(60), [&] { return started; })) sawStarter.fetch_add(1);
  });
  {
    std::lock_guard lock(mutex);
    started = true;
  }
  changed.notify_all();
  job.Wait();
  EXPECT_EQ(sawStarter.load(), 2);

  // A pool of one has no thread to spare: the items run in Wait, on the starter's thread.
  CWorkerPool alone(1);
  std::set<std::thread::id> seen;
  CWorkerPool::Job later = alone.Start(5, [&](size_t) {
    std::lock_guard lock(mutex);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_TRUE(seen.empty());
  later.Wait();
  EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(WorkerPool, WaitingForAJobHelpsLoopsButNeverTakesAnotherJob) {
  // The only pool thread runs a job whose loop needs a second thread: the starter, waiting, must help it.
  CWorkerPool pool(2);
  std::atomic<bool> claimed{false};
  std::atomic<int> inside{0};
  std::atomic<int> sawTheOther{0};
  CWorkerPool::Job job = pool.Start(1, [&](size_t) {
    claimed.store(true);
    pool.ParallelFor(2, [&](size_t) {
      inside.fetch_add(1);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (inside.load() < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      if (inside.load() >= 2) sawTheOther.fetch_add(1);
    });
  });
  while (!claimed.load()) std::this_thread::yield();
  job.Wait();
  EXPECT_EQ(sawTheOther.load(), 2);

  // A job's item may wait for its starter (a helper waiting for work): a thread waiting for another job, while
  // that job runs on the pool, never takes it.
  const std::thread::id starter = std::this_thread::get_id();
  std::atomic<bool> running{false};
  std::atomic<bool> waiting{false};
  std::atomic<bool> takenByWaiter{false};
  CWorkerPool::Job slow = pool.Start(1, [&](size_t) {
    running.store(true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!takenByWaiter.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  });
  while (!running.load()) std::this_thread::yield();
  CWorkerPool::Job helper = pool.Start(1, [&](size_t) {
    if (std::this_thread::get_id() == starter && waiting.load()) takenByWaiter.store(true);
  });
  waiting.store(true);
  slow.Wait();
  waiting.store(false);
  helper.Wait();
  EXPECT_FALSE(takenByWaiter.load());
}

TEST(WorkerPool, AnItemThatThrowsEndsItsLoopAndItsWaiterThrowsOnceEveryItemHasEnded) {
  for (const unsigned threads : {1u, 3u, 8u}) {
    CWorkerPool pool(threads);
    // The item that finds no memory ends the loop on whatever thread ran it; the items under way end first.
    std::atomic<int> running{0};
    std::atomic<int> endedAfterTheWaiter{0};
    std::atomic<bool> waiterReturned{false};
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.ParallelFor(1000,
                                  [&](size_t i) {
                                    running.fetch_add(1);
                                    ran.fetch_add(1);
                                    if (i == 10) throw std::bad_alloc();
                                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                                    if (waiterReturned.load()) endedAfterTheWaiter.fetch_add(1);
                                    running.fetch_sub(1);
                                  }),
                 std::bad_alloc)
        << threads;
    waiterReturned.store(true);
    EXPECT_EQ(running.load(), 1) << "only the item that threw is left counted";
    EXPECT_EQ(endedAfterTheWaiter.load(), 0);
    EXPECT_LT(ran.load(), 1000) << "the items after it are passed over";

    // So does a job's, for its Wait; the pool goes on serving loops.
    CWorkerPool::Job job = pool.Start(4, [](size_t i) {
      if (i == 2) throw std::bad_alloc();
    });
    EXPECT_THROW(job.Wait(), std::bad_alloc);
    std::atomic<int> after{0};
    pool.ParallelFor(100, [&](size_t) { after.fetch_add(1); });
    EXPECT_EQ(after.load(), 100);
    // A job let go of without Wait drops what it threw.
    {
      CWorkerPool::Job dropped = pool.Start(2, [](size_t) { throw std::bad_alloc(); });
    }
  }
}

TEST(WorkerPool, ALoopRunsOnNoMoreThreadsThanItAsksForAndThePoolMakesThoseItLacks) {
  CWorkerPool pool(1);
  EXPECT_EQ(ItemsThatSawEachOther(pool, 4), 4);
  EXPECT_EQ(pool.Size(), 4u);
  EXPECT_EQ(ItemsThatSawEachOther(pool, 8), 8);
  EXPECT_EQ(pool.Size(), 8u);
  // A loop of few items makes no thread it cannot use, and no loop goes beyond kMaxThreads.
  CWorkerPool few(1);
  few.ParallelFor(
      2, [](size_t) {}, 4);
  EXPECT_EQ(few.Size(), 2u);
  few.ParallelFor(
      1000, [](size_t) {}, CWorkerPool::kMaxThreads + 4);
  EXPECT_EQ(few.Size(), CWorkerPool::kMaxThreads);

  // With eight threads to hand, loops that ask for one, two or four never run on more at once.
  for (const unsigned threads : {1u, 2u, 4u}) {
    std::atomic<unsigned> running{0};
    std::atomic<unsigned> most{0};
    std::atomic<int> runs{0};
    pool.ParallelFor(
        200,
        [&](size_t) {
          const unsigned now = running.fetch_add(1) + 1;
          for (unsigned seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
          }
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          runs.fetch_add(1);
          running.fetch_sub(1);
        },
        threads);
    EXPECT_EQ(runs.load(), 200) << threads;
    EXPECT_LE(most.load(), threads);
  }
}

TEST(WorkerPool, TheSharedPoolServesLoopsOfSeveralThreadsAndLoopsInsideItsItems) {
  // An export's owner look-ups on its worker, the checks of marked files on the GUI thread, and a loop that an
  // item of another loop begins: each runs every item once, within its own bound, and none waits for ever.
  CWorkerPool& pool = CWorkerPool::Shared();
  EXPECT_EQ(&pool, &CWorkerPool::Shared());
  std::atomic<int> wrong{0};
  std::vector<std::thread> callers;
  for (const unsigned threads : {CWorkerPool::kMaxThreads, 4u, 2u}) {
    callers.emplace_back([&, threads] {
      for (int loop = 0; loop < 20; ++loop) {
        std::vector<std::atomic<int>> runs(64);
        std::atomic<unsigned> running{0};
        pool.ParallelFor(
            runs.size(),
            [&](size_t i) {
              const unsigned now = running.fetch_add(1) + 1;
              if (now > threads) wrong.fetch_add(1);
              std::vector<std::atomic<int>> inner(16);
              pool.ParallelFor(
                  inner.size(), [&](size_t j) { inner[j].fetch_add(1); }, 2);
              for (const std::atomic<int>& run : inner)
                if (run.load() != 1) wrong.fetch_add(1);
              running.fetch_sub(1);
              runs[i].fetch_add(1);
            },
            threads);
        for (const std::atomic<int>& run : runs)
          if (run.load() != 1) wrong.fetch_add(1);
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_LE(pool.Size(), CWorkerPool::kMaxThreads);
}

TEST(WorkerPool, APoolThatGetsNoThreadRunsItsLoopsAndJobsOnTheCaller) {
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  const CNoNewThreads noThreads;
  ASSERT_TRUE(noThreads.IsSet());
  CWorkerPool pool(8);
  EXPECT_EQ(pool.Size(), 1u);
  std::set<std::thread::id> seen;
  std::atomic<int> runs{0};
  pool.ParallelFor(100, [&](size_t) {
    seen.insert(std::this_thread::get_id());
    runs.fetch_add(1);
  });
  CWorkerPool::Job job = pool.Start(3, [&](size_t) { runs.fetch_add(1); });
  job.Wait();
  EXPECT_EQ(runs.load(), 103);
  EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(WorkerPool, ALoopThatGetsNoThreadRunsOnTheCallerAndALaterLoopMakesThem) {
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  CWorkerPool pool(1);
  {
    const CNoNewThreads noThreads;
    ASSERT_TRUE(noThreads.IsSet());
    std::set<std::thread::id> seen;
    std::mutex mutex;
    pool.ParallelFor(
        100,
        [&](size_t) {
          std::lock_guard lock(mutex);
          seen.insert(std::this_thread::get_id());
        },
        4);
    EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(pool.Size(), 1u);
  }
  // Threads to be had again: the next loop that asks for them gets them.
  EXPECT_EQ(ItemsThatSawEachOther(pool, 4), 4);
  EXPECT_EQ(pool.Size(), 4u);
}

}  // namespace
