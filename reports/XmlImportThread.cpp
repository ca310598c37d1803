// The worker that reads an XML duplicate report in place of a scan.
#include "reports/XmlImportThread.h"

#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/FolderEnumThread.h"
#include "engine/ScanErrorLog.h"
#include "platform/RegularFile.h"

// Uses the process-wide list, statistics, event log and scan thread, so committing an import
// replaces the model the windows show.
CXmlImportThread::CXmlImportThread(CNotifyHub& hub)
    : CXmlImportThread(CDupList::GetInstance(), CFileTypeStats::GetInstance(), CScanErrorLog::GetInstance(),
                       CFolderEnumThread::GetInstance(), hub) {}

CXmlImportThread::CXmlImportThread(CDupList& list, CFileTypeStats& stats, CScanErrorLog& log,
                                   CFolderEnumThread& scan, CNotifyHub& hub)
    : CWinThreadEx(hub), m_list(list), m_stats(stats), m_log(log), m_scan(scan), m_hub(hub),
      m_reader(m_readList, m_readStats, m_readLog) {}

CXmlImportThread::~CXmlImportThread() { Stop(); }

void CXmlImportThread::SetErrorFilePath(std::string path) {
  std::lock_guard lock(m_mutex);
  m_reader.SetErrorFilePath(std::move(path));
}

void CXmlImportThread::SetMaxTokenBytes(uint64_t bytes) {
  std::lock_guard lock(m_mutex);
  m_reader.SetMaxTokenBytes(bytes);
}

void CXmlImportThread::SetFilePath(std::string path) {
  std::lock_guard lock(m_mutex);
  m_filePath = std::move(path);
}

CXmlImportThread::EStartResult CXmlImportThread::StartImport(const std::string& path) {
  // The checks run in order: an empty path, then a read still running, then a running scan, then
  // the file itself. The first one that fails gives the answer.
  if (path.empty()) return EStartResult::NoPath;
  if (m_importing.load()) return EStartResult::Busy;
  // A scan that is sending its end is waited for: the import takes over the results after it.
  if (!m_scan.WaitForScanEnd()) return EStartResult::ScanRunning;
  int error = 0;
  struct stat status {};
  // The file is opened only to test that it can be read; CFdCloser closes it when StartImport
  // returns, and the job opens the file again by its stored path. st_mode lets the error text
  // describe what is at the path.
  const int fd = OpenRegularFileForReading(path, error, LastLink::Follow, &status);
  if (fd < 0) {
    std::lock_guard lock(m_mutex);
    m_startError = RegularFileErrorText(error, status.st_mode);
    return EStartResult::Unreadable;
  }
  CFdCloser closer(fd);
  // The path is stored and m_importing is set before StartWork, so the job reads this path, and a
  // second StartImport in the meantime answers Busy.
  SetFilePath(path);
  m_importing.store(true);
  StartWork();
  return EStartResult::Started;
}

std::string CXmlImportThread::GetStartErrorText() const {
  std::lock_guard lock(m_mutex);
  return m_startError;
}

XmlImportOutcome CXmlImportThread::GetLastOutcome() const {
  std::lock_guard lock(m_mutex);
  return m_outcome;
}

bool CXmlImportThread::CommitImport() {
  if (m_importing.load()) return false;
  {
    // What was read is taken over once.
    std::lock_guard lock(m_mutex);
    if (!m_outcome.isReport) return false;
    // Clearing isReport makes a second CommitImport for the same read answer false, so the read
    // list is never taken over twice.
    m_outcome.isReport = false;
  }
  // Windows on this thread let go of the old groups before they are freed below.
  m_hub.Broadcast(HubMessage::OperationStarted(EOperation::Import));
  m_list.ReplaceWith(m_readList);
  m_stats.Clear();
  // The live statistics are emptied first, so the swap leaves m_readStats empty for the next read.
  m_stats.Swap(m_readStats);
  m_log.Clear();
  for (const CScanErrorEntry& entry : m_readLog.Entries())
    m_log.Add(entry.text, entry.severity, entry.errorCode, entry.hasCode);
  m_readLog.Clear();
  m_scan.ResetCounters();
  return true;
}

int64_t CXmlImportThread::RunJob() {
  std::string path;
  {
    std::lock_guard lock(m_mutex);
    path = m_filePath;
  }
  if (m_beforeRead) m_beforeRead();
  // Whatever an earlier read left uncommitted is dropped before the new read fills these.
  m_readList.Reset();
  m_readStats.Clear();
  m_readLog.Clear();
  const XmlImportOutcome outcome = m_reader.Read(path, CancelToken());
  {
    std::lock_guard lock(m_mutex);
    // The outcome is stored before m_importing is cleared, so a CommitImport that sees the import
    // finished also reads this outcome.
    m_outcome = outcome;
  }
  m_importing.store(false);
  // A cancelled read still answers 1; only a Failed status answers 0.
  return outcome.status == EImportStatus::Failed ? 0 : 1;
}

int64_t CXmlImportThread::OnJobOutOfMemory() {
  // Nothing of it is taken over: the results stay as they were.
  m_readList.Reset();
  XmlImportOutcome outcome;
  // The new outcome carries only the out-of-memory text for the user.
  outcome.userErrorText = kOutOfMemoryText;
  {
    std::lock_guard lock(m_mutex);
    m_outcome = std::move(outcome);
  }
  m_importing.store(false);
  return 0;
}
