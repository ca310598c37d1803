/*
 * An event with manual or automatic reset, built from mutexes and condition variables. Each
 * waiting call puts a Waiter on its own stack, registers it with every event it waits for, and
 * then loops: it clears the Waiter's flag, tries each event under that event's lock, and otherwise
 * sleeps until Set marks it signalled or the deadline passes. Set marks the event and wakes every
 * registered Waiter. With automatic reset only the first to consume the event gets through, and
 * the others go back to sleep. The Waiter is removed from every event before the call returns.
 */
#include "platform/WinEvent.h"

#include <algorithm>
#include <chrono>

// A waiter registers with every event it waits for; Set wakes every registered waiter, which then
// looks at its events again under their own locks.
struct CWinEvent::Waiter {
  std::mutex mutex;
  std::condition_variable wake;
  bool signalled = false;
};

CWinEvent::CWinEvent(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

CWinEvent::~CWinEvent() = default;

void CWinEvent::Set() {
  std::vector<Waiter*> waiters;
  {
    std::lock_guard lock(m_mutex);
    m_set = true;
    waiters = m_waiters;
    for (Waiter* waiter : waiters) {
      std::lock_guard waiterLock(waiter->mutex);
      waiter->signalled = true;
      waiter->wake.notify_all();
    }
  }
}

void CWinEvent::Reset() {
  std::lock_guard lock(m_mutex);
  m_set = false;
}

bool CWinEvent::IsSet() const {
  std::lock_guard lock(m_mutex);
  return m_set;
}

bool CWinEvent::TryConsumeLocked() {
  if (!m_set) return false;
  if (!m_manualReset) m_set = false;
  return true;
}

bool CWinEvent::Wait(uint32_t timeoutMs) { return WaitAny({this}, timeoutMs) == 0; }

int CWinEvent::WaitAny(std::initializer_list<CWinEvent*> events, uint32_t timeoutMs) {
  // The deadline is fixed once, so a wake that finds nothing to consume does not extend the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  Waiter waiter;
  for (CWinEvent* event : events) {
    std::lock_guard lock(event->m_mutex);
    event->m_waiters.push_back(&waiter);
  }
  int found = WAIT_TIMEOUT_INDEX;
  for (;;) {
    {
      std::unique_lock waiterLock(waiter.mutex);
      // The flag is cleared before the events are checked, so a Set that arrives between the check
      // and the sleep still ends the sleep.
      waiter.signalled = false;
    }
    int index = 0;
    // When several events are set, the lowest index wins and only that one is consumed.
    for (CWinEvent* event : events) {
      std::lock_guard lock(event->m_mutex);
      if (event->TryConsumeLocked()) {
        found = index;
        break;
      }
      ++index;
    }
    if (found != WAIT_TIMEOUT_INDEX) break;
    std::unique_lock waiterLock(waiter.mutex);
    if (timeoutMs == INFINITE) {
      waiter.wake.wait(waiterLock, [&] { return waiter.signalled; });
    } else if (!waiter.wake.wait_until(waiterLock, deadline, [&] { return waiter.signalled; })) {
      break;
    }
  }
  // The Waiter lives on this stack, and Set follows the pointers in m_waiters, so every
  // registration must go before returning.
  for (CWinEvent* event : events) {
    std::lock_guard lock(event->m_mutex);
    event->m_waiters.erase(std::remove(event->m_waiters.begin(), event->m_waiters.end(), &waiter),
                           event->m_waiters.end());
  }
  return found;
}
