// A small fixed pool of threads that run the items of loops in parallel.
#include "engine/WorkerPool.h"

#include <algorithm>
#include <system_error>

#include "platform/ProcessorCount.h"

unsigned CWorkerPool::DefaultSize() { return std::min(UsableProcessorCount(), kMaxThreads); }

CWorkerPool& CWorkerPool::Shared() {
  // Built with 1 thread in all, so no worker is made here. Workers come later, from ParallelFor
  // calls that pass a nonzero thread count, and stay.
  static CWorkerPool pool(1);
  return pool;
}

CWorkerPool::CWorkerPool(unsigned threads) { AddThreads(threads); }

void CWorkerPool::AddThreads(unsigned threads) {
  std::lock_guard lock(m_threadsMutex);
  // `threads` counts the caller, so the pool needs threads - 1 workers. For example, asking for 4
  // with 1 worker already makes 2 more. Nothing is ever removed.
  if (threads <= m_threads.size() + 1) return;
  m_threads.reserve(threads - 1);
  try {
    while (m_threads.size() + 1 < threads) {
      m_threads.emplace_back([this] { Work(); });
      // Size reads this without a lock, so it is updated after each thread that was made.
      m_threadCount.store(static_cast<unsigned>(m_threads.size()));
    }
  } catch (const std::system_error&) {
    // No room for another thread (the limit on processes, or memory for its stack): the loops run on those made.
  }
}

CWorkerPool::~CWorkerPool() {
  {
    std::lock_guard lock(m_mutex);
    // Set under the mutex, so a worker between its predicate check and its wait cannot miss the
    // notify.
    m_quit = true;
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void CWorkerPool::RunItems(Loop& loop) noexcept {
  // Items are claimed without the lock: only the one that ends the loop takes it, to wake the caller.
  for (size_t index = loop.next.fetch_add(1); index < loop.count; index = loop.next.fetch_add(1)) {
    // After a failure, the remaining indexes are still claimed and counted as finished, so
    // finished still reaches count.
    if (!loop.failed.load(std::memory_order_relaxed)) {
      try {
        (*loop.item)(index);
      } catch (...) {
        // Kept for the waiter, which learns of it once every item has ended (the count below orders it).
        if (!loop.failed.exchange(true)) loop.error = std::current_exception();
      }
    }
    // Exactly one thread sees finished reach count. It notifies under the mutex so that a waiter
    // in Finish cannot check its predicate in between.
    if (loop.finished.fetch_add(1) + 1 == loop.count) {
      std::lock_guard lock(m_mutex);
      m_done.notify_all();
    }
  }
}

CWorkerPool::Loop* CWorkerPool::OpenLoop(bool jobs) const {
  for (Loop* loop : m_loops)
    if ((jobs || !loop->job) && loop->next.load() < loop->count && loop->helping < loop->maxHelpers) return loop;
  return nullptr;
}

void CWorkerPool::Help(Loop& loop, std::unique_lock<std::mutex>& lock) {
  // Counted under the mutex before unlocking, so Finish does not remove the loop while this thread
  // still reads it.
  ++loop.helping;
  lock.unlock();
  RunItems(loop);
  lock.lock();
  if (--loop.helping == 0) m_done.notify_all();
}

void CWorkerPool::Work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    Loop* loop = nullptr;
    // The predicate assigns loop as it checks, so the loop found is the loop helped.
    m_wake.wait(lock, [&] { return m_quit || (loop = OpenLoop(true)) != nullptr; });
    if (m_quit) return;
    Help(*loop, lock);
  }
}

void CWorkerPool::Begin(Loop& loop) {
  bool waiters = false;
  {
    std::lock_guard lock(m_mutex);
    m_loops.push_back(&loop);
    waiters = m_waiters != 0;
  }
  // A loop limited to 1 thread is registered only so Finish can remove it, and no one is woken.
  if (loop.maxHelpers == 0) return;
  // A single-item loop that is not a job is left to its caller, which claims the item at once.
  if (loop.count > 1 || loop.job) m_wake.notify_all();
  // Callers waiting in Finish to help others sleep on m_done, so a new non-job loop must wake
  // them.
  if (waiters && !loop.job) m_done.notify_all();
}

void CWorkerPool::Finish(Loop& loop, bool helpOthers) {
  std::unique_lock lock(m_mutex);
  for (;;) {
    // finished reaching count is not enough, because a helper may still be inside RunItems reading
    // the loop after the last item.
    if (loop.finished.load() == loop.count && loop.helping == 0) break;
    Loop* other = helpOthers ? OpenLoop(false) : nullptr;
    if (other != nullptr) {
      Help(*other, lock);
      continue;
    }
    if (helpOthers) ++m_waiters;
    m_done.wait(lock, [&] {
      return (loop.finished.load() == loop.count && loop.helping == 0) || (helpOthers && OpenLoop(false) != nullptr);
    });
    if (helpOthers) --m_waiters;
  }
  std::erase(m_loops, &loop);
}

void CWorkerPool::ParallelFor(size_t count, const std::function<void(size_t)>& item, unsigned threads) {
  if (count == 0) return;
  // Bounded by count and kMaxThreads, so threads 16 with count 3 asks for 3 in all.
  if (threads != 0) AddThreads(static_cast<unsigned>(std::min<size_t>({threads, count, kMaxThreads})));
  Loop loop;
  loop.item = &item;
  loop.count = count;
  // With threads 0, maxHelpers stays SIZE_MAX and any number of pool threads may help.
  if (threads != 0) loop.maxHelpers = threads - 1;
  Begin(loop);
  RunItems(loop);
  // Every item has ended, and no helper still holds the loop.
  Finish(loop, false);
  // Rethrown only after Finish, when no thread touches the stack-held loop any more.
  if (loop.error) std::rethrow_exception(loop.error);
}

CWorkerPool::Job CWorkerPool::Start(size_t count, std::function<void(size_t)> item) {
  Job job;
  if (count == 0) return job;
  job.m_pool = this;
  job.m_loop = std::make_unique<Loop>();
  Loop& loop = *job.m_loop;
  loop.ownItem = std::move(item);
  // The loop points at its own copy, so the caller's function may go away. The loop sits on the
  // heap, so moving the Job does not move it.
  loop.item = &loop.ownItem;
  loop.count = count;
  loop.job = true;
  Begin(loop);
  return job;
}

CWorkerPool::Job::Job(Job&& other) noexcept : m_pool(other.m_pool), m_loop(std::move(other.m_loop)) {}

CWorkerPool::Job& CWorkerPool::Job::operator=(Job&& other) noexcept {
  if (this != &other) {
    // Waits for the job this one held before taking the other's.
    End();
    m_pool = other.m_pool;
    m_loop = std::move(other.m_loop);
  }
  return *this;
}

CWorkerPool::Job::~Job() { End(); }

void CWorkerPool::Job::Wait() {
  if (const std::exception_ptr error = End()) std::rethrow_exception(error);
}

std::exception_ptr CWorkerPool::Job::End() noexcept {
  if (!m_loop) return nullptr;
  // Runs the unclaimed items here, then helps other non-job loops until the last helper has left.
  m_pool->RunItems(*m_loop);
  m_pool->Finish(*m_loop, true);
  std::exception_ptr error = std::move(m_loop->error);
  m_loop.reset();
  return error;
}

void CWorkerPool::ParallelForBlocks(size_t count, size_t blockSize,
                                    const std::function<void(size_t begin, size_t end)>& block, unsigned threads) {
  const size_t size = std::max<size_t>(blockSize, 1);
  // Ceiling division. Count 1000 with blockSize 512 gives 2 items, [0, 512) and [512, 1000). A
  // blockSize of 0 acts as 1.
  ParallelFor((count + size - 1) / size,
              [&](size_t index) {
                const size_t begin = index * size;
                block(begin, std::min(begin + size, count));
              },
              threads);
}
