// What every stage of one scan shares.
#include "engine/ScanContext.h"

#include <new>

#include "engine/NotifyHub.h"
#include "engine/ScanErrorLog.h"
#include "engine/WorkerPool.h"
#include "platform/SystemError.h"

CScanContext::CScanContext(CNotifyHub& hub, CScanErrorLog& events, CFileTypeStats& stats)
    : m_hub(hub), m_events(events), m_stats(stats) {}

CScanContext::~CScanContext() = default;

CWorkerPool& CScanContext::Pool() {
  // A setting of 0 picks CWorkerPool::DefaultSize().
  const unsigned threads = settings.content.threads != 0 ? settings.content.threads : CWorkerPool::DefaultSize();
  if (!m_pool || m_poolThreads != threads) {
    // The old pool is destroyed before the new one is built.
    m_pool.reset();
    m_pool = std::make_unique<CWorkerPool>(threads);
    // The count asked for is kept, not the count the pool made, so a pool with fewer threads is
    // not rebuilt on every call.
    m_poolThreads = threads;
  }
  return *m_pool;
}

void CScanContext::ReleasePool() { m_pool.reset(); }

void CScanContext::Send(const HubMessage& message) const { m_hub.Broadcast(message); }

void CScanContext::SendToFirst(const HubMessage& message) const { m_hub.SendToFirst(message); }

void CScanContext::DeliverQueued() const { m_hub.DeliverQueued(); }

void CScanContext::AddEvent(const ScanEvent& event) const {
  // A negative error code wraps around in the uint32_t cast.
  m_events.Add(event.text, event.severity, static_cast<uint32_t>(event.errorCode), event.hasCode);
}

bool CScanContext::MarkFailed() noexcept {
  // exchange returns the old flag, so only the first of any number of racing callers answers true;
  // every caller still sets the cancel token.
  const bool first = !m_failed.exchange(true);
  m_cancel.Cancel();
  return first;
}

void CScanContext::Fail(std::string text, int errorCode) noexcept {
  // Failed and cancelled before the event is added, which may find no memory left.
  if (!MarkFailed()) return;
  // A later failure has already returned, so the log holds only the first failure's reason.
  try {
    AddEvent({std::move(text), kScanEventError, errorCode, true});
  } catch (const std::bad_alloc&) {
    // kOutOfMemoryText now stands in, and LogUnloggedReason tries again when the scan ends.
    m_reasonUnlogged.store(true);
  }
}

void CScanContext::FailOutOfMemory() noexcept {
  if (!MarkFailed()) return;
  // The fixed reason stands in from the start: making its event may find no memory either.
  m_reasonUnlogged.store(true);
  // Tries at once; without room the flag is set again and the reason keeps standing in.
  LogUnloggedReason();
}

void CScanContext::LogUnloggedReason() noexcept {
  // Clearing the flag first lets only one caller try; a failed try sets it back so that a later
  // call can retry.
  if (!m_reasonUnlogged.exchange(false)) return;
  try {
    AddEvent({kOutOfMemoryText, kScanEventError, ERROR_NOT_ENOUGH_MEMORY, true});
  } catch (const std::bad_alloc&) {
    m_reasonUnlogged.store(true);
  }
}

void CScanContext::Reset() {
  // The pool and the pause gate are left as they are.
  m_cancel.Reset();
  m_failed.store(false);
  m_reasonUnlogged.store(false);
}
