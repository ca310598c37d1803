// Work handed from any thread to the thread an object lives on.
#include "platform/QueuedCalls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <utility>

namespace {

QEvent::Type WakeEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace

CQueuedCalls::CQueuedCalls(QObject* parent, int restMs) : QObject(parent), m_restMs(restMs) {}

CQueuedCalls::~CQueuedCalls() {
  if (m_destroyed != nullptr) *m_destroyed = true;
}

void CQueuedCalls::Post(std::function<void()> work, bool promptly) {
  const std::lock_guard lock(m_mutex);
  m_queue.push_back(std::move(work));
  ++m_pending;  // counted before it can run, so the count never goes below zero
  if (!m_wakeQueued && (!m_resting || promptly)) WakeLocked();
}

void CQueuedCalls::RunPosted() {
  bool alive = true;
  RunQueued(alive);
}

void CQueuedCalls::WakeLocked() {
  m_wakeQueued = true;
  QCoreApplication::postEvent(this, new QEvent(WakeEventType()));
}

size_t CQueuedCalls::RunQueued(bool& alive) {
  bool destroyed = false;
  bool* const outer = std::exchange(m_destroyed, &destroyed);
  size_t ran = 0;
  size_t left = 0;
  {
    const std::lock_guard lock(m_mutex);
    left = m_queue.size();
  }
  for (; left > 0; --left) {
    std::function<void()> work;
    {
      const std::lock_guard lock(m_mutex);
      if (m_queue.empty()) break;
      work = std::move(m_queue.front());
      m_queue.pop_front();
    }
    --m_pending;
    ++ran;
    work();
    if (destroyed) {
      if (outer != nullptr) *outer = true;
      alive = false;
      return ran;
    }
  }
  m_destroyed = outer;
  alive = true;
  return ran;
}

void CQueuedCalls::Rest() {
  {
    const std::lock_guard lock(m_mutex);
    m_resting = true;
  }
  if (m_timer == 0) m_timer = startTimer(m_restMs);
}

void CQueuedCalls::customEvent(QEvent* event) {
  {
    // The wake event was made by the posting thread with the lock held: the event is read under the lock too, so
    // that the program's own lock, not only the lock of Qt's queue, orders the read after the event was made.
    const std::lock_guard lock(m_mutex);
    if (event->type() != WakeEventType()) return;
    m_wakeQueued = false;
  }
  bool alive = true;
  if (RunQueued(alive) > 0 && alive && m_restMs > 0) Rest();
}

void CQueuedCalls::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_timer) {
    QObject::timerEvent(event);
    return;
  }
  bool alive = true;
  if (RunQueued(alive) > 0) {
    // Posts kept coming: the next rest starts now.
    return;
  }
  if (!alive) return;
  killTimer(m_timer);
  m_timer = 0;
  const std::lock_guard lock(m_mutex);
  m_resting = false;
  // Posted between the look above and the end of the rest: woken as a post after a quiet rest is.
  if (!m_queue.empty() && !m_wakeQueued) WakeLocked();
}
