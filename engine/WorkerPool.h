// A small fixed pool of threads that run the items of loops in parallel.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/**
 * Threads that help the calling thread through the items of a loop. A caller calls ParallelFor; the
 * pool's threads and the caller take items in index order until none is left, and ParallelFor returns
 * once every item has ended. Several threads may run loops at once: the pool's threads help the loop
 * begun first that still has items, each caller works through its own. Work that should go on beside its
 * starter (a stage ahead of the one that needs it) is started as a job instead: its items wait for a free
 * pool thread, and whatever is left of them when the starter waits runs on the starter. Between loops the
 * threads sleep.
 *
 * An exception that an item lets out, on whichever thread, ends its loop: the items not yet begun are passed
 * over, and the loop's waiter (ParallelFor, Job::Wait) throws it once every item has ended. A pool the system
 * cannot give every thread it asks for (its limit on processes, no memory for a stack) works with those it could
 * make, down to the caller alone.
 *
 * The program's short loops outside a scan share one pool (Shared); each names the threads it may use.
 */
class CWorkerPool {
  struct Loop;

 public:
  /** Items begun by Start: they run on the pool's threads while the starter goes on. */
  class Job {
   public:
    Job() = default;
    Job(Job&& other) noexcept;
    Job& operator=(Job&& other) noexcept;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    /** Waits for the job as Wait does, but drops what an item threw: a job whose items may throw is waited for
     *  with Wait. */
    ~Job();
    /** Runs here the items no pool thread has begun, helps the pool's loops while the others end, and returns
     *  once every item of the job has ended; then throws what an item threw, if one did. Nothing happens for an
     *  empty or finished job. */
    void Wait();

   private:
    friend class CWorkerPool;
    /** Waits as Wait does; answers what an item threw instead of throwing it. */
    std::exception_ptr End() noexcept;
    CWorkerPool* m_pool = nullptr;
    std::unique_ptr<Loop> m_loop;
  };

  /** The most threads a loop uses, the owner's included, whatever the machine. */
  static constexpr unsigned kMaxThreads = 8;

  /** The thread count for this process: the processors it may use (its affinity mask and CPU quota), at
   *  least 1 and at most kMaxThreads. */
  static unsigned DefaultSize();

  /**
   * The pool of the program's short loops outside a scan (the looks at marked files and at the files of the
   * results, the owner look-ups, the text filter), from any thread: made on first use without threads of its own,
   * it makes them as loops ask for them, and keeps them.
   */
  static CWorkerPool& Shared();

  /** A pool whose loops run on `threads` threads in all (the owner's included; at least 1), or on fewer when the
   *  system cannot make them all. */
  explicit CWorkerPool(unsigned threads = DefaultSize());
  /** Ends the threads (after the loop in progress, if any). */
  ~CWorkerPool();
  CWorkerPool(const CWorkerPool&) = delete;
  CWorkerPool& operator=(const CWorkerPool&) = delete;

  /** Threads a loop runs on, the owner's included. */
  unsigned Size() const { return m_threadCount.load() + 1; }

  /**
   * Runs `item(i)` for every i below `count`, in parallel, and returns when all have ended; throws what an item
   * threw, once all have ended. Safe to call from several threads at once, an item of another loop of the pool
   * among them. `threads` bounds the threads that take part, the caller's included (0: every thread of the pool);
   * a pool with fewer threads than that and than the loop has items first makes the missing ones, as far as the
   * system gives them, up to kMaxThreads in all.
   */
  void ParallelFor(size_t count, const std::function<void(size_t)>& item, unsigned threads = 0);

  /** Runs `block(begin, end)` over [0, count) cut into blocks of `blockSize` items (the last may be shorter), in
   *  parallel as ParallelFor does on at most `threads` threads, for items too small to be shared out one at a
   *  time. Block k begins at item k * blockSize, whichever thread runs it. */
  void ParallelForBlocks(size_t count, size_t blockSize, const std::function<void(size_t begin, size_t end)>& block,
                         unsigned threads = 0);

  /** Starts `item(i)` for every i below `count` on the pool's threads as they come free and returns at once. An
   *  item may run until the starter tells it to end (a helper that waits for work): items are never run by a
   *  thread that waits for other work, only by the pool's threads and the job's own Wait. */
  Job Start(size_t count, std::function<void(size_t)> item);

 private:
  /** One caller's loop, alive until its items have ended and no helper is inside it. */
  struct Loop {
    const std::function<void(size_t)>* item = nullptr;
    /** A job's item, kept by the loop. */
    std::function<void(size_t)> ownItem;
    /** True for a job: its items are left to the pool's threads and its starter. */
    bool job = false;
    size_t count = 0;
    /** The most pool threads that may help the loop beside its caller. */
    size_t maxHelpers = SIZE_MAX;
    std::atomic<size_t> next{0};
    std::atomic<size_t> finished{0};
    /** Helpers inside the loop (under the mutex). */
    size_t helping = 0;
    /** Set by the first item that threw, whose exception `error` then holds; the items after it are passed over. */
    std::atomic<bool> failed{false};
    std::exception_ptr error;
  };

  void Work();
  /** Makes threads until the pool has `threads` in all, the owner's included, or the system gives no more. */
  void AddThreads(unsigned threads);
  /** The loop begun first that still has items to claim and room for a helper, jobs left out unless `jobs`, or
   *  null (under the mutex). */
  Loop* OpenLoop(bool jobs) const;
  /** Adds a loop and wakes threads to help it. */
  void Begin(Loop& loop);
  /** Waits until every item of `loop` has ended and no thread is inside it, helping the pool's other loops (not
   *  jobs) meanwhile when `helpOthers`, then removes it. */
  void Finish(Loop& loop, bool helpOthers);
  /** Runs what is left of `loop` on this thread as one more helper (under the mutex, which it releases while
   *  it runs items). */
  void Help(Loop& loop, std::unique_lock<std::mutex>& lock);
  /** Claims and runs items of the loop until none is left; an item's exception is kept in the loop. */
  void RunItems(Loop& loop) noexcept;

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  /** The loops in progress, in the order they began. */
  std::vector<Loop*> m_loops;
  /** Threads waiting in Finish to help other loops, woken when one begins. */
  size_t m_waiters = 0;
  bool m_quit = false;
  std::mutex m_threadsMutex;  // guards the threads' list as threads are added
  std::vector<std::thread> m_threads;
  std::atomic<unsigned> m_threadCount{0};
};
