// The main window: command bars, docking panes, status counters, the scan run and the unattended run's end.
#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/CommandRules.h"
#include "app/FrameContext.h"
#include "app/ProjectPanes.h"
#include "engine/IHubReceiver.h"
#include "engine/OperationOutcome.h"
#include "platform/Preference.h"

class CCommandBars;
class CCounterPanes;
class CDupScanProgressDlg;
class CFileTypesGraphViewCount;
class CFileTypesGraphViewSize;
class CFilePropertyViewWnd;
class CFileTypesReportView;
class CFrameResultActions;
class CFilterTaskPanel;
class CFrameLayout;
class CPairhoundDoc;
class CPairhoundView;
class CPaneFoldersArray;
class CScanEndWatchdog;
class CScanEventsPopup;
class CStoredComboHistory;
class CUnattendedRun;
class CResetDocTemplate;
class QAction;
class QDockWidget;
class QListWidget;

/**
 * The program's main window. It holds the results view in its centre and the docking panes
 * around it, runs the frame's commands (one QAction per command id) and keeps their state up to
 * date, follows every scan and import through the hub to show the counters, and, when the
 * program was started to run a project unattended, writes the report and ends the program after
 * the scan.
 */
class CMainFrame : public QMainWindow, public IHubReceiver, public IProjectPanes {
  Q_OBJECT

 public:
  /** The smallest the results view gets: the panes give way before it does, and a layout that leaves it
   *  smaller is not saved. */
  static constexpr QSize kUsableResultsSize{240, 120};
  /** The settings value of the project open when the program last closed. */
  static constexpr const char* kLastDocName = "LastDocName";

  /** The text the status bar shows while a scan runs, in place of every command prompt. */
  static const QString& ScanRunningPrompt();
  /** The text the status bar shows when an import has ended: completed, or failed or stopped with the groups kept. */
  static QString ImportEndText(EScanOutcome outcome, size_t groupsKept);

  CMainFrame(CResetDocTemplate& docTemplate, FrameContext context);
  ~CMainFrame() override;

  /** Shows the document's title and follows its changes. */
  void AttachDocument(CPairhoundDoc* document);
  /** The first call restores the saved placement, then the window is shown; a run that nobody sees shows nothing. */
  void ActivateFrame();
  /** True when the results view has at least its usable size. */
  bool IsResultsViewUsable() const;
  /** Shows the splash window over the frame, unless the run has a project to scan or the user switched it off. */
  void ShowSplash();

  /** The action of a command id, or null. */
  QAction* GetAction(int commandId) const;
  CCommandBars& Commands() const { return *m_commands; }
  CCounterPanes& Counters() const { return *m_counters; }
  /** The dock of a pane id (PaneId), or null. */
  QDockWidget* GetPane(int paneId) const;
  /** The folder panes of the scan paths and the excluded paths, and the filters panel. */
  CPaneFoldersArray* ScanPathsPane() const { return m_scanPathsPane; }
  CPaneFoldersArray* ExcludedPathsPane() const { return m_excludedPathsPane; }
  CFilterTaskPanel* FiltersPanel() const { return m_filtersPanel; }
  /** The file properties pane. */
  CFilePropertyViewWnd* PropertiesPane() const { return m_propertiesPane; }
  /** The scan progress window, hidden between scans. */
  CDupScanProgressDlg* ProgressDialog() const { return m_progressDlg; }
  /** The notice shown when an operation ended with scan events. */
  CScanEventsPopup* EventsPopup() const { return m_eventsPopup; }
  /** The floating field-chooser bar and its list. */
  QDockWidget* FieldChooser() const { return m_fieldChooser; }
  QListWidget* FieldChooserList() const { return m_fieldChooserList; }
  /** The results view in the window's centre. */
  CPairhoundView* ResultsView() const { return m_view; }
  /** The file-type report and charts in their panes. */
  CFileTypesReportView* FileTypesReport() const { return m_typeReport; }
  CFileTypesGraphViewCount* FileTypesChartByCount() const { return m_typeChartCount; }
  CFileTypesGraphViewSize* FileTypesChartBySize() const { return m_typeChartSize; }

  /** The facts the command rules read now. */
  CommandState CurrentCommandState() const;
  /** Applies the command rules to every action. */
  void UpdateCommandUI();
  /** Sets the window title from the document: "Geminor v<version> [<name><ext>]" or without the brackets. */
  void OnUpdateFrameTitle();
  /** The title for a frame with or without a document and with the document's path (empty: none). */
  static QString FormatFrameTitle(bool hasDocument, const std::string& path);
  /** Shows the recent-project list in the File menu. */
  void UpdateRecentFiles();
  /** Sets the captions of the two folder panes with their numbers of enabled paths. */
  void UpdatePaneCaptions();
  /** Applies the pane options of the appearance preferences to the docking panes' tabs. */
  void ApplyAppearance();
  /** Closes an open pane and shows a closed one. */
  void TogglePane(int paneId);

  void LoadPanesFromSettings() override;
  void SavePanesToSettings() override;
  /** The project that was open when the program last closed (LastDocName, as read when the frame was made). */
  const std::string& LastDocName() const { return m_lastDocName.Get(); }
  /** Writes the open project's path as LastDocName when it has one. */
  void SaveLastDocName();
  /**
   * Closes the window as a close request does, for a session that no one can answer any more (it was told
   * to end): the running scan is cancelled and awaited and the window's bars, layout, placement and
   * LastDocName are saved, but nothing is asked and the project is not saved; a changed project is named on
   * standard error, its file left as it was.
   */
  void CloseUnasked();

  /** Refreshes the four counters from the scan thread and the duplicate list. */
  void UpdateScanCounters();
  /** Shows zero in the four counters. */
  void ResetCounterPanes();
  /** Starts a scan of the project as the panes show it. */
  void OnProjectRun();
  /** The new-project wizard; a finished wizard's project is loaded and run at once. */
  void OnFileNewWizard();
  /** The project settings dialog; OK marks the project changed. */
  void OnProjectSettings();
  /** The preferences dialog; OK redraws the views with the new preferences. */
  void OnGlobalSettings();
  /** The XML import dialog; the results view waits for the import's end. */
  void OnFileImportXml();
  /** The export dialog; answers whether it wrote a report, and puts why not into `failure` when given. */
  bool OnFileExport(QString* failure = nullptr);
  /** The scan events dialog. */
  void OnViewEventLog();
  /**
   * After the first scan of a run started with `project` that asks for a report or for `exit`: writes the report
   * and ends the program as asked. A report that was not written is told in a box as well, unless the run is
   * unattended.
   */
  void RunCommandLineActions();
  /** True while the wait before the command-line actions runs (500 ms; none in a run given `exit`). */
  bool IsCommandLineTimerActive() const { return m_commandLineTimer.isActive(); }
  /** The wait before the command-line actions, in milliseconds. */
  int CommandLineTimerInterval() const { return m_commandLineTimer.interval(); }
  /** How the last scan or import that reached this window ended. */
  EScanOutcome LastOutcome() const { return m_lastScanOutcome; }

  void OnHubMessage(const HubMessage& message) override;

 signals:
  /** The user closed the window and the close went through. */
  void frameClosed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateDockingPanes();
  void FitToScreen(bool firstPlacement);
  /** The title bar and borders around the window's client area, as the platform reports them (none yet: zero). */
  QMargins FrameMargins() const;
  void ApplyAppearanceLater();
  void CreatePaneBodies();
  void OnTaskPanelLink(int commandId);
  void CreateFieldChooser();
  void CreateViews();
  void RegisterViewCommands();
  void RegisterCommands();
  void OnOperationStarted(EOperation operation);
  void OnOperationFinished(EOperation operation, EScanOutcome outcome);
  void DeliverLostScanEnd();
  /** Waits, for a few seconds at most, until a cancelled scan has ended. */
  void WaitForCancelledScan();
  void OpenRecentFile(int index);
  void OnHelpReleaseNotes();
  void CyclePaneFocus(int step);
  /** Ends the command-line actions; a report that was not written is told in a box unless `reportFailureShown`. */
  void EndCommandLineActions(CUnattendedRun& run, bool reportFailureShown = false);
  void EndCommandLineRun(int status);
  bool IsScanning() const;

  CResetDocTemplate& m_template;
  FrameContext m_context;
  QPointer<CPairhoundDoc> m_document;
  CCommandBars* m_commands = nullptr;
  CCounterPanes* m_counters = nullptr;
  std::unique_ptr<CFrameLayout> m_layout;
  std::map<int, QDockWidget*> m_panes;
  std::unique_ptr<CFrameResultActions> m_resultActions;
  std::unique_ptr<CStoredComboHistory> m_comboHistory;  ///< the find dialog's history, kept in the settings
  CPairhoundView* m_view = nullptr;
  CFilePropertyViewWnd* m_propertiesPane = nullptr;
  CFileTypesReportView* m_typeReport = nullptr;
  CFileTypesGraphViewCount* m_typeChartCount = nullptr;
  CFileTypesGraphViewSize* m_typeChartSize = nullptr;
  CPaneFoldersArray* m_scanPathsPane = nullptr;
  CPaneFoldersArray* m_excludedPathsPane = nullptr;
  CFilterTaskPanel* m_filtersPanel = nullptr;
  CDupScanProgressDlg* m_progressDlg = nullptr;
  CScanEventsPopup* m_eventsPopup = nullptr;
  QDockWidget* m_fieldChooser = nullptr;
  QListWidget* m_fieldChooserList = nullptr;
  QTimer m_commandLineTimer;
  CScanEndWatchdog* m_scanEndWatchdog = nullptr;
  bool m_awaitingScanEnd = false;        ///< a scan started and its end has not been handled
  bool m_endDeliveredByWatchdog = false;  ///< the watchdog delivered the last scan's end: a late copy is ignored
  EScanOutcome m_lastScanOutcome = EScanOutcome::Completed;  ///< how the last scan or import ended
  bool m_firstActivation = true;
  bool m_placementAwaitsFrame = false;  ///< first placed before the platform reported the window's frame
  bool m_dockLayoutRestored = false;  ///< the panes were placed as saved, not as first built
  bool m_appearancePending = false;
  bool m_runningCommandLine = false;
  bool m_closingUnasked = false;  ///< the session was told to end: the close asks nothing
  CPreference<std::string> m_lastDocName{kLastDocName, std::string()};
};
