// The worker that reads an XML duplicate report in place of a scan.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/ScanErrorLog.h"
#include "engine/WinThreadEx.h"
#include "reports/XmlReportReader.h"

class CFolderEnumThread;

/**
 * Reads one report per StartImport and broadcasts WM_IMPORT_DONE (whether it was cancelled, and as
 * its result 1 when the report was read to its end or the read was cancelled, 0 when it failed).
 *
 * The worker reads into a list, statistics and event log of its own, so the results stay whole
 * and shown while it reads and nothing is shared between threads. Once the read has ended,
 * CommitImport on the GUI thread does what a scan's start does when the document was a report:
 * it announces WM_OPERATION_STARTED for an import, so that every window on that thread lets go of the
 * old groups, and only then puts what was read in place of the duplicate list, the scan event log
 * and the file-type statistics, and zeroes the scan thread's counters. A document that is not a
 * report (or a read cancelled before its root element) changes nothing.
 */
class CXmlImportThread : public CWinThreadEx {
 public:
  /** Why StartImport did or did not start a read. */
  enum class EStartResult {
    Started,      ///< the read is under way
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
  /** The longest token the next reads take (default CXmlReportReader::kMaxTokenBytes; tests lower or raise it). */
  void SetMaxTokenBytes(uint64_t bytes);
  /** The report the next job reads. */
  void SetFilePath(std::string path);

  /** Checks and starts reading `path` (GUI thread; see the class). */
  EStartResult StartImport(const std::string& path);
  /**
   * After a read has ended (its WM_IMPORT_DONE was sent), on the GUI thread: when the document was a
   * report, announces the start and puts what was read in place of the model (see the class) and
   * answers true; otherwise changes nothing and answers false.
   */
  bool CommitImport();
  /** Runs on the worker right before each read (tests hold the worker there). */
  void SetBeforeRead(std::function<void()> hook) { m_beforeRead = std::move(hook); }
  /** Runs on the worker after each group read, with its index (tests act at a chosen group). */
  void SetGroupRead(std::function<void(size_t groupIndex)> hook) { m_reader.SetGroupAppended(std::move(hook)); }
  /** True from a started import until its read has ended. */
  bool IsImporting() const { return m_importing.load(); }
  /** Why the last StartImport answered Unreadable. */
  std::string GetStartErrorText() const;
  /** How the last finished read ended (valid once its WM_IMPORT_DONE was sent). */
  XmlImportOutcome GetLastOutcome() const;

 protected:
  int64_t RunJob() override;
  int64_t OnJobOutOfMemory() override;
  uint32_t DoneMessageId() const override { return WM_IMPORT_DONE; }

 private:
  CDupList& m_list;
  CFileTypeStats& m_stats;
  CScanErrorLog& m_log;
  CFolderEnumThread& m_scan;
  CNotifyHub& m_hub;
  CDupList m_readList;  // what the worker reads into; the GUI thread takes it over in CommitImport
  CFileTypeStats m_readStats;
  CScanErrorLog m_readLog;
  CXmlReportReader m_reader;
  std::function<void()> m_beforeRead;
  std::atomic<bool> m_importing{false};

  mutable std::mutex m_mutex;  // guards the texts and the outcome below
  std::string m_filePath;
  std::string m_startError;
  XmlImportOutcome m_outcome;
};
