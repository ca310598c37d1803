// An event object as the worker threads use it: manual or automatic reset, waits with a time-out.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

inline constexpr uint32_t INFINITE = 0xFFFFFFFF;
inline constexpr int WAIT_TIMEOUT_INDEX = -1;

/**
 * A manual-reset event stays set until Reset; an automatic-reset event lets exactly one waiter
 * through per Set and is then clear again.
 */
class CWinEvent {
 public:
  explicit CWinEvent(bool manualReset = true, bool initiallySet = false);
  ~CWinEvent();
  CWinEvent(const CWinEvent&) = delete;
  CWinEvent& operator=(const CWinEvent&) = delete;

  void Set();
  void Reset();
  /** True when set now (does not consume an automatic-reset event). */
  bool IsSet() const;
  /** Waits until set or until `timeoutMs` passes; true when it was set. */
  bool Wait(uint32_t timeoutMs = INFINITE);
  /** Waits for the first of several events; answers its index, or WAIT_TIMEOUT_INDEX. */
  static int WaitAny(std::initializer_list<CWinEvent*> events, uint32_t timeoutMs = INFINITE);

 private:
  struct Waiter;
  bool TryConsumeLocked();

  const bool m_manualReset;
  bool m_set;
  mutable std::mutex m_mutex;
  std::vector<Waiter*> m_waiters;
};
