// The worker that reads an XML duplicate report in place of a scan.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "engine/WinThreadEx.h"
#include "reports/XmlReportReader.h"

class CDupList;
class CFileTypeStats;
class CFolderEnumThread;
class CScanErrorLog;

/**
 * Reads one report per StartImport and broadcasts WM_IMPORT_DONE (wParam 1 when cancelled,
 * lParam 1 when the report was read to its end or the read was cancelled, 0 when it failed).
 * Each appended group is announced as WM_DUP_GROUP_FOUND with wParam = its index in the list and
 * lParam 1.
 *
 * StartImport runs on the GUI thread and does what a scan's start does: it announces
 * WM_OPERATION_STARTED (wParam 1) there, so that every window on that thread lets go of the old
 * groups, and only then empties the duplicate list, the scan event log, the file-type statistics
 * and the scan thread's counters. The worker itself only appends.
 */
class CXmlImportThread : public CWinThreadEx {
 public:
  /** Why StartImport did or did not start a read. */
  enum class EStartResult {
    Started,      ///< the model was emptied and the read is under way
    NoPath,       ///< the path is empty
    Busy,         ///< a read is still running
    ScanRunning,  ///< a scan is running; the import would share its model
    Unreadable,   ///< the file cannot be opened; nothing was changed (GetStartErrorText says why)
  };

  /** A worker on the process-wide model (the list, statistics, event log and scan thread). */
  explicit CXmlImportThread(CNotifyHub& hub = CNotifyHub::GetInstance());
  /** A worker on the given model (tests). */
  CXmlImportThread(CDupList& list, CFileTypeStats& stats, CScanErrorLog& log, CFolderEnumThread& scan,
                   CNotifyHub& hub = CNotifyHub::GetInstance());
  ~CXmlImportThread() override;

  /** Where the parser's messages go (default: XMLParseErrs.txt in the per-user data folder). */
  void SetErrorFilePath(std::string path);
  /** The report the next job reads. */
  void SetFilePath(std::string path);

  /** Checks, announces, resets the model and starts reading `path` (GUI thread; see the class). */
  EStartResult StartImport(const std::string& path);
  /** True from a started import until its read has ended. */
  bool IsImporting() const { return m_importing.load(); }
  /** Why the last StartImport answered Unreadable. */
  std::string GetStartErrorText() const;
  /** How the last finished read ended (valid once its WM_IMPORT_DONE was sent). */
  XmlImportOutcome GetLastOutcome() const;

 protected:
  int64_t RunJob() override;
  uint32_t DoneMessageId() const override { return WM_IMPORT_DONE; }

 private:
  CDupList& m_list;
  CFileTypeStats& m_stats;
  CScanErrorLog& m_log;
  CFolderEnumThread& m_scan;
  CNotifyHub& m_hub;
  CXmlReportReader m_reader;
  std::atomic<bool> m_importing{false};

  mutable std::mutex m_mutex;  // guards the texts and the outcome below
  std::string m_filePath;
  std::string m_startError;
  XmlImportOutcome m_outcome;
};
