// The worker-thread base's job loop and the GUI thread's event pump.
#include "engine/WinThreadEx.h"

#include <QCoreApplication>
#include <new>
#include <system_error>

CWinThreadEx::CWinThreadEx(CNotifyHub& hub) : m_hub(hub) {}

CWinThreadEx::~CWinThreadEx() { Stop(); }

bool CWinThreadEx::CreateThread() { return CreateThread(nullptr); }

bool CWinThreadEx::CreateThread(std::shared_ptr<CWinThreadEx> owner) {
  std::lock_guard lock(m_mutex);
  if (m_thread.joinable()) return false;
  m_stop.Reset();
  m_ended.Reset();
  m_threadError = 0;
  m_threadOwns = owner != nullptr;
  try {
    // The share of this object is let go of once the thread has ended; with the last share it ends this object,
    // which then has nothing left to join.
    m_thread = std::thread([this, owner = std::move(owner)] {
      Run();
      m_ended.Set();
    });
  } catch (const std::system_error& error) {
    // No room for another thread: its limit on processes, or no memory for its stack. The owner learns it as it
    // always has, as the thread never reports idle, and GetThreadError says why.
    m_threadError = error.code().value();
    return false;
  }
  return true;
}

int CWinThreadEx::GetThreadError() const {
  std::lock_guard lock(m_mutex);
  return m_threadError;
}

bool CWinThreadEx::IsRunning() const {
  std::lock_guard lock(m_mutex);
  return m_thread.joinable();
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

bool CWinThreadEx::StopWithin(uint32_t waitMs) {
  m_stop.Set();
  {
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable()) return true;
    if (!m_threadOwns) waitMs = INFINITE;
  }
  if (m_ended.Wait(waitMs)) {
    Stop();
    return true;
  }
  // The job still runs: the thread ends on its own, holding this object until then.
  std::lock_guard lock(m_mutex);
  m_thread.detach();
  return false;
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
      OnJobDone(cancelled, result);
    }
  }
  m_busy = false;
  OnThreadStop();
}

void CWinThreadEx::OnJobDone(bool cancelled, int64_t result) {
  m_hub.Broadcast(HubMessage::JobDone(DoneMessageId(), cancelled, result));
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
