// A small fixed pool of threads that run the items of loops in parallel.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/**
 * Threads that help the calling thread through the items of a loop. A caller calls ParallelFor; the
 * pool's threads and the caller take items in index order until none is left, and ParallelFor returns
 * once every item has ended. Several threads may run loops at once: the pool's threads help the loop
 * begun first that still has items, each caller works through its own. Between loops the threads sleep.
 */
class CWorkerPool {
 public:
  /** The most threads a loop uses, the owner's included, whatever the machine. */
  static constexpr unsigned kMaxThreads = 8;

  /** The thread count for this process: the processors it may use (its affinity mask and CPU quota), at
   *  least 1 and at most kMaxThreads. */
  static unsigned DefaultSize();

  /** A pool whose loops run on `threads` threads in all (the owner's included; at least 1). */
  explicit CWorkerPool(unsigned threads = DefaultSize());
  /** Ends the threads (after the loop in progress, if any). */
  ~CWorkerPool();
  CWorkerPool(const CWorkerPool&) = delete;
  CWorkerPool& operator=(const CWorkerPool&) = delete;

  /** Threads a loop runs on, the owner's included. */
  unsigned Size() const { return static_cast<unsigned>(m_threads.size()) + 1; }

  /** Runs `item(i)` for every i below `count`, in parallel, and returns when all have ended. Safe to call
   *  from several threads at once. */
  void ParallelFor(size_t count, const std::function<void(size_t)>& item);

  /** Runs `block(begin, end)` over [0, count) cut into blocks of `blockSize` items (the last may be shorter), in
   *  parallel as ParallelFor does, for items too small to be shared out one at a time. Block k begins at item
   *  k * blockSize, whichever thread runs it. */
  void ParallelForBlocks(size_t count, size_t blockSize, const std::function<void(size_t begin, size_t end)>& block);

 private:
  /** One caller's loop, alive until its items have ended and no helper is inside it. */
  struct Loop {
    const std::function<void(size_t)>* item = nullptr;
    size_t count = 0;
    std::atomic<size_t> next{0};
    std::atomic<size_t> finished{0};
    /** Helpers inside the loop (under the mutex). */
    size_t helping = 0;
  };

  void Work();
  /** The loop begun first that still has items to claim, or null (under the mutex). */
  Loop* OpenLoop() const;
  /** Claims and runs items of the loop until none is left. */
  void RunItems(Loop& loop);

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  /** The loops in progress, in the order they began. */
  std::vector<Loop*> m_loops;
  bool m_quit = false;
  std::vector<std::thread> m_threads;
};
