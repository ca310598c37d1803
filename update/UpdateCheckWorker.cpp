// Runs one update request on a worker of its own and hands the outcome to a callback.
#include "update/UpdateCheckWorker.h"

#include <mutex>

#include "engine/WinThreadEx.h"
#include "update/HttpClient.h"

/** The worker of one request: fetches the version file once and hands the outcome to the callback, if still held. */
class CUpdateCheckWorker::CRequest final : public CWinThreadEx {
 public:
  CRequest(const UpdateCheckRequest& request, Notify notify) : m_request(request), m_notify(std::move(notify)) {}
  ~CRequest() override { Stop(); }

  /** Aborts the request and drops the callback: nothing is handed on from then on. */
  void Abort() {
    std::lock_guard lock(m_mutex);
    m_notify = nullptr;
    m_http.Abort();
  }

 protected:
  int64_t RunJob() override {
    m_result.code = m_http.Get(m_request.host, m_request.port, m_request.path, m_result.reply, m_request.timeoutSeconds,
                               m_request.proxyAddress, m_request.proxyPort);
    if (m_result.code == 0) {
      m_result.statusCode = m_http.m_nStatusCode;
      m_result.reason = m_http.m_strReason;
    }
    return m_result.code;
  }
  int64_t OnJobOutOfMemory() override {
    // The reply could not be held: the check failed.
    m_result = UpdateCheckResult();
    m_result.code = SOCK_ERR_TRANSFER;
    return m_result.code;
  }
  void OnJobDone(bool, int64_t) override {
    std::lock_guard lock(m_mutex);
    if (m_notify) m_notify(m_result);
  }

 private:
  const UpdateCheckRequest m_request;
  CHttpClient m_http;
  UpdateCheckResult m_result;
  std::mutex m_mutex;  // guards the callback
  Notify m_notify;
};

CUpdateCheckWorker::~CUpdateCheckWorker() { Stop(kStopWaitMs); }

bool CUpdateCheckWorker::Start(const UpdateCheckRequest& request, Notify notify) {
  if (IsRunning()) return false;
  auto worker = std::make_shared<CRequest>(request, std::move(notify));
  // The thread shares the worker, so that one left to end on its own after Stop has all it touches.
  m_threadError = 0;
  if (!worker->CreateThread(worker)) {
    m_threadError = worker->GetThreadError();
    return false;
  }
  worker->StartWork();
  m_request = std::move(worker);
  return true;
}

void CUpdateCheckWorker::Finish() {
  if (m_request) m_request->Stop();
  m_request.reset();
}

bool CUpdateCheckWorker::Stop(int waitMs) {
  if (!m_request) return true;
  m_request->Abort();
  const bool ended = m_request->StopWithin(static_cast<uint32_t>(waitMs));
  m_request.reset();
  return ended;
}
