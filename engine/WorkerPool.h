// A small fixed pool of threads that run the items of one loop in parallel.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/**
 * Threads that help the owning thread through the items of a loop. The owner calls ParallelFor; the
 * pool's threads and the owner take items in index order until none is left, and ParallelFor returns
 * once every item has ended. One loop runs at a time (the owner's); between loops the threads sleep.
 */
class CWorkerPool {
 public:
  /** The most threads a loop uses, the owner's included, whatever the machine. */
  static constexpr unsigned kMaxThreads = 8;

  /** The thread count for this machine: its processor count, at least 1 and at most kMaxThreads. */
  static unsigned DefaultSize();

  /** A pool whose loops run on `threads` threads in all (the owner's included; at least 1). */
  explicit CWorkerPool(unsigned threads = DefaultSize());
  /** Ends the threads (after the loop in progress, if any). */
  ~CWorkerPool();
  CWorkerPool(const CWorkerPool&) = delete;
  CWorkerPool& operator=(const CWorkerPool&) = delete;

  /** Threads a loop runs on, the owner's included. */
  unsigned Size() const { return static_cast<unsigned>(m_threads.size()) + 1; }

  /** Runs `item(i)` for every i below `count`, in parallel, and returns when all have ended. */
  void ParallelFor(size_t count, const std::function<void(size_t)>& item);

 private:
  void Work();
  /** Claims and runs items of the loop until none is left. */
  void RunItems(const std::function<void(size_t)>& item, size_t count);

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  const std::function<void(size_t)>* m_item = nullptr;
  size_t m_count = 0;
  std::atomic<size_t> m_next{0};
  std::atomic<size_t> m_finished{0};
  /** Helpers inside the current loop. */
  size_t m_helping = 0;
  unsigned long m_loop = 0;
  bool m_quit = false;
  std::vector<std::thread> m_threads;
};
