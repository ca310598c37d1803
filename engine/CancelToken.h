// A request to stop one operation, shared by everything that operation runs.
#pragma once

#include <atomic>

/**
 * One operation's stop request: whoever wants the operation to end sets it, from any thread; every part of
 * the operation looks at it between its steps, as often as it likes (a look is one relaxed load). Nothing
 * waits on the token: a part that blocks (the pause gate) looks at it while it waits.
 */
class CCancelToken {
 public:
  CCancelToken() = default;
  CCancelToken(const CCancelToken&) = delete;
  CCancelToken& operator=(const CCancelToken&) = delete;

  /** Asks the operation to stop at its next look. */
  void Cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
  /** Clears the request before the next operation starts. */
  void Reset() { m_cancelled.store(false, std::memory_order_relaxed); }
  /** True once a stop has been asked for (and not reset since). */
  bool IsCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> m_cancelled{false};
};
