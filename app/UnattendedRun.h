// What the command line asks of a run: the project to scan, the report to write, whether to end.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "app/CmdLineParser.h"

/** How the program ended; a script reads it as the exit status. */
enum class EExitStatus : int {
  Done = 0,               ///< everything asked for was done
  NoDisplay = 1,          ///< a run that shows its window found no display to show it on
  BadCommandLine = 2,     ///< an option is unknown or incomplete
  ProjectUnreadable = 3,  ///< the project named by `project` is missing or cannot be read
  ScanFailed = 4,         ///< the scan was refused, failed or was cancelled
  ReportNotWritten = 5,   ///< the report asked for could not be written, or was stopped by a signal
};

/** The report formats the command line can ask for, in the order they are looked for. */
enum class EReportFormat { Html, Csv, Xml };

/** One report asked for on the command line. */
struct ReportRequest {
  EReportFormat format = EReportFormat::Html;
  std::string path;  ///< as given, with the date put in when `date` was given
};

/**
 * The command-line options as the program acts on them. `project` opens a project and scans it at
 * once; after that scan `html`, `csv` or `xml` write one report (the first of them with a value),
 * `date` puts the date into its name and `exit` ends the program. `project` without a value opens
 * nothing: the window stays for the user, and these actions follow the first scan the user runs. The
 * project-option flag is set while the actions are still to come. A run that both names a project and
 * asks for a report or for `exit` is unattended: nobody is there to answer a message box.
 */
class CUnattendedRun {
 public:
  /** The options the program knows. */
  static constexpr const char* kProject = "project";
  static constexpr const char* kHtml = "html";
  static constexpr const char* kCsv = "csv";
  static constexpr const char* kXml = "xml";
  static constexpr const char* kDate = "date";
  static constexpr const char* kExit = "exit";

  /** Reads the options of `parser` (kept by reference; it must outlive this object). */
  explicit CUnattendedRun(const CCmdLineParser& parser);

  /** Why the command line cannot be carried out, or an empty text when it can. */
  std::string CheckCommandLine() const;

  const CCmdLineParser& Parser() const { return m_parser; }
  /** True while the command-line actions after the first scan are still to come. */
  bool HasProjectFlag() const { return m_projectFlag; }
  /** Clears the project-option flag: later scans do nothing of this. */
  void ClearProjectFlag() { m_projectFlag = false; }
  /** Records that the scan of the run completed: its report comes next. */
  void SetScanCompleted() { m_scanCompleted = true; }
  /**
   * True from the end of the run's completed scan until its command-line actions end, when a report was asked
   * for: a stop then stops the report, not the scan.
   */
  bool IsReportPending() const;
  /** Records that a signal asked the run to stop while its report was pending. */
  void SetReportStopRequested() { m_reportStopRequested = true; }
  /** True once a signal asked the run to stop while its report was pending: the run ends with the report. */
  bool IsReportStopRequested() const { return m_reportStopRequested; }
  /** True when the run asks for a report or for `exit`, with or without a project. */
  bool AsksForActions() const;
  /** True when the run names a project and asks for a report or for `exit`. */
  bool IsUnattended() const;
  /** The project file named by `project`; empty when the option is absent or has no value. */
  std::string GetProjectPath() const;
  /** True when `exit` was given. */
  bool ShouldExit() const;
  /** True for an unattended run given `exit`: it ends by itself, and nobody sees its windows. */
  bool EndsByItself() const { return IsUnattended() && ShouldExit(); }
  /** The wait before the next command-line step: none in a run that ends by itself, else `delayMs`. */
  int StepDelayMs(int delayMs) const { return EndsByItself() ? 0 : delayMs; }
  /** The report asked for, dated with `now` when `date` was given; none when no report option has a value. */
  std::optional<ReportRequest> GetReportRequest(std::time_t now = std::time(nullptr)) const;

  /** The exit status so far (Done until something failed). */
  EExitStatus GetExitStatus() const { return m_status; }
  /** Records how the run ended; the first failure is kept. */
  void SetExitStatus(EExitStatus status);
  /** Records why the report asked for was not written (the first reason is kept) and the status that says so. */
  void SetReportFailure(const std::string& reason);
  /** Why the report asked for was not written; empty while nothing failed. */
  const std::string& GetReportFailure() const { return m_reportFailure; }

 private:
  const CCmdLineParser& m_parser;
  bool m_projectFlag = false;
  bool m_scanCompleted = false;
  bool m_reportStopRequested = false;
  EExitStatus m_status = EExitStatus::Done;
  std::string m_reportFailure;
};
