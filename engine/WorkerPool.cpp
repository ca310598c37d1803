// A small fixed pool of threads that run the items of one loop in parallel.
#include "engine/WorkerPool.h"

#include <algorithm>

unsigned CWorkerPool::DefaultSize() { return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads); }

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

void CWorkerPool::RunItems(const std::function<void(size_t)>& item, size_t count) {
  // Items are claimed without the lock: only the one that ends the loop takes it, to wake the owner.
  for (size_t index = m_next.fetch_add(1); index < count; index = m_next.fetch_add(1)) {
    item(index);
    if (m_finished.fetch_add(1) + 1 == count) {
      std::lock_guard lock(m_mutex);
      m_done.notify_all();
    }
  }
}

void CWorkerPool::Work() {
  std::unique_lock lock(m_mutex);
  unsigned long seen = 0;
  for (;;) {
    m_wake.wait(lock, [&] { return m_quit || (m_loop != seen && m_item != nullptr); });
    if (m_quit) return;
    seen = m_loop;
    const std::function<void(size_t)>* item = m_item;
    const size_t count = m_count;
    ++m_helping;
    lock.unlock();
    RunItems(*item, count);
    lock.lock();
    if (--m_helping == 0) m_done.notify_all();
  }
}

void CWorkerPool::ParallelFor(size_t count, const std::function<void(size_t)>& item) {
  if (count == 0) return;
  {
    std::lock_guard lock(m_mutex);
    m_item = &item;
    m_count = count;
    m_next.store(0);
    m_finished.store(0);
    ++m_loop;
  }
  if (count > 1) m_wake.notify_all();
  RunItems(item, count);
  std::unique_lock lock(m_mutex);
  // Every item has ended, and no helper still holds the loop.
  m_done.wait(lock, [&] { return m_finished.load() == count && m_helping == 0; });
  m_item = nullptr;
}
