// The worker thread of the ZIP dialog.
#include "fileops/ZipThread.h"

#include "engine/HubMessage.h"

// The same hub is handed to the base, which broadcasts the done message, and kept here for the
// per-file broadcasts.
CZipThread::CZipThread(CNotifyHub& hub) : CWinThreadEx(hub), m_hub(hub) {}

CZipThread::~CZipThread() { Stop(); }

void CZipThread::SetJob(const std::string& zipPath, const std::vector<CMarkedFile>& files, bool deleteSources,
                        bool replaceExisting) {
  std::lock_guard lock(m_mutex);
  m_zipPath = zipPath;
  m_files = files;
  m_deleteSources = deleteSources;
  m_replaceExisting = replaceExisting;
  m_outcome = {};
}

CZipJobOutcome CZipThread::GetOutcome() const {
  std::lock_guard lock(m_mutex);
  return m_outcome;
}

uint32_t CZipThread::DoneMessageId() const { return WM_ZIP_DONE; }

int64_t CZipThread::RunJob() {
  // The mutex is held only while the job is built from the fields set by SetJob, so GetOutcome is
  // not blocked for the whole run.
  std::unique_lock lock(m_mutex);
  CZipArchiveJob job(m_zipPath, m_files, m_deleteSources, m_replaceExisting);
  lock.unlock();
  job.SetAddingHandler([this](size_t index, const std::string& path) {
    m_hub.Broadcast(HubMessage::ZipAddingFile(index, path), true);
  });
  // Once the job reaches its commit step the thread stops taking cancels, so the deletions after
  // it are not cut short.
  job.SetCommitHandler([this] { SetCancellable(false); });
  CZipJobOutcome outcome = job.Run(CancelToken());
  // The code is read before the outcome is moved into m_outcome.
  const int code = outcome.ResultCode();
  lock.lock();
  m_outcome = std::move(outcome);
  return code;
}

int64_t CZipThread::OnJobOutOfMemory() {
  // The job's archive under its temporary name went with the job.
  CZipJobOutcome outcome;
  // This outcome holds only the error text, and its result code is what the thread returns.
  outcome.error = kOutOfMemoryText;
  const int code = outcome.ResultCode();
  std::lock_guard lock(m_mutex);
  m_outcome = std::move(outcome);
  return code;
}
