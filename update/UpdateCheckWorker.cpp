// Runs one update request on a thread of its own and hands the outcome to a callback.
#include "update/UpdateCheckWorker.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "update/HttpClient.h"

struct CUpdateCheckWorker::Shared {
  CHttpClient http;
  std::mutex mutex;
  std::condition_variable doneChanged;
  bool done = false;
  Notify notify;
};

CUpdateCheckWorker::~CUpdateCheckWorker() { Stop(kStopWaitMs); }

bool CUpdateCheckWorker::Start(const UpdateCheckRequest& request, Notify notify) {
  if (IsRunning()) return false;
  auto shared = std::make_shared<Shared>();
  shared->notify = std::move(notify);
  std::thread thread;
  try {
    thread = std::thread([shared, request] {
      UpdateCheckResult result;
      result.code = shared->http.Get(request.host, request.port, request.path, result.reply, request.timeoutSeconds,
                                     request.proxyAddress, request.proxyPort);
      if (result.code == 0) {
        result.statusCode = shared->http.m_nStatusCode;
        result.reason = shared->http.m_strReason;
      }
      std::lock_guard lock(shared->mutex);
      shared->done = true;
      if (shared->notify) shared->notify(result);
      shared->doneChanged.notify_all();
    });
  } catch (const std::system_error&) {
    // No room for another thread: its limit on processes, or no memory for its stack.
    return false;
  }
  m_shared = std::move(shared);
  m_thread = std::move(thread);
  return true;
}

void CUpdateCheckWorker::Finish() {
  if (m_thread.joinable()) m_thread.join();
  m_shared.reset();
}

bool CUpdateCheckWorker::Stop(int waitMs) {
  if (!m_thread.joinable()) return true;
  std::unique_lock lock(m_shared->mutex);
  m_shared->notify = nullptr;
  m_shared->http.Abort();
  const bool ended = m_shared->doneChanged.wait_for(lock, std::chrono::milliseconds(waitMs),
                                                    [this] { return m_shared->done; });
  lock.unlock();
  if (ended)
    m_thread.join();
  else
    m_thread.detach();
  m_shared.reset();
  return ended;
}
