// A cooperative pause for a worker: the worker passes the gate at safe points and waits there while paused.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "engine/CancelToken.h"

/**
 * Pause and Resume come from the GUI thread; the worker calls WaitWhilePaused only where it holds
 * no lock that another thread may need, so a paused worker never blocks anyone else.
 */
class CPauseGate {
 public:
  /** Closes the gate: the worker stops at its next safe point. */
  void Pause();
  /** Opens the gate and releases a waiting worker. */
  void Resume();
  /** True while the gate is closed. */
  bool IsPaused() const;
  /** True while a worker waits at the closed gate. */
  bool IsHolding() const { return HoldingCount() > 0; }
  /** How many workers wait at the closed gate now. */
  int HoldingCount() const;
  /**
   * Returns at once when the gate is open; otherwise waits until it is opened or `cancel` is set.
   * Answers false when the operation was cancelled, true when it may go on.
   */
  bool WaitWhilePaused(const CCancelToken& cancel);

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_paused = false;
  /** m_paused, readable without the lock. */
  std::atomic<bool> m_closed{false};
  int m_waiting = 0;
};
