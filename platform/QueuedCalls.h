// Work handed from any thread to the thread an object lives on.
#pragma once

#include <QObject>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

/**
 * Runs work posted from any thread on the thread this object lives on, in that thread's event loop and in
 * the order it was posted. Whatever the poster did before Post happens before the work runs. Work still
 * queued when the object is destroyed is dropped unrun, so an object owned by a window keeps late work away
 * from the window once it has gone.
 *
 * Each wake-up of the receiving thread costs both threads system calls and a switch, which a stream of small
 * posts (a scan's progress) pays thousands of times a second. With a rest, work posted soon after a batch
 * ran waits for the rest to end and then runs with the rest of its batch: the thread wakes at most once per
 * rest while posts keep coming, and at once for the first post after a quiet rest or one posted promptly.
 */
class CQueuedCalls : public QObject {
 public:
  /** Lives on the calling thread, or on the parent's thread when it has a parent; `restMs` 0 wakes the thread
   *  for every post. */
  explicit CQueuedCalls(QObject* parent = nullptr, int restMs = 0);
  ~CQueuedCalls() override;

  /**
   * Queues the work to run on this object's thread; safe to call from any thread. `promptly` wakes the thread
   * even within a rest (for a poster that waits for the work).
   */
  void Post(std::function<void()> work, bool promptly = false);
  /**
   * Runs the work posted so far now, in order, instead of in a later turn of the event loop; called on this
   * object's thread, also from inside a piece of its work.
   */
  void RunPosted();
  /** How many posted pieces of work wait to run; safe to call from any thread. */
  size_t Pending() const { return m_pending.load(); }

 protected:
  void customEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  /** Wakes this object's thread for the queued work; with m_mutex held. */
  void WakeLocked();
  /**
   * Runs the work queued when it starts, one piece at a time in order (a piece that runs the thread's events
   * lets them take the next pieces in the same order). Answers how many ran; false in `alive` when a piece
   * destroyed this object.
   */
  size_t RunQueued(bool& alive);
  /** After a batch ran: later posts wait for the rest to end. */
  void Rest();

  std::atomic<size_t> m_pending{0};
  const int m_restMs;
  std::mutex m_mutex;
  std::deque<std::function<void()>> m_queue;
  /** A wake-up is on its way to this object's thread. */
  bool m_wakeQueued = false;
  /** Within a rest: posts do not wake the thread, the rest's end runs them. */
  bool m_resting = false;
  /** The rest's timer; only this object's thread touches it. */
  int m_timer = 0;
  /** Set by the destructor, for a batch that is running the piece that destroyed it. */
  bool* m_destroyed = nullptr;
};
