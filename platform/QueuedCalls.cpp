// Work handed from any thread to the thread an object lives on.
#include "platform/QueuedCalls.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// Qt's event queue orders the poster before the receiver with locks inside Qt itself, which a thread checker
// that instruments only this program's code cannot see. These two tell it of that order; in other builds
// they are nothing.
void HandOver(void* what) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(what);
#else
  (void)what;
#endif
}

void TakeOver(void* what) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(what);
#else
  (void)what;
#endif
}

QEvent::Type WorkEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

/** One piece of posted work, owned by the event queue until it runs or is dropped. */
class CWorkEvent : public QEvent {
 public:
  explicit CWorkEvent(std::function<void()> work) : QEvent(WorkEventType()), m_work(std::move(work)) {}
  ~CWorkEvent() override { TakeOver(this); }
  CWorkEvent(const CWorkEvent&) = delete;
  CWorkEvent& operator=(const CWorkEvent&) = delete;

  void Run() { m_work(); }

 private:
  std::function<void()> m_work;
};

}  // namespace

CQueuedCalls::CQueuedCalls(QObject* parent) : QObject(parent) {}

void CQueuedCalls::Post(std::function<void()> work) {
  auto* event = new CWorkEvent(std::move(work));
  ++m_pending;  // counted before it can run, so the count never goes below zero
  HandOver(event);
  QCoreApplication::postEvent(this, event);
}

void CQueuedCalls::customEvent(QEvent* event) {
  TakeOver(event);
  if (event->type() != WorkEventType()) return;
  --m_pending;
  static_cast<CWorkEvent*>(event)->Run();
}
