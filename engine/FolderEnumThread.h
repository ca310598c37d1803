// The scan thread: walks the project's folders, filters the files and drives the scan's stages into the duplicate list.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/OperationOutcome.h"
#include "engine/ScanContext.h"
#include "engine/WinThreadEx.h"

class CDupList;
class CFolderWalker;
class CKeySorter;
class CProjectSettings;

/**
 * The long-lived worker that performs scans, one scan per start on the worker-thread base (its thread, its start,
 * stop and idle events, its handling of a thread the system will not make and of a scan that finds no memory). A
 * scan walks the enabled scan paths, counts files, filtered files, folders and skipped entries, sorts the keys of the
 * accepted files (CKeySorter) and compares the sorted stream into the duplicate list (CDupComparer). The stages share
 * one CScanContext: the scan's cancel token, its pause gate, and the hub, event log and file-type statistics through
 * which the scan reports (it reaches windows only through the hub).
 *
 * Before a scan is signalled, StartScan announces WM_OPERATION_STARTED on the calling (GUI) thread, so that
 * every window there has let go of the previous results before the list, the event log and the file-type
 * statistics are emptied. Duplicate groups are announced by their index in the list, never by address.
 */
class CFolderEnumThread : private CWinThreadEx {
 public:
  /** The longest StartScan waits for a scan that has ended to send its end. */
  static constexpr uint32_t kEndWaitMs = 1000;

  /** The process-wide scan thread (not yet running). */
  static CFolderEnumThread& GetInstance();

  /**
   * A scan thread working on the given project and list (tests; the program uses the process-wide ones),
   * reporting through the process-wide hub, event log and file-type statistics.
   */
  CFolderEnumThread(CProjectSettings& project, CDupList& list);
  ~CFolderEnumThread() override;
  CFolderEnumThread(const CFolderEnumThread&) = delete;
  CFolderEnumThread& operator=(const CFolderEnumThread&) = delete;

  /** Starts the thread; true when it reports idle within `idleTimeoutMs`. False at once when the system cannot
   *  make the thread; GetThreadError then says why. */
  bool CreateThread(uint32_t idleTimeoutMs = 4000);
  using CWinThreadEx::GetThreadError;
  /**
   * Prepares and signals a scan of the project as it stands (GUI thread). What the last scan sent to the windows
   * of this thread and still waits in their queue, its WM_OPERATION_FINISHED included, reaches them first. False,
   * with nothing sent, when the mask list is empty, no match criterion is on, no scan path is listed, the thread
   * is not running or a scan is still in progress (one that ended is given kEndWaitMs to send its end);
   * GetRefusalReason then says which.
   */
  bool StartScan();
  /** Why the last StartScan refused; empty after a scan was started. */
  const std::string& GetRefusalReason() const { return m_refusal; }
  /** Why a scan of `project` cannot start (its masks are prepared on the way); empty when it can. */
  static std::string CheckProject(CProjectSettings& project);
  /** Stops the running scan at its next safe point (any thread); a paused scan is released too. */
  void CancelScan();
  /** True once the running (or last) scan was asked to stop; the next scan starts clear. */
  bool IsCancelRequested() const { return m_scan.IsCancelled(); }
  /** Cancels, signals the quit event and waits for the thread to end. */
  void Shutdown();

  /**
   * True from the start signal until the scan is about to send WM_OPERATION_FINISHED, so that the windows
   * handling it see the scan over. The next scan can start once the thread is idle again (IdleEvent), after
   * the send.
   */
  bool IsScanning() const { return m_scanning.load(); }
  /**
   * True when no scan runs and the last one has sent its WM_OPERATION_FINISHED (one about to send it is given
   * kEndWaitMs), or when the thread is not running: what another job announces from then on comes after that end.
   */
  bool WaitForScanEnd();
  using CWinThreadEx::IsRunning;
  /** Set while the thread waits for work. */
  using CWinThreadEx::IdleEvent;
  /** The gate the scan passes between entries and between reads (the progress dialog's Pause). */
  CPauseGate& PauseGate() { return m_scan.PauseGate(); }

  int32_t GetFileCount() const { return m_files.load(); }
  int32_t GetFilteredCount() const { return m_filtered.load(); }
  int32_t GetFolderCount() const { return m_folders.load(); }
  int32_t GetSkippedCount() const { return m_skipped.load(); }
  int64_t GetStartTime() const { return m_startTime.load(); }
  int64_t GetEndTime() const { return m_endTime.load(); }
  EScanOutcome GetLastOutcome() const { return m_outcome.load(); }
  /**
   * The reason of the last scan's failure when even at its end there was no memory to put it in the scan event
   * log (CScanContext::GetUnloggedReason): a fixed text that takes no memory. Null when the log holds it.
   */
  const char* GetUnloggedFailureReason() const { return m_scan.GetUnloggedReason(); }
  /**
   * Why the last scan looked at nothing (EScanOutcome::NothingScanned): its enabled scan paths could not be
   * opened, or lie on a virtual file system and were left out, or both.
   */
  std::string GetNothingScannedReason() const;
  /**
   * A debugging aid: the next scans close their own pause gate once `files` files were accepted and call
   * `onHold` (on the scan thread); the walk then holds at its next entry. 0 turns it off. Pause, Stop and a
   * cancel then act as on a scan the user paused.
   */
  void SetHoldAfterFiles(int32_t files, std::function<void()> onHold);
  /**
   * A test seam: `onEnding` is called on the scan thread at the end of each scan, when IsScanning has turned
   * false and WM_OPERATION_FINISHED is about to be sent. Empty for none.
   */
  void SetEndingHook(std::function<void()> onEnding);

  /** Zeroes the four counters and the counts of scan paths left out, and sets the start and end times to now. */
  void ResetCounters();
  /** The last scan's duration as "HH:MM:SS"; whole days are kept in the hours (90,000 s is "25:00:00"). */
  std::string GetElapsedText() const;
  /** Formats a number of seconds as GetElapsedText does. */
  static std::string FormatElapsed(int64_t seconds);

 private:
  /** Runs one scan; answers its EScanOutcome. */
  int64_t RunJob() override;
  /** Fails a scan that found no memory. */
  int64_t OnJobOutOfMemory() override;
  /** Ends a scan: its outcome and end time, then WM_OPERATION_FINISHED through the hub. */
  void OnJobDone(bool cancelled, int64_t outcome) override;
  EScanOutcome WalkAndCompare();
  /** Walks the enabled scan paths into the sorter; answers how many could be walked. */
  size_t Walk(CKeySorter& sorter);
  CFolderWalker MakeWalker(CKeySorter& sorter);
  /** Closes the pause gate once the files asked for by SetHoldAfterFiles were accepted. */
  void HoldWhenDue(int32_t files);

  CProjectSettings& m_project;
  CDupList& m_list;
  CScanContext m_scan;
  std::atomic<bool> m_scanning{false};
  std::atomic<int32_t> m_files{0};
  std::atomic<int32_t> m_filtered{0};
  std::atomic<int32_t> m_folders{0};
  std::atomic<int32_t> m_skipped{0};
  /** Enabled scan paths of the last walk that lay on a virtual file system, and those that could not be opened. */
  std::atomic<int32_t> m_virtualScanPaths{0};
  std::atomic<int32_t> m_unopenedScanPaths{0};
  std::atomic<int64_t> m_startTime{0};
  std::atomic<int64_t> m_endTime{0};
  std::atomic<EScanOutcome> m_outcome{EScanOutcome::Completed};
  std::string m_refusal;
  int32_t m_holdAfterFiles = 0;
  /** Set at the start of a scan that is to hold; cleared when it holds (files are counted on the walk only). */
  bool m_holdPending = false;
  std::function<void()> m_onHold;
  std::function<void()> m_onEnding;
};
