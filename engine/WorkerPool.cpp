// A small fixed pool of threads that run the items of loops in parallel.
#include "engine/WorkerPool.h"

#include <algorithm>

#include "platform/ProcessorCount.h"

unsigned CWorkerPool::DefaultSize() { return std::min(UsableProcessorCount(), kMaxThreads); }

CWorkerPool::CWorkerPool(unsigned threads) {
  for (unsigned i = 1; i < std::max(threads, 1u); ++i) m_threads.emplace_back([this] { Work(); });
}

CWorkerPool::~CWorkerPool() {
  {
    std::lock_guard lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void CWorkerPool::RunItems(Loop& loop) {
  // Items are claimed without the lock: only the one that ends the loop takes it, to wake the caller.
  for (size_t index = loop.next.fetch_add(1); index < loop.count; index = loop.next.fetch_add(1)) {
    (*loop.item)(index);
    if (loop.finished.fetch_add(1) + 1 == loop.count) {
      std::lock_guard lock(m_mutex);
      m_done.notify_all();
    }
  }
}

CWorkerPool::Loop* CWorkerPool::OpenLoop() const {
  for (Loop* loop : m_loops)
    if (loop->next.load() < loop->count) return loop;
  return nullptr;
}

void CWorkerPool::Work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    Loop* loop = nullptr;
    m_wake.wait(lock, [&] { return m_quit || (loop = OpenLoop()) != nullptr; });
    if (m_quit) return;
    ++loop->helping;
    lock.unlock();
    RunItems(*loop);
    lock.lock();
    if (--loop->helping == 0) m_done.notify_all();
  }
}

void CWorkerPool::ParallelFor(size_t count, const std::function<void(size_t)>& item) {
  if (count == 0) return;
  Loop loop;
  loop.item = &item;
  loop.count = count;
  {
    std::lock_guard lock(m_mutex);
    m_loops.push_back(&loop);
  }
  if (count > 1) m_wake.notify_all();
  RunItems(loop);
  std::unique_lock lock(m_mutex);
  // Every item has ended, and no helper still holds the loop.
  m_done.wait(lock, [&] { return loop.finished.load() == count && loop.helping == 0; });
  std::erase(m_loops, &loop);
}

void CWorkerPool::ParallelForBlocks(size_t count, size_t blockSize,
                                    const std::function<void(size_t begin, size_t end)>& block) {
  const size_t size = std::max<size_t>(blockSize, 1);
  ParallelFor((count + size - 1) / size, [&](size_t index) {
    const size_t begin = index * size;
    block(begin, std::min(begin + size, count));
  });
}
