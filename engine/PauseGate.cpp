// The cooperative pause gate of the scan thread.
#include "engine/PauseGate.h"

#include <chrono>

namespace {
// A cancel flag is set without notifying the gate, so a held worker looks at it this often.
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

bool CPauseGate::IsHolding() const {
  std::lock_guard lock(m_mutex);
  return m_waiting > 0;
}

bool CPauseGate::WaitWhilePaused(const std::atomic<bool>& cancel) {
  // The open gate costs no lock: every file of a scan passes it, on several threads at once.
  if (!m_closed.load(std::memory_order_relaxed)) return !cancel.load(std::memory_order_relaxed);
  std::unique_lock lock(m_mutex);
  ++m_waiting;
  while (m_paused && !cancel.load()) m_changed.wait_for(lock, kCancelPollInterval);
  --m_waiting;
  return !cancel.load();
}
