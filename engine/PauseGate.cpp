// The cooperative pause gate of the scan thread.
#include "engine/PauseGate.h"

#include <chrono>

namespace {
// A cancel token is set without notifying the gate, so a held worker looks at it this often.
constexpr std::chrono::milliseconds kCancelPollInterval{20};
}  // namespace

void CPauseGate::Pause() {
  std::lock_guard lock(m_mutex);
  m_paused = true;
  m_closed.store(true);
}

void CPauseGate::Resume() {
  {
    std::lock_guard lock(m_mutex);
    m_paused = false;
    m_closed.store(false);
  }
  m_changed.notify_all();
}

bool CPauseGate::IsPaused() const {
  std::lock_guard lock(m_mutex);
  return m_paused;
}

int CPauseGate::HoldingCount() const {
  std::lock_guard lock(m_mutex);
  return m_waiting;
}

bool CPauseGate::WaitWhilePaused(const CCancelToken& cancel) {
  // The open gate costs no lock: every file of a scan passes it, on several threads at once.
  if (!m_closed.load(std::memory_order_relaxed)) return !cancel.IsCancelled();
  std::unique_lock lock(m_mutex);
  ++m_waiting;
  while (m_paused && !cancel.IsCancelled()) m_changed.wait_for(lock, kCancelPollInterval);
  --m_waiting;
  return !cancel.IsCancelled();
}
