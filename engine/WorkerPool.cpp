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

void CWorkerPool::RunItems(std::unique_lock<std::mutex>& lock) {
  while (m_item != nullptr && m_next < m_count) {
    const size_t index = m_next++;
    const std::function<void(size_t)>& item = *m_item;
    ++m_running;
    lock.unlock();
    item(index);
    lock.lock();
    if (--m_running == 0 && m_next >= m_count) m_done.notify_all();
  }
}

void CWorkerPool::Work() {
  std::unique_lock lock(m_mutex);
  unsigned long seen = 0;
  for (;;) {
    m_wake.wait(lock, [&] { return m_quit || (m_loop != seen && m_item != nullptr); });
    if (m_quit) return;
    seen = m_loop;
    RunItems(lock);
  }
}

void CWorkerPool::ParallelFor(size_t count, const std::function<void(size_t)>& item) {
  if (count == 0) return;
  std::unique_lock lock(m_mutex);
  m_item = &item;
  m_count = count;
  m_next = 0;
  ++m_loop;
  if (count > 1) m_wake.notify_all();
  RunItems(lock);
  m_done.wait(lock, [&] { return m_running == 0; });
  m_item = nullptr;
}
