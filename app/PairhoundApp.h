// The application object: start-up in order, the choice of the first project, and shut-down.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "app/ChineseLocale.h"
#include "app/CmdLineParser.h"
#include "app/RecentFileList.h"
#include "app/UnattendedRun.h"

class CMainFrame;
class CPairhoundDoc;
class CResetDocTemplate;
class CTerminationSignals;
class CUnattendedScan;
class QApplication;

/**
 * The one application object. It makes the QApplication (unless one exists), reads the command
 * line, starts the long-lived scan thread, builds the document template with the main frame and
 * decides which project to open: the one named by `project` (scanned at once), the file named on
 * its own, the project open last, or a new one. A run that ends by itself makes no main frame: its
 * scan and report are driven without a window. Its exit stops the scan thread and waits for it.
 * A run that cannot start, or an unattended run, ends with an exit status that says why. SIGINT, SIGTERM
 * and SIGHUP end an unattended run with the status of a scan that did not complete, and a window session
 * as a close of its window does, without asking anything.
 */
class CPairhoundApp : public QObject {
  Q_OBJECT

 public:
  /** How long the scan thread may take to report ready. */
  static constexpr uint32_t kScanThreadReadyMs = 4000;

  /** Makes the QApplication when none exists yet, and parses the arguments after Qt took its own. */
  CPairhoundApp(int& argc, char** argv);
  ~CPairhoundApp() override;

  /** The application object, or null when none exists. */
  static CPairhoundApp* GetApp();

  /** Starts up, runs the event loop and shuts down; answers the process's exit status. */
  int Run();
  /** The start-up road; false when the program must end at once (GetStartupStatus says why). */
  bool InitInstance();
  /** Closes the frame and the document, stops the scan thread and waits for it. */
  void ExitInstance();
  /** Starts the scan thread; true when it reported ready in time. */
  bool StartWorkerThread();
  /** Opens a project file through the document template; null when it could not be opened. */
  CPairhoundDoc* OpenDocumentFile(const std::string& path);

  CUnattendedRun& GetCommandLine() { return m_commandLine; }
  CRecentFileList& GetRecentFiles() { return m_recentFiles; }
  CResetDocTemplate* GetDocTemplate() const { return m_template.get(); }
  CMainFrame* GetMainFrame() const;
  /** What drives a run that ends by itself; null in a run with a window. */
  CUnattendedScan* GetUnattendedScan() const { return m_unattendedScan.get(); }
  /** Why start-up failed (meaningful after InitInstance answered false). */
  int GetStartupStatus() const { return m_startupStatus; }

 private:
  /** Ends start-up with `status`, saying `message` on standard error unless it is empty (the user was told already). */
  bool Fail(EExitStatus status, const QString& message = QString());
  void WatchTerminationSignals();
  void OnTerminationSignal(int signalNumber);
  bool OpenFirstProject(const std::string& namedFile);
  void RunProject();

  std::unique_ptr<QApplication> m_ownApplication;
  CChineseLocale m_locale;
  CCmdLineParser m_parser;
  CUnattendedRun m_commandLine;
  CRecentFileList m_recentFiles;
  std::unique_ptr<CResetDocTemplate> m_template;
  std::unique_ptr<CUnattendedScan> m_unattendedScan;
  std::unique_ptr<CTerminationSignals> m_terminationSignals;
  int m_startupStatus = 0;
  bool m_ending = false;  ///< a termination signal is being handled
};
