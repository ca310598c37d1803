// The worker-thread base's job loop and the GUI thread's event pump.
#include "engine/WinThreadEx.h"

#include <QCoreApplication>
#include <new>
#include <system_error>

CWinThreadEx::CWinThreadEx(CNotifyHub& hub) : m_hub(hub) {}

CWinThreadEx::~CWinThreadEx() { Stop(); }

bool CWinThreadEx::CreateThread() {
  std::lock_guard lock(m_mutex);
  if (m_thread.joinable()) return false;
  m_stop.Reset();
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // The owner learns it as it always has: the thread never reports idle.
    return false;
  }
  return true;
}

void CWinThreadEx::StartWork() {
  CreateThread();
  std::lock_guard lock(m_mutex);
  ++m_requested;
  m_idle.Reset();
  m_startWork.Set();
}

void CWinThreadEx::Stop() {
  m_stop.Set();
  std::thread thread;
  {
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable()) return;
    if (m_thread.get_id() == std::this_thread::get_id()) return;
    thread = std::move(m_thread);
  }
  thread.join();
  std::lock_guard lock(m_mutex);
  m_requested = m_taken;
}

bool CWinThreadEx::Cancel() {
  std::lock_guard lock(m_mutex);
  if (!m_cancellable.load()) return false;
  m_cancelledUpTo = m_requested;
  m_cancel.Cancel();
  return true;
}

void CWinThreadEx::SetCancellable(bool cancellable) {
  std::lock_guard lock(m_mutex);
  m_cancellable = cancellable;
}

void CWinThreadEx::Run() {
  OnThreadStart();
  for (;;) {
    SetIdleUnlessPending();
    if (CWinEvent::WaitAny({&m_stop, &m_startWork}) != 1) break;
    m_startWork.Reset();
    while (!m_stop.IsSet() && TakeJob()) {
      const int64_t result = RunOneJob();
      const bool cancelled = m_cancel.IsCancelled();
      m_busy = false;
      m_hub.Broadcast(HubMessage::JobDone(DoneMessageId(), cancelled, result));
    }
  }
  m_busy = false;
  OnThreadStop();
}

int64_t CWinThreadEx::RunOneJob() {
  try {
    return RunJob();
  } catch (const std::bad_alloc&) {
  }
  // Out of the handler: what the job held, the exception included, is freed before its end is recorded.
  try {
    return OnJobOutOfMemory();
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

bool CWinThreadEx::TakeJob() {
  std::lock_guard lock(m_mutex);
  if (m_taken == m_requested) return false;
  ++m_taken;
  m_idle.Reset();
  m_busy = true;
  m_cancellable = true;
  if (m_cancelledUpTo >= m_taken)
    m_cancel.Cancel();
  else
    m_cancel.Reset();
  return true;
}

void CWinThreadEx::SetIdleUnlessPending() {
  std::lock_guard lock(m_mutex);
  if (m_taken == m_requested) m_idle.Set();
}

bool PumpWaitingMessages() {
  if (QCoreApplication::instance() == nullptr || QCoreApplication::closingDown()) return false;
  QCoreApplication::processEvents();
  return true;
}
