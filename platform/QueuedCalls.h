// Work handed from any thread to the thread an object lives on.
#pragma once

#include <QObject>
#include <atomic>
#include <cstddef>
#include <functional>

/**
 * Runs work posted from any thread on the thread this object lives on, in that thread's event loop and in
 * the order it was posted. Whatever the poster did before Post happens before the work runs, and every
 * tool that checks threads sees that order too. Work still queued when the object is destroyed is dropped
 * unrun, so an object owned by a window keeps late work away from the window once it has gone.
 */
class CQueuedCalls : public QObject {
 public:
  /** Lives on the calling thread, or on the parent's thread when it has a parent. */
  explicit CQueuedCalls(QObject* parent = nullptr);

  /** Queues the work to run on this object's thread; safe to call from any thread. */
  void Post(std::function<void()> work);
  /** How many posted pieces of work wait to run; safe to call from any thread. */
  size_t Pending() const { return m_pending.load(); }

 protected:
  void customEvent(QEvent* event) override;

 private:
  std::atomic<size_t> m_pending{0};
};
