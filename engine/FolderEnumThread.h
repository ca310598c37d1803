// The scan thread: walks the project's folders, filters the files and has the duplicate list group them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "engine/OperationOutcome.h"
#include "engine/PauseGate.h"
#include "platform/WinEvent.h"

class CDupList;
class CFolderWalker;
class CProjectSettings;

/**
 * The long-lived worker that performs scans. It waits for a start or quit signal; a scan walks the enabled
 * scan paths, counts files, filtered files, folders and skipped entries, feeds the accepted files to the
 * duplicate list and has it sort, merge and compare them. It reaches windows only through the hub.
 *
 * Before a scan is signalled, StartScan announces WM_OPERATION_STARTED on the calling (GUI) thread, so that
 * every window there has let go of the previous results before the list, the event log and the file-type
 * statistics are emptied. Duplicate groups are announced by their index in the list, never by address.
 */
class CFolderEnumThread {
 public:
  /** The process-wide scan thread (not yet running). */
  static CFolderEnumThread& GetInstance();

  /** A scan thread working on the given project and list (tests; the program uses the process-wide ones). */
  CFolderEnumThread(CProjectSettings& project, CDupList& list);
  ~CFolderEnumThread();
  CFolderEnumThread(const CFolderEnumThread&) = delete;
  CFolderEnumThread& operator=(const CFolderEnumThread&) = delete;

  /** Starts the thread; true when it reports idle within `idleTimeoutMs`. */
  bool CreateThread(uint32_t idleTimeoutMs = 4000);
  /**
   * Prepares and signals a scan of the project as it stands (GUI thread). False, with nothing sent, when the
   * mask list is empty, no match criterion is on, no scan path is listed, the thread is not running or a scan
   * is still in progress; GetRefusalReason then says which.
   */
  bool StartScan();
  /** Why the last StartScan refused; empty after a scan was started. */
  const std::string& GetRefusalReason() const { return m_refusal; }
  /** Why a scan of `project` cannot start (its masks are prepared on the way); empty when it can. */
  static std::string CheckProject(CProjectSettings& project);
  /** Stops the running scan at its next safe point (any thread); a paused scan is released too. */
  void CancelScan();
  /** Cancels, signals the quit event and waits for the thread to end. */
  void Shutdown();

  /** True from the start signal until WM_OPERATION_FINISHED has been sent. */
  bool IsScanning() const { return m_scanning.load(); }
  bool IsRunning() const { return m_thread.joinable(); }
  /** Set while the thread waits for work. */
  CWinEvent& IdleEvent() { return m_idle; }
  /** The gate the scan passes between entries and between reads (the progress dialog's Pause). */
  CPauseGate& PauseGate() { return m_pause; }

  int32_t GetFileCount() const { return m_files.load(); }
  int32_t GetFilteredCount() const { return m_filtered.load(); }
  int32_t GetFolderCount() const { return m_folders.load(); }
  int32_t GetSkippedCount() const { return m_skipped.load(); }
  int64_t GetStartTime() const { return m_startTime.load(); }
  int64_t GetEndTime() const { return m_endTime.load(); }
  EScanOutcome GetLastOutcome() const { return m_outcome.load(); }
  /**
   * A debugging aid: the next scans close their own pause gate at the first safe point after `files` files
   * were accepted, and call `onHold` there (on the scan thread); 0 turns it off. Pause, Stop and a cancel then
   * act as on a scan the user paused.
   */
  void SetHoldAfterFiles(int32_t files, std::function<void()> onHold);

  /** Zeroes the four counters and sets the start and end times to now. */
  void ResetCounters();
  /** The last scan's duration as "HH:MM:SS"; whole days are kept in the hours (90,000 s is "25:00:00"). */
  std::string GetElapsedText() const;
  /** Formats a number of seconds as GetElapsedText does. */
  static std::string FormatElapsed(int64_t seconds);

 private:
  void Run();
  void RunScan();
  EScanOutcome WalkAndCompare();
  CFolderWalker MakeWalker();
  bool Cancelled() const { return m_cancel.load(std::memory_order_relaxed); }
  void PassPauseGate();

  CProjectSettings& m_project;
  CDupList& m_list;
  std::thread m_thread;
  CWinEvent m_quit{true, false};
  CWinEvent m_start{true, false};
  CWinEvent m_idle{true, false};
  CPauseGate m_pause;
  std::atomic<bool> m_scanning{false};
  std::atomic<bool> m_cancel{false};
  std::atomic<int32_t> m_files{0};
  std::atomic<int32_t> m_filtered{0};
  std::atomic<int32_t> m_folders{0};
  std::atomic<int32_t> m_skipped{0};
  std::atomic<int64_t> m_startTime{0};
  std::atomic<int64_t> m_endTime{0};
  std::atomic<EScanOutcome> m_outcome{EScanOutcome::Completed};
  std::string m_refusal;
  int32_t m_holdAfterFiles = 0;
  /** The gate is passed by the folder-reading and content-reading helpers too: only one of them holds. */
  std::atomic<bool> m_holdPending{false};
  std::function<void()> m_onHold;
};
