// The base of the report writers: the target file, the order of the writing steps and cancel.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/CancelToken.h"
#include "engine/DupGroup.h"
#include "engine/DupList.h"
#include "engine/ProjectSettings.h"
#include "reports/ReportColumnMask.h"
#include "reports/ReportFile.h"

/** How one run of an exporter ended. */
enum class ExportOutcome {
  NotRun,     ///< Run has not ended yet
  Done,       ///< the report is complete and in place
  Failed,     ///< the report could not be written; ErrorText says why; an earlier file at the target is whole
  Cancelled,  ///< cancelled before the report was complete; an earlier file at the target is whole
};

/**
 * Writes one report of the duplicate list. Run opens the target, calls BeginReport, WriteHeader,
 * WriteGroup for each group, WriteFooter and EndReport, and puts the file in place only when every
 * step succeeded. The text goes to a temporary file, so a failure or a cancel leaves any earlier
 * file at the target whole, and DiscardReport removes what the steps made beside it. A cancel counts until the last
 * group and the footer are written; the outcome is fixed from then on and a later cancel changes nothing.
 *
 * Writers build each line, or a block of lines joined by kLineEnd, in the line buffer and call
 * WriteLine, which adds the final line end.
 */
class CReportExporter {
 public:
  /** Every line of a report ends with CR LF. */
  static constexpr std::string_view kLineEnd = "\r\n";

  /** An exporter of `list` with the paths of `project`; empty target path and column mask 0. */
  explicit CReportExporter(const CDupList& list = CDupList::GetInstance(),
                           const CProjectSettings& project = CProjectSettings::GetInstance());
  virtual ~CReportExporter();
  CReportExporter(const CReportExporter&) = delete;
  CReportExporter& operator=(const CReportExporter&) = delete;

  /** The report's path (set before Run). */
  void SetTargetPath(std::string path) { m_targetPath = std::move(path); }
  const std::string& GetTargetPath() const { return m_targetPath; }
  /** The columns the report shows (set before Run). */
  void SetColumnMask(ReportColumnMask mask) { m_columnMask = mask; }
  ReportColumnMask GetColumnMask() const { return m_columnMask; }
  /** The folder of the target path with its trailing "/" (empty for a bare file name). */
  std::string GetTargetFolder() const;

  /** Writes the report (once per exporter); true when it is complete and in place. */
  bool Run();
  /**
   * Asks the run to stop after the step or group in progress; safe from any thread. Answers false,
   * and changes nothing, once the report is complete or the run has ended.
   */
  bool Cancel();
  /** True when a cancel was accepted. */
  bool IsCancelled() const { return m_cancel.IsCancelled(); }
  /** How the run ended. */
  ExportOutcome GetOutcome() const { return m_outcome.load(); }
  /** Why the run failed; empty after success or a cancel. */
  const std::string& GetErrorText() const { return m_errorText; }

  /**
   * Holds every report of the process after `groups` groups are written (0: never), or, a report of fewer groups,
   * once it is complete and can no longer be cancelled, before it is put in place: so that a stop can be tried at
   * a known point. `onHold` runs on the writing thread, and the report then waits until a stop is asked. Set
   * before any report runs.
   */
  static void SetHoldAfterGroups(size_t groups, std::function<void()> onHold);

 protected:
  /** The first step; the shared trivial step answers true. */
  virtual bool BeginReport() { return true; }
  /** Writes what comes before the groups. */
  virtual bool WriteHeader() = 0;
  /** Writes one group. */
  virtual bool WriteGroup(const CDupGroup& group) = 0;
  /** Writes what comes after the groups; the shared trivial step answers true. */
  virtual bool WriteFooter() { return true; }
  /** Runs after the report is complete and its text is on disk under its temporary name; the shared trivial step
   *  answers true. */
  virtual bool EndReport() { return true; }
  /**
   * Runs when the report is not put in place after its steps began (a failure or a cancel): removes what the
   * steps made beside the report, and only that. The shared trivial step has nothing to remove.
   */
  virtual void DiscardReport() {}

  /** Writes the line buffer and a line end; false when the file is not open or a write failed. */
  bool WriteLine();

  const CDupList& DupList() const { return m_list; }
  const CProjectSettings& Project() const { return m_project; }
  bool Shows(ReportColumn column) const { return HasReportColumn(m_columnMask, column); }

  /** The text the next WriteLine writes. */
  std::string m_line;

 private:
  bool RunSteps();
  /** Looks up the owner of every file of the list on a worker pool, ahead of the rows that show it in order. */
  void LookUpOwners();
  /** Closes the door on cancels; false when one came first. */
  bool Seal();
  /** After the group numbered `written` (counted from 1), or once complete (`complete`, `written` groups in all):
   *  waits for a stop to be asked when SetHoldAfterGroups asks for it. */
  void HoldWhenDue(size_t written, bool complete = false);
  bool Finish(ExportOutcome outcome);

  const CDupList& m_list;
  const CProjectSettings& m_project;
  std::string m_targetPath;
  ReportColumnMask m_columnMask = 0;
  CReportFile m_file;
  std::string m_errorText;

  std::mutex m_cancelMutex;  // orders Cancel against Seal
  std::condition_variable m_cancelled;  // a held report waits here for its cancel
  bool m_sealed = false;
  bool m_stopAsked = false;  // a stop was asked, also one that came too late to cancel
  bool m_started = false;
  CCancelToken m_cancel;
  std::atomic<ExportOutcome> m_outcome{ExportOutcome::NotRun};
};
