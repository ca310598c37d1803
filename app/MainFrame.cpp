// The main window: command bars, docking panes, status counters, the scan run and the unattended run's end.
#include "app/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QUrl>
#include <utility>

#include "app/AboutDlg.h"
#include "app/CommandBars.h"
#include "app/CommandIds.h"
#include "app/CommandLineSteps.h"
#include "app/CounterPanes.h"
#include "app/CustomizeDlg.h"
#include "app/DupScanProgressDlg.h"
#include "app/ExportDlg.h"
#include "app/FeedbackDlg.h"
#include "app/FileHashDlg.h"
#include "app/FilterTaskPanel.h"
#include "app/FrameLayout.h"
#include "app/FrameResultActions.h"
#include "app/HelpManager.h"
#include "app/PairhoundDoc.h"
#include "app/PaneAppearance.h"
#include "app/PaneFoldersArray.h"
#include "app/ProductVersion.h"
#include "app/RecentFileList.h"
#include "app/ResetDocTemplate.h"
#include "app/ScanEndWatchdog.h"
#include "app/ScanErrorDlg.h"
#include "app/ScanEventsPopup.h"
#include "app/SplashScreenEx.h"
#include "app/StoredComboHistory.h"
#include "app/UnattendedRun.h"
#include "app/VerticalScrollArea.h"
#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/FolderEnumThread.h"
#include "engine/GeneralSettings.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "fileops/MarkedFile.h"
#include "filetypes/FileTypesGraphViewCount.h"
#include "filetypes/FileTypesGraphViewSize.h"
#include "filetypes/FileTypesReportView.h"
#include "platform/AsciiText.h"
#include "platform/FileUtil.h"
#include "platform/NumberFormatter.h"
#include "platform/PathParts.h"
#include "platform/PathText.h"
#include "reports/DuplicateTypeStats.h"
#include "reportsui/ImportXMLDlg.h"
#include "reportsui/SummaryReportDlg.h"
#include "results/DupResultMgrDlg.h"
#include "results/FieldChooser.h"
#include "results/FilePropertyViewWnd.h"
#include "results/PairhoundView.h"
#include "settingsui/SettingsGlobalDlg.h"
#include "settingsui/SettingsProjectDlg.h"
#include "settingsui/WizardPropSheet.h"
#include "ui/PrinterSettings.h"
#include "ui/UserPrompts.h"
#include "update/UpdateCheckDlg.h"

namespace {

constexpr const char* kAppTitle = "Geminor";
// This is the delay between an operation's end and RunCommandLineActions. A run with a project
// flag may stretch or shorten it through StepDelayMs.
constexpr int kCommandLineDelayMs = 500;
// How long closing the window waits for a cancelled scan to end before it saves the project.
constexpr int kCancelledScanWaitMs = 10000;
// The window's size until it is first shown and placed.
constexpr QSize kDefaultFrameSize(1000, 700);

/** One docking pane: its id, caption, minimum size and the command that shows it. */
struct PaneInfo {
  int id;
  const char* caption;
  int minWidth;
  int minHeight;
  int commandId;
  QStyle::StandardPixmap icon;
};

// The order of this table is the order in which CreateDockingPanes makes the panes, and the order
// in which CyclePaneFocus visits the visible ones after the central view. Where each pane docks is
// decided in CreateDockingPanes, not here.
const PaneInfo kPanes[] = {
    {IDP_SCAN_PATHS, "搜索路径", 210, 100, ID_VIEW_SEARCH_PATHS, QStyle::SP_DirOpenIcon},
    {IDP_EXCLUDED_PATHS, "排除路径", 210, 100, ID_VIEW_EXCLUDED_PATHS, QStyle::SP_DirClosedIcon},
    {IDP_FILE_PROPERTIES, "文件属性", 210, 100, ID_VIEW_FILE_PROPERTIES, QStyle::SP_FileDialogInfoView},
    {IDP_FILTERS, "过滤条件", 200, 100, ID_VIEW_FILTERS, QStyle::SP_FileDialogContentsView},
    {IDP_FILE_TYPES, "文件类型", 175, 175, ID_VIEW_FILE_TYPES, QStyle::SP_FileDialogDetailedView},
    {IDP_FILE_TYPES_CHART_COUNT, "文件类型图(数量)", 175, 175, ID_VIEW_FILE_TYPES_CHART_COUNT, QStyle::SP_FileDialogListView},
    {IDP_FILE_TYPES_CHART_SIZE, "文件类型图(大小)", 175, 175, ID_VIEW_FILE_TYPES_CHART_SIZE, QStyle::SP_FileDialogListView},
};

// This is a linear search of the table. An id that is not in it gives an empty caption.
QString PaneCaption(int paneId) {
  for (const PaneInfo& pane : kPanes)
    if (pane.id == paneId) return QString::fromUtf8(pane.caption);
  return QString();
}

}  // namespace

// A completed import ignores the count. Any outcome other than Completed or Cancelled is reported
// as a failure. The group count is formatted by CNumberFormatter, so it carries that formatter's
// grouping.
QString CMainFrame::ImportEndText(EScanOutcome outcome, size_t groupsKept) {
  if (outcome == EScanOutcome::Completed) return QStringLiteral("重复报告 XML 导入处理完成");
  const QString groups =
      QString::fromStdString(CNumberFormatter::GetInstance().Format(static_cast<int64_t>(groupsKept)));
  if (outcome == EScanOutcome::Cancelled)
    return QStringLiteral("重复报告 XML 导入已停止：保留了已读入的 %1 个重复文件组").arg(groups);
  return QStringLiteral("重复报告 XML 导入失败：保留了已读入的 %1 个重复文件组").arg(groups);
}

// A function-local static gives every caller the same text. event() puts it back in place of any
// status tip while a scan runs.
const QString& CMainFrame::ScanRunningPrompt() {
  static const QString prompt = QStringLiteral("正在扫描重复文件，请稍候...");
  return prompt;
}

// The order of the steps matters. The command bars exist before LoadCommandBars restores them. The
// panes exist before CreateViews puts the type views into them. The field chooser exists before
// CreateViews replaces its list. The commands are registered last, once the view's actions exist.
CMainFrame::CMainFrame(CResetDocTemplate& docTemplate, FrameContext context)
    : m_template(docTemplate), m_context(std::move(context)) {
  setObjectName(QStringLiteral("VQSPairhound"));
  setAcceptDrops(true);
  // This size holds only until ActivateFrame places the window on its screen.
  resize(kDefaultFrameSize);

  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  m_counters = new CCounterPanes(statusBar());
  m_commands = new CCommandBars(this);
  // Each time the command bars refresh, the results view updates its own actions first; the hook
  // does nothing while there is no view.
  m_commands->SetUpdateHook([this] {
    if (m_view != nullptr) m_view->UpdateCommandStates();
  });
  connect(m_commands, &CCommandBars::menuAboutToShow, this, &CMainFrame::UpdateCommandUI);
  // The field-chooser callback flips the bar's visibility and refreshes the command states. The
  // title callback gives an empty text while no document is attached.
  m_resultActions = std::make_unique<CFrameResultActions>(
      this, CDupList::GetInstance(),
      [this] {
        m_fieldChooser->setVisible(m_fieldChooser->isHidden());
        UpdateCommandUI();
      },
      [this] { return m_document != nullptr ? m_document->GetTitle() : QString(); });
  CDupResultMgrDlg::SetHelpHandler([](int contextId) { CHelpManager::GetInstance().ShowContext(contextId); });
  m_layout = std::make_unique<CFrameLayout>(*this, *m_commands);
  // The result is ignored. A missing or unreadable block leaves the bars as CCommandBars made
  // them.
  m_layout->LoadCommandBars();

  // The panes are made, and the saved docking layout is restored, around this placeholder.
  // CreateViews then replaces it with the results view, which has the same minimum size.
  auto* placeholder = new QWidget(this);
  placeholder->setObjectName(QStringLiteral("ResultsPlaceholder"));
  placeholder->setMinimumSize(kUsableResultsSize);
  setCentralWidget(placeholder);
  CreateDockingPanes();
  CreateFieldChooser();
  CreateViews();
  setWindowTitle(FormatFrameTitle(false, std::string()));
  // The dialog is made once, hidden, and reused. OnProjectRun resets and shows it for each scan.
  m_progressDlg = new CDupScanProgressDlg(this);
  m_progressDlg->hide();
  m_eventsPopup = new CScanEventsPopup(this);
  connect(m_eventsPopup, &CScanEventsPopup::itemClicked, this, [this](int id) {
    if (id == CScanEventsPopup::kItemShowEvents) OnViewEventLog();
  });

  // This timer is started, or restarted, by every OnOperationFinished. Only its last start leads
  // to RunCommandLineActions.
  m_commandLineTimer.setSingleShot(true);
  m_commandLineTimer.setInterval(kCommandLineDelayMs);
  connect(&m_commandLineTimer, &QTimer::timeout, this, &CMainFrame::RunCommandLineActions);

  // OnHubMessage handles these two messages only. The destructor unsubscribes the frame before any
  // member goes.
  CNotifyHub::GetInstance().Subscribe(this, WM_OPERATION_STARTED);
  CNotifyHub::GetInstance().Subscribe(this, WM_OPERATION_FINISHED);
  ResetCounterPanes();
  // The watchdog gets four callbacks. The first tells whether the scan thread is idle and its idle
  // event is set. The second tells whether this window still waits for the end. The third repaints
  // the window and the progress dialog. The fourth is DeliverLostScanEnd.
  m_scanEndWatchdog = new CScanEndWatchdog(
      {[] {
         CFolderEnumThread& scan = CFolderEnumThread::GetInstance();
         return !scan.IsScanning() && scan.IdleEvent().IsSet();
       },
       [this] { return m_awaitingScanEnd; },
       [this] {
         repaint();
         m_progressDlg->repaint();
       },
       [this] { DeliverLostScanEnd(); }},
      this);

  RegisterCommands();
  UpdateRecentFiles();
  UpdatePaneCaptions();
  UpdateCommandUI();
}

// The view is given null for the result actions and combo history, which this frame owns and
// destroys. The panes and the field chooser are cut off from this frame, so signals they send
// while Qt destroys the children no longer reach its slots.
CMainFrame::~CMainFrame() {
  CNotifyHub::GetInstance().Unsubscribe(this);
  if (m_view != nullptr) {
    m_view->SetResultActions(nullptr);
    m_view->SetComboHistory(nullptr);
  }
  for (const auto& [id, pane] : m_panes) pane->disconnect(this);
  m_fieldChooser->disconnect(this);
}

// Null is accepted. Either way the title and the command states are refreshed at once, and after
// that they follow the document's signals.
void CMainFrame::AttachDocument(CPairhoundDoc* document) {
  m_document = document;
  if (document != nullptr) {
    connect(document, &CPairhoundDoc::modifiedChanged, this, &CMainFrame::UpdateCommandUI);
    connect(document, &CPairhoundDoc::titleChanged, this, &CMainFrame::OnUpdateFrameTitle);
  }
  OnUpdateFrameTitle();
  UpdateCommandUI();
}

void CMainFrame::ShowSplash() {
  // A run started with a project flag shows no splash. Neither does a general setting of 0.
  if (m_context.commandLine != nullptr && m_context.commandLine->HasProjectFlag()) return;
  if (CGeneralSettings::GetInstance().ShowSplash() == 0) return;
  auto* splash = new CSplashScreenEx;
  splash->Create(this, QStringLiteral("Geminor v%1").arg(QString::fromStdString(GetProductVersion())), 3500,
                 CSplashScreenEx::SPLASH_DROP_SHADOW | CSplashScreenEx::SPLASH_CENTER_SCREEN |
                     CSplashScreenEx::SPLASH_HIDE_ON_INPUT);
  splash->SetBitmapFile(QStringLiteral(":/res/splash.png"), 255, 0, 255);
  splash->Show();
}

void CMainFrame::ActivateFrame() {
  // Only the first activation places the window. It keeps a restored placement unless it no longer
  // fits, and makes a first placement when nothing was restored.
  const bool first = std::exchange(m_firstActivation, false);
  if (first) FitToScreen(!m_layout->RestorePlacement());
  show();
  // Measured once shown: the panes' tab bars exist from then on.
  if (first && !m_dockLayoutRestored) m_layout->FitFirstDockLayout();
}

// A window without a saved placement opens over most of the free area of its screen. A restored one stays as saved
// where the screen it was left on still holds it; otherwise (that screen is gone or smaller now, a higher scale
// factor) it is shrunk and moved onto the screen it is shown on.
void CMainFrame::FitToScreen(bool firstPlacement) {
  // A restored window is fitted to the screen that holds its frame's centre. A first placement, or
  // a centre that lies on no screen, uses the window's own screen and then the primary one.
  const QScreen* shownOn = firstPlacement ? nullptr : QGuiApplication::screenAt(frameGeometry().center());
  if (shownOn == nullptr) shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  // A maximized or full-screen window, or a run with no screen at all, is left as it is.
  if (shownOn == nullptr || isMaximized() || isFullScreen()) return;
  const QRect free = shownOn->availableGeometry();
  // These are the total extra width and height of the title bar and borders, as one size.
  const QSize frameMargins = frameGeometry().size() - geometry().size();
  if (firstPlacement) {
    // The window manager may report its title bar and borders only once the window is shown: the placement is
    // made again then.
    const QMargins margins = FrameMargins();
    // Zero margins mean the window manager has not reported the frame yet. event() then repeats
    // the first placement as soon as the margins appear.
    m_placementAwaitsFrame = margins.isNull();
    setGeometry(CFrameLayout::FirstClientGeometry(free, margins, minimumSizeHint().expandedTo(minimumSize())));
    return;
  }
  // For example, a 1600x1000 window with 10x40 of frame on a 1366x728 free area shrinks to
  // 1356x688, so that its frame fits.
  resize(size().boundedTo(free.size() - frameMargins));
  // Only a frame that still sticks out of the free area is moved, and then it is centred on it.
  if (free.contains(frameGeometry())) return;
  QRect placed = frameGeometry();
  placed.moveCenter(free.center());
  move(placed.topLeft());
}

// These are the per-side distances between the frame and the client rectangle. They are all zero
// while the window manager reports no frame, which FitToScreen and event() read as "not yet
// known".
QMargins CMainFrame::FrameMargins() const {
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

// closeEvent saves the docking layout only when this holds. A layout whose panes squeeze the
// central view below kUsableResultsSize is therefore not kept.
bool CMainFrame::IsResultsViewUsable() const {
  const QWidget* results = centralWidget();
  return results != nullptr && results->width() >= kUsableResultsSize.width() &&
         results->height() >= kUsableResultsSize.height();
}

QAction* CMainFrame::GetAction(int commandId) const { return m_commands->Action(commandId); }

// An id that has no pane gives null.
QDockWidget* CMainFrame::GetPane(int paneId) const {
  const auto it = m_panes.find(paneId);
  return it == m_panes.end() ? nullptr : it->second;
}

// Made with the frame, before any scan, also in a window started to write a report: the results reach views that
// are laid out as the window shows them.
void CMainFrame::CreateViews() {
  m_view = new CPairhoundView(this);
  m_view->setMinimumSize(kUsableResultsSize);
  setCentralWidget(m_view);
  // Each type view is created with its dock as parent, and the loop below then makes it the dock's
  // widget.
  m_typeReport = new CFileTypesReportView(m_panes[IDP_FILE_TYPES]);
  m_typeChartCount = new CFileTypesGraphViewCount(m_panes[IDP_FILE_TYPES_CHART_COUNT]);
  m_typeChartSize = new CFileTypesGraphViewSize(m_panes[IDP_FILE_TYPES_CHART_SIZE]);
  m_view->SetResultActions(m_resultActions.get());
  // The combo history is made only once. Because of that, a later call keeps the stored histories
  // it already holds.
  if (!m_comboHistory) m_comboHistory = std::make_unique<CStoredComboHistory>();
  m_view->SetComboHistory(m_comboHistory.get());
  // The same object answers the results view and the file-type report. Marking by extension
  // therefore reaches the view through m_resultActions, which checks that the view still exists.
  m_resultActions->SetView(m_view);
  m_typeReport->SetResultsView(m_resultActions.get());
  // The statistics count the files the scan saw: those gone are counted no more, and the duplicates are counted
  // again from the list as it is now.
  connect(m_view, &CPairhoundView::filesChanged, this, [this](const std::vector<CMarkedFile>& vanished) {
    CFileTypeStats& stats = CFileTypeStats::GetInstance();
    for (const CMarkedFile& file : vanished) stats.RemoveFile(file.path, file.size);
    RecountDuplicatesInFileTypeStats(CDupList::GetInstance(), stats);
    m_typeReport->Populate();
    m_typeChartCount->Refill();
    m_typeChartSize->Refill();
    UpdateScanCounters();
    UpdateCommandUI();
  });
  // Each type view replaces the empty body that CreateDockingPanes gave its pane. The old body is
  // deleted once it has been replaced.
  const std::pair<int, QWidget*> typeViews[] = {
      {IDP_FILE_TYPES, m_typeReport}, {IDP_FILE_TYPES_CHART_COUNT, m_typeChartCount},
      {IDP_FILE_TYPES_CHART_SIZE, m_typeChartSize}};
  for (const auto& [paneId, typeView] : typeViews) {
    QWidget* emptyBody = m_panes[paneId]->widget();
    m_panes[paneId]->setWidget(typeView);
    delete emptyBody;
  }
  // The placeholder list made by CreateFieldChooser gives way to the list that the view builds for
  // its own columns.
  QWidget* emptyList = m_fieldChooser->widget();
  m_fieldChooserList = m_view->CreateFieldChooser(m_fieldChooser);
  m_fieldChooser->setWidget(m_fieldChooserList);
  delete emptyList;
  RegisterViewCommands();
  UpdateCommandUI();
}

// The results view's commands run its own actions; the frame's menu entries and buttons stand in for them.
void CMainFrame::RegisterViewCommands() {
  for (int id : m_commands->CommandIds()) {
    QAction* viewAction = m_view->Action(id);
    // The filter edit is left out of the loop: UseFilterEditAction hands the view's own action to
    // the command bars instead.
    if (viewAction == nullptr || id == ID_RESULTS_FILTER_EDIT) continue;
    // Triggering, enabling and checking all come from the view's action, so the frame's entry
    // never keeps a state of its own.
    m_commands->SetHandler(id, [viewAction] { viewAction->trigger(); }, [viewAction] { return viewAction->isEnabled(); },
                           [viewAction] { return viewAction->isChecked(); });
    // The frame's entry follows the view's action whenever the view changes it, not only when a menu opens.
    QAction* frameAction = m_commands->Action(id);
    const auto follow = [frameAction, viewAction] {
      frameAction->setEnabled(viewAction->isEnabled());
      if (frameAction->isCheckable()) frameAction->setChecked(viewAction->isChecked());
    };
    // Both signals are followed, so the entry catches enable changes as well as check changes.
    connect(viewAction, &QAction::changed, frameAction, follow);
    connect(viewAction, &QAction::toggled, frameAction, follow);
  }
  m_commands->UseFilterEditAction(m_view->Action(ID_RESULTS_FILTER_EDIT));
}

void CMainFrame::CreateDockingPanes() {
  for (const PaneInfo& info : kPanes) {
    auto* dock = new QDockWidget(PaneCaption(info.id), this);
    // restoreState matches docks by object name, and that name is built from the pane id. Changing
    // an id therefore loses the saved layout of that pane.
    dock->setObjectName(QStringLiteral("pane%1").arg(info.id));
    dock->setMinimumSize(info.minWidth, info.minHeight);
    dock->setWindowIcon(style()->standardIcon(info.icon));
    auto* body = new QWidget(dock);
    body->setObjectName(QStringLiteral("paneBody%1").arg(info.id));
    dock->setWidget(body);
    // Showing or hiding a pane changes the enabled and checked commands. It can also remake tab
    // bars, whose look is applied again later.
    connect(dock, &QDockWidget::visibilityChanged, this, &CMainFrame::UpdateCommandUI);
    connect(dock, &QDockWidget::visibilityChanged, this, &CMainFrame::ApplyAppearanceLater);
    connect(dock, &QDockWidget::dockLocationChanged, this, &CMainFrame::ApplyAppearanceLater);
    connect(dock, &QDockWidget::topLevelChanged, this, &CMainFrame::ApplyAppearanceLater);
    m_panes[info.id] = dock;
  }
  CreatePaneBodies();
  // This is the default arrangement: scan paths on the left with file properties split below, and
  // excluded paths tabbed with scan paths. Filters go on the right. The three file-type views are
  // tabbed together at the bottom.
  addDockWidget(Qt::LeftDockWidgetArea, m_panes[IDP_SCAN_PATHS]);
  splitDockWidget(m_panes[IDP_SCAN_PATHS], m_panes[IDP_FILE_PROPERTIES], Qt::Vertical);
  tabifyDockWidget(m_panes[IDP_SCAN_PATHS], m_panes[IDP_EXCLUDED_PATHS]);
  addDockWidget(Qt::RightDockWidgetArea, m_panes[IDP_FILTERS]);
  addDockWidget(Qt::BottomDockWidgetArea, m_panes[IDP_FILE_TYPES]);
  tabifyDockWidget(m_panes[IDP_FILE_TYPES], m_panes[IDP_FILE_TYPES_CHART_COUNT]);
  tabifyDockWidget(m_panes[IDP_FILE_TYPES], m_panes[IDP_FILE_TYPES_CHART_SIZE]);
  // The saved layout is applied over the defaults. When it is missing or unreadable, the defaults
  // stand and ActivateFrame fits them to the window.
  m_dockLayoutRestored = m_layout->LoadDockingLayout();
  // These calls choose which tab of each tabbed group is in front.
  m_panes[IDP_SCAN_PATHS]->raise();
  m_panes[IDP_FILE_TYPES]->raise();
  ApplyAppearance();
}

void CMainFrame::ApplyAppearance() {
  // The flag is cleared first, so the next ApplyAppearanceLater schedules a new pass.
  m_appearancePending = false;
  CPaneAppearance::Apply(*this, CPaneAppearance::FromSettings());
}

// The window remakes the panes' tab bars as panes move, open and close: their look follows once the move is done.
void CMainFrame::ApplyAppearanceLater() {
  // Many signals from a single move lead to one pass, which runs on the next turn of the event
  // loop.
  if (m_appearancePending) return;
  m_appearancePending = true;
  QTimer::singleShot(0, this, &CMainFrame::ApplyAppearance);
}

void CMainFrame::CreatePaneBodies() {
  m_scanPathsPane = new CPaneFoldersArray(m_panes[IDP_SCAN_PATHS]);
  m_excludedPathsPane = new CPaneFoldersArray(m_panes[IDP_EXCLUDED_PATHS]);
  for (CPaneFoldersArray* pane : {m_scanPathsPane, m_excludedPathsPane}) {
    // Enabling or adding paths changes the counts shown in the pane captions. It can also change
    // whether a scan may start.
    connect(pane, &CPaneFoldersArray::PaneCaptionsChanged, this, [this] {
      UpdatePaneCaptions();
      UpdateCommandUI();
    });
  }
  m_panes[IDP_SCAN_PATHS]->setWidget(m_scanPathsPane);
  m_panes[IDP_EXCLUDED_PATHS]->setWidget(m_excludedPathsPane);
  m_propertiesPane = new CFilePropertyViewWnd(m_panes[IDP_FILE_PROPERTIES]);
  m_panes[IDP_FILE_PROPERTIES]->setWidget(m_propertiesPane);

  m_filtersPanel = new CFilterTaskPanel;
  connect(m_filtersPanel, &CFilterTaskPanel::LinkClicked, this, &CMainFrame::OnTaskPanelLink);
  // The filter panel sits in a scroll area, so a short pane scrolls it instead of squeezing it.
  auto* scroller = new CVerticalScrollArea(m_filtersPanel, m_panes[IDP_FILTERS]);
  scroller->setFrameShape(QFrame::NoFrame);
  m_panes[IDP_FILTERS]->setWidget(scroller);
}

void CMainFrame::OnTaskPanelLink(int commandId) {
  // The help link is handled here. Any other id triggers the frame's action for that id, and an id
  // without an action does nothing.
  if (commandId == CFilterTaskPanel::ID_FILTER_HELP) {
    CHelpManager::GetInstance().ShowContext(kHelpFilters);
    return;
  }
  if (QAction* action = GetAction(commandId)) action->trigger();
}

void CMainFrame::CreateFieldChooser() {
  m_fieldChooser = new QDockWidget(QStringLiteral("字段选择器"), this);
  m_fieldChooser->setObjectName(QStringLiteral("FieldChooser"));
  // With no dock area allowed, the field chooser can only float.
  m_fieldChooser->setAllowedAreas(Qt::NoDockWidgetArea);
  m_fieldChooserList = new QListWidget(m_fieldChooser);
  m_fieldChooser->setWidget(m_fieldChooserList);
  // A floating bar is a window of its own, shown for a moment as it floats (which makes the frame's window too,
  // whose borders the first placement measures).
  m_fieldChooser->setFloating(true);
  // The bar is placed 100 pixels from the left and a third of the way down the primary screen.
  // Without a screen the height is 0, so the bar goes to the top.
  const QRect screen = QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->geometry() : QRect();
  m_fieldChooser->move(100, screen.height() / 3);
  m_fieldChooser->hide();
  connect(m_fieldChooser, &QDockWidget::visibilityChanged, this, &CMainFrame::UpdateCommandUI);
}

void CMainFrame::RegisterCommands() {
  CCommandBars& c = *m_commands;
  // Each rule checks IsCommandEnabled against a fresh CommandState, so the enabled state is worked
  // out again every time it is asked for.
  const auto rule = [this](int id) { return [this, id] { return IsCommandEnabled(id, CurrentCommandState()); }; };

  c.SetHandler(ID_FILE_NEW, [this] { m_template.OnFileNew(); }, rule(ID_FILE_NEW));
  c.SetHandler(ID_FILE_OPEN, [this] { m_template.OnFileOpen(); }, rule(ID_FILE_OPEN));
  // Save and Save As do nothing while no document is attached.
  c.SetHandler(ID_FILE_SAVE, [this] { if (m_document) m_document->DoFileSave(); }, rule(ID_FILE_SAVE));
  c.SetHandler(ID_FILE_SAVE_AS, [this] { if (m_document) m_document->DoFileSaveAs(); }, rule(ID_FILE_SAVE_AS));
  c.SetHandler(ID_PROJECT_RUN, [this] { OnProjectRun(); }, rule(ID_PROJECT_RUN));
  // Exit goes through close(), and so through closeEvent's cancel, save prompt and saved state.
  c.SetHandler(ID_APP_EXIT, [this] { close(); });
  c.SetHandler(ID_VIEW_CUSTOMIZE, [this] {
    CCustomizeDlg dialog(*m_commands, this);
    // Only an accepted dialog changes the toolbar. The new bars are saved at once, not when the
    // window closes.
    if (dialog.exec() != QDialog::Accepted) return;
    m_commands->SetToolBarItems(dialog.ToolBarItems(), dialog.UserMenus());
    m_layout->SaveCommandBars();
  });
  c.SetHandler(ID_FILE_PRINT_SETUP,
               [this] { CUserPrompts::SetUpPage(this, CPrinterSettings::GetInstance().Printer()); });
  // The recent-file commands use the ids from ID_FILE_MRU_FILE1 onwards, one per entry. Entry i
  // opens the i-th recent file.
  for (int i = 0; i < kRecentFileCount; ++i)
    c.SetHandler(ID_FILE_MRU_FILE1 + i, [this, i] { OpenRecentFile(i); }, rule(ID_FILE_MRU_FILE1 + i));

  QToolBar* toolBar = c.ToolBar();
  // Commands that have no enable rule get {}, and their checked state shows whether the bar or
  // pane is visible.
  c.SetHandler(ID_VIEW_TOOLBAR, [toolBar] { toolBar->setVisible(toolBar->isHidden()); }, {},
               [toolBar] { return !toolBar->isHidden(); });
  c.SetHandler(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(statusBar()->isHidden()); }, {},
               [this] { return !statusBar()->isHidden(); });
  for (const PaneInfo& pane : kPanes)
    c.SetHandler(pane.commandId, [this, id = pane.id] { TogglePane(id); }, {},
                 [this, id = pane.id] { return !m_panes.at(id)->isHidden(); });
  c.SetHandler(ID_REPORT_FIELD_CHOOSER, [this] { m_fieldChooser->setVisible(m_fieldChooser->isHidden()); }, {},
               [this] { return !m_fieldChooser->isHidden(); });

  c.SetHandler(ID_FILE_NEW_WIZARD, [this] { OnFileNewWizard(); }, rule(ID_FILE_NEW_WIZARD));
  c.SetHandler(ID_PROJECT_SETTINGS, [this] { OnProjectSettings(); }, rule(ID_PROJECT_SETTINGS));
  c.SetHandler(ID_GLOBAL_SETTINGS, [this] { OnGlobalSettings(); }, rule(ID_GLOBAL_SETTINGS));
  c.SetHandler(ID_FILE_EXPORT, [this] { OnFileExport(); }, rule(ID_FILE_EXPORT));
  c.SetHandler(ID_FILE_IMPORT_XML, [this] { OnFileImportXml(); }, rule(ID_FILE_IMPORT_XML));
  c.SetHandler(ID_RESULTS_SUMMARY_REPORT, [this] {
    CSummaryReportDlg dialog(this);
    dialog.exec();
  }, rule(ID_RESULTS_SUMMARY_REPORT));
  c.SetHandler(ID_TOOLS_UPDATE_CHECK, [this] {
    CUpdateCheckDlg dialog(this);
    dialog.exec();
  });
  c.SetHandler(ID_HELP_FEEDBACK, [this] {
    CFeedbackDlg dialog(this);
    dialog.exec();
  });
  c.SetHandler(ID_VIEW_EVENT_LOG, [this] { OnViewEventLog(); }, rule(ID_VIEW_EVENT_LOG));
  c.SetHandler(ID_TOOLS_FILE_HASH, [this] {
    CFileHashDlg dialog(this);
    dialog.exec();
  });
  c.SetHandler(ID_HELP_CONTENTS, [] { CHelpManager::GetInstance().ShowContents(); });
  c.SetHandler(ID_HELP_RELEASE_NOTES, [this] { OnHelpReleaseNotes(); });
  c.SetHandler(ID_APP_ABOUT, [this] {
    CAboutDlg dialog(this);
    dialog.exec();
  });
  c.SetHandler(ID_NEXT_PANE, [this] { CyclePaneFocus(1); });
  c.SetHandler(ID_PREV_PANE, [this] { CyclePaneFocus(-1); });
}

bool CMainFrame::IsScanning() const { return CFolderEnumThread::GetInstance().IsScanning(); }

// The group count and the log entries are read only while no scan runs. During a scan they stay as
// CommandState leaves them.
CommandState CMainFrame::CurrentCommandState() const {
  CommandState state;
  state.scanning = IsScanning();
  state.scanPathCount = CProjectSettings::GetInstance().ScanPaths.GetSize();
  state.modified = m_document && m_document->IsModified();
  if (!state.scanning) {
    state.groupCount = CDupList::GetInstance().GetGroupCount();
    state.logEntries = CScanErrorLog::GetInstance().Count();
  }
  return state;
}

void CMainFrame::UpdateCommandUI() { m_commands->Update(); }

// With no document, the title is only the application's name. An unsaved document adds the
// version. A saved document also adds, in brackets, the file name and extension as CPathParts
// splits them, with no folder.
QString CMainFrame::FormatFrameTitle(bool hasDocument, const std::string& path) {
  const QString title = QString::fromLatin1(kAppTitle);
  if (!hasDocument) return title;
  const QString version = QString::fromStdString(GetProductVersion());
  if (path.empty()) return QStringLiteral("%1 v%2").arg(title, version);
  const CPathParts parts(path);
  return QStringLiteral("%1 v%2 [%3%4]")
      .arg(title, version, PathToText(parts.GetFileName()), PathToText(parts.GetExt()));
}

void CMainFrame::OnUpdateFrameTitle() {
  setWindowTitle(FormatFrameTitle(m_document != nullptr, m_document ? m_document->GetPathName() : std::string()));
}

void CMainFrame::UpdateRecentFiles() {
  // Without a recent-file list, the menu gets an empty list.
  m_commands->SetRecentFiles(m_context.recentFiles != nullptr ? m_context.recentFiles->Files()
                                                              : std::vector<std::string>());
  UpdateCommandUI();
}

void CMainFrame::UpdatePaneCaptions() {
  // Each caption is followed by the number of enabled paths in brackets, so three enabled scan
  // paths give "<caption> (3)".
  m_panes[IDP_SCAN_PATHS]->setWindowTitle(
      QStringLiteral("%1 (%2)").arg(PaneCaption(IDP_SCAN_PATHS)).arg(m_scanPathsPane->CountEnabled()));
  m_panes[IDP_EXCLUDED_PATHS]->setWindowTitle(
      QStringLiteral("%1 (%2)").arg(PaneCaption(IDP_EXCLUDED_PATHS)).arg(m_excludedPathsPane->CountEnabled()));
}

void CMainFrame::TogglePane(int paneId) {
  QDockWidget* pane = GetPane(paneId);
  if (pane == nullptr) return;
  // A hidden pane is also raised, so that it comes in front of its tab group. A shown pane is
  // closed, not deleted.
  if (pane->isHidden()) {
    pane->show();
    pane->raise();
  } else {
    pane->close();
  }
  UpdateCommandUI();
}

void CMainFrame::LoadPanesFromSettings() {
  CProjectSettings& settings = CProjectSettings::GetInstance();
  // PanesLoaded is 0 while the panes reload. SavePanesToSettings then skips the filters rather
  // than writing back a panel that is not loaded yet.
  settings.PanesLoaded = 0;
  // The view's records are released before the panes point at the settings' path lists.
  m_view->ReleaseRecords();
  m_view->RefreshReport();
  m_scanPathsPane->SetPathList(&settings.ScanPaths);
  m_excludedPathsPane->SetPathList(&settings.ExcludedPaths);
  m_scanPathsPane->LoadFromSettings();
  m_excludedPathsPane->LoadFromSettings();
  m_filtersPanel->LoadFromSettings();
  UpdatePaneCaptions();
  settings.PanesLoaded = 1;
  UpdateCommandUI();
}

void CMainFrame::SavePanesToSettings() {
  // A path pane is written back only once it has a list. The false argument is passed as given.
  if (m_scanPathsPane->GetPathList() != nullptr) m_scanPathsPane->SaveToSettings(false);
  if (m_excludedPathsPane->GetPathList() != nullptr) m_excludedPathsPane->SaveToSettings(false);
  if (CProjectSettings::GetInstance().PanesLoaded != 0) m_filtersPanel->SaveToSettings();
  UpdatePaneCaptions();
}

void CMainFrame::SaveLastDocName() {
  if (!m_document) return;
  // The path is trimmed. A document without a path leaves the name saved earlier in place.
  const std::string path(Trim(m_document->GetPathName()));
  if (path.empty()) return;
  m_lastDocName.Set(path);
}

void CMainFrame::UpdateScanCounters() {
  const CFolderEnumThread& scan = CFolderEnumThread::GetInstance();
  const CDupList& list = CDupList::GetInstance();
  ScanCounts counts;
  counts.filesScanned = scan.GetFileCount();
  counts.foldersScanned = scan.GetFolderCount();
  counts.duplicateFiles = list.GetDuplicateCount();
  counts.duplicateBytes = list.GetTotalSize();
  m_counters->SetCounts(counts);
}

void CMainFrame::ResetCounterPanes() { m_counters->Reset(); }

void CMainFrame::OnProjectRun() {
  // A report that cannot be written is refused before the scan. A run given `exit` ends here; otherwise the window
  // scans for the user all the same and tells of the report where it would have been written, after the scan.
  if (CUnattendedRun* run = m_context.commandLine;
      run != nullptr && TellReportTargetRefused(*run) && run->ShouldExit()) {
    EndCommandLineActions(*run);
    return;
  }
  // The panes are saved first, so the scan reads the paths and filters as shown.
  SavePanesToSettings();
  if (m_propertiesPane != nullptr) m_propertiesPane->ClearProperties();
  m_view->ReleaseRecords();
  // When the scan starts, the progress dialog is shown over the frame. When it is refused, the
  // view is populated again and the refusal is told. A command-line run ends there only when
  // TellScanRefused says so.
  if (CFolderEnumThread::GetInstance().StartScan()) {
    m_progressDlg->ResetForScan();
    m_progressDlg->CentreOn(*this);
    m_progressDlg->show();
    m_progressDlg->repaint();
  } else {
    m_view->Populate();
    if (TellScanRefused(this, m_context.commandLine)) EndCommandLineActions(*m_context.commandLine);
  }
  UpdateCommandUI();
}

void CMainFrame::OnHubMessage(const HubMessage& message) {
  if (message.Id() == WM_OPERATION_STARTED)
    OnOperationStarted(message.Operation());
  else if (message.Id() == WM_OPERATION_FINISHED)
    OnOperationFinished(message.Operation(), message.Outcome());
}

void CMainFrame::OnOperationStarted(EOperation operation) {
  if (operation == EOperation::Scan) {
    // The watchdog is armed for scans only. The delivered flag is cleared, so an end left over
    // from an earlier scan is not mistaken for this one.
    m_awaitingScanEnd = true;
    m_endDeliveredByWatchdog = false;
    m_scanEndWatchdog->Arm();
  }
  ResetCounterPanes();
  statusBar()->showMessage(operation == EOperation::Import ? QStringLiteral("正在导入导出折重复文件...") : ScanRunningPrompt());
  UpdateCommandUI();
}

void CMainFrame::OnOperationFinished(EOperation operation, EScanOutcome outcome) {
  if (operation == EOperation::Scan) {
    // Once the watchdog has delivered the end, the real end can still arrive later. It is dropped
    // once, so the finish is not handled twice.
    if (!m_awaitingScanEnd && m_endDeliveredByWatchdog) {
      m_endDeliveredByWatchdog = false;  // the end the watchdog delivered, arriving after all
      return;
    }
    m_awaitingScanEnd = false;
    m_scanEndWatchdog->Disarm();
  }
  UpdateScanCounters();
  statusBar()->showMessage(operation == EOperation::Import
                               ? ImportEndText(outcome, CDupList::GetInstance().GetGroupCount())
                               : QStringLiteral("重复文件扫描处理完成"));
  // RunCommandLineActions reads this outcome once the timer fires.
  m_lastScanOutcome = outcome;
  CUnattendedRun* commandLine = m_context.commandLine;
  // Only a completed scan of a run with a project flag counts as completed for the command line.
  if (operation == EOperation::Scan && outcome == EScanOutcome::Completed && commandLine != nullptr &&
      commandLine->HasProjectFlag())
    commandLine->SetScanCompleted();
  if (!CScanErrorLog::GetInstance().IsEmpty()) {
    // An unattended run writes the scan's events to standard error. A run with a window shows them
    // in the popup instead.
    if (CUserPrompts::IsUnattended())
      WriteScanEventsToStandardError();
    else
      ShowScanEventsPopupOver(*m_eventsPopup, this);
  }
  const CUnattendedRun* run = m_context.commandLine;
  // The timer starts after every finished operation. A window without command-line actions reaches
  // RunCommandLineActions too, which then returns at once.
  m_commandLineTimer.start(run != nullptr && run->HasProjectFlag() ? run->StepDelayMs(kCommandLineDelayMs)
                                                                   : kCommandLineDelayMs);
  UpdateCommandUI();
}

// The end of the scan never reached this window although the scan thread is idle: every window gets it now.
void CMainFrame::DeliverLostScanEnd() {
  // The outcome is read from the scan thread itself, because the message that carried it never
  // arrived.
  const EScanOutcome outcome = CFolderEnumThread::GetInstance().GetLastOutcome();
  CNotifyHub::GetInstance().Broadcast(HubMessage::OperationFinished(EOperation::Scan, outcome));
  // The flag is set after the broadcast. The end broadcast here is therefore handled normally, and
  // only a later real end is dropped.
  m_endDeliveredByWatchdog = true;
}

void CMainFrame::OnFileNewWizard() {
  // The wizard's callback opens a new, empty document. The wizard reports whether that succeeded.
  CWizardPropSheet wizard(QStringLiteral("工程向导"), this,
                          [this] { return m_template.OpenDocumentFile(std::string()) != nullptr; });
  if (wizard.exec() != QDialog::Accepted) return;
  repaint();
  // When the wizard's choices cannot be applied, the panes are not reloaded and nothing is
  // scanned.
  if (!wizard.ApplyToProject(CProjectSettings::GetInstance())) return;
  LoadPanesFromSettings();
  OnProjectRun();
}

void CMainFrame::OnProjectSettings() {
  CSettingsProjectDlg dialog(this);
  // Accepting the dialog marks the project modified, even if nothing in it changed.
  if (dialog.exec() == QDialog::Accepted && m_document) m_document->SetModifiedFlag(true);
}

void CMainFrame::OnGlobalSettings() {
  CSettingsGlobalDlg dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The appearance is applied at once. The views are only refilled when no scan is filling them.
  ApplyAppearance();
  if (IsScanning()) return;
  m_view->RefreshReport();
  m_typeChartCount->Refill();
  m_typeChartSize->Refill();
  m_typeReport->Populate();
}

void CMainFrame::OnFileImportXml() {
  CImportXMLDlg dialog(this);
  dialog.SetHelpHandler([] { CHelpManager::GetInstance().ShowContext(kHelpImportXml); });
  dialog.exec();
}

bool CMainFrame::OnFileExport(QString* failure) {
  CExportDlg dialog(this, m_context.commandLine);
  dialog.exec();
  // Only a written report counts as success.
  const bool written = dialog.Conclude() == CExportDlg::EOutcome::Written;
  // The error text is copied whenever a failure pointer is given, successful or not.
  if (failure != nullptr) *failure = dialog.GetErrorText();
  return written;
}

void CMainFrame::OnViewEventLog() {
  CScanErrorDlg dialog(this);
  dialog.exec();
}

void CMainFrame::RunCommandLineActions() {
  CUnattendedRun* run = m_context.commandLine;
  // The re-entry flag stops a second entry while the actions are running. So does a run that has
  // no project flag or no project option.
  if (m_runningCommandLine || run == nullptr || !run->HasProjectFlag() ||
      !run->Parser().HasOption(CUnattendedRun::kProject))
    return;
  // A run that asks for no actions only drops its project flag, and the window stays open for the
  // user.
  if (!run->AsksForActions()) {
    run->ClearProjectFlag();
    return;
  }
  m_runningCommandLine = true;
  // A report that fails while the window's boxes are shown is told by the export dialog itself.
  const bool refusedBeforeTheScan = !run->GetReportFailure().empty();
  const bool exportTellsInABox = !CUserPrompts::IsUnattended();
  RunActionsAfterScan(*run, m_lastScanOutcome, [this](QString& failure) { return OnFileExport(&failure); });
  m_runningCommandLine = false;
  // The failure counts as already shown only when the export dialog could have shown it. That
  // requires boxes to be allowed and the failure not to have come before the scan.
  EndCommandLineActions(*run, !refusedBeforeTheScan && exportTellsInABox);
}

void CMainFrame::EndCommandLineActions(CUnattendedRun& run, bool reportFailureShown) {
  // The flag is cleared first, so a later timer finds nothing left to run.
  run.ClearProjectFlag();
  // A run asked to stop during its report ends with the report's outcome, telling nothing more.
  if (run.IsReportStopRequested()) {
    EndCommandLineRun(static_cast<int>(run.GetExitStatus()));
    return;
  }
  // A run that does not end the program gives the window back to the user: prompts ask again, and
  // the recent-file list can change.
  if (!run.ShouldExit()) {
    CUserPrompts::SetUnattended(false);
    if (m_context.recentFiles != nullptr) m_context.recentFiles->SetReadOnly(false);
  }
  // Standard error has said it; a window session started from a launcher has no one reading that, so the window
  // says it too, as the export dialog tells a report it could not write.
  if (run.GetExitStatus() == EExitStatus::ReportNotWritten && !reportFailureShown && !CUserPrompts::IsUnattended())
    CUserPrompts::Show(this, QMessageBox::Critical,
                       run.GetReportFailure().empty() ? QStringLiteral("报告没有写出。")
                                                      : QString::fromStdString(run.GetReportFailure()));
  if (run.ShouldExit()) EndCommandLineRun(static_cast<int>(run.GetExitStatus()));
}

void CMainFrame::EndCommandLineRun(int status) {
  // The quit callback, when there is one, decides how the program ends. Otherwise the event loop
  // exits with the status.
  if (m_context.quit)
    m_context.quit(status);
  else
    QCoreApplication::exit(status);
}

void CMainFrame::OpenRecentFile(int index) {
  if (m_context.recentFiles == nullptr) return;
  const std::vector<std::string>& files = m_context.recentFiles->Files();
  // An index past the list is ignored.
  if (static_cast<size_t>(index) >= files.size()) return;
  // The path is a copy, so it stays valid if opening the file changes the list.
  const std::string path = files[static_cast<size_t>(index)];
  // An entry is removed only when opening it fails and the file no longer exists. A file that
  // exists but fails to open stays in the list.
  if (m_template.OpenDocumentFile(path) == nullptr && !CFileUtil::FileExists(path)) {
    m_context.recentFiles->Remove(static_cast<size_t>(index));
    UpdateRecentFiles();
  }
}

void CMainFrame::OnHelpReleaseNotes() {
  const QString path = PathToText(CFileUtil::GetAppFilePath("ReleaseNotes.htm"));
  CUserPrompts::OpenUrl(this, QUrl::fromLocalFile(path), QStringLiteral("运行缺省浏览器失败"));
}

void CMainFrame::CyclePaneFocus(int step) {
  // The focus stops are the central view followed by the visible panes' bodies, in table order.
  std::vector<QWidget*> stops{centralWidget()};
  for (const PaneInfo& info : kPanes)
    if (m_panes[info.id]->isVisible()) stops.push_back(m_panes[info.id]->widget());
  // The current stop is the last one that holds the focused widget, or 0 when none does.
  int current = 0;
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i]->isAncestorOf(QApplication::focusWidget()) || stops[i] == QApplication::focusWidget())
      current = static_cast<int>(i);
  const int count = static_cast<int>(stops.size());
  // The double modulo wraps in both directions. With 4 stops, current 0 and step -1: ((0 - 1) % 4
  // + 4) % 4 = 3, the last pane.
  stops[static_cast<size_t>(((current + step) % count + count) % count)]->setFocus(Qt::ShortcutFocusReason);
}

void CMainFrame::CloseUnasked() {
  // The flag is read in closeEvent, which then skips the save prompt.
  m_closingUnasked = true;
  close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Taken before anything can change it: a session told to end while this close waits stops asking the user.
  const bool savesWindowState = !CUserPrompts::IsUnattended();
  // A running scan is cancelled even when the save prompt then keeps the window open. The cancel comes
  // before the pause gate opens, so a paused walk never runs on.
  CFolderEnumThread::GetInstance().CancelScan();
  m_progressDlg->ResumeScan();
  WaitForCancelledScan();
  // Nobody is asked once the session was told to end, and a save prompt that was open when that happened
  // has ended with it, unanswered: the close goes on and the project file stays as it is.
  const bool keptOpen = !m_closingUnasked && m_document && !m_document->SaveModified();
  // keptOpen is false whenever m_closingUnasked was set before SaveModified was asked. The flag is
  // checked again because it may have been set while the prompt was open.
  if (keptOpen && !m_closingUnasked) {
    event->ignore();
    return;
  }
  // A closed session that still has changes says so on standard error, since nobody was asked
  // about them.
  if (m_closingUnasked && m_document && m_document->IsModified())
    CUserPrompts::WriteToStandardError(
        QStringLiteral("工程的改变没有保存：%1")
            .arg(m_document->GetPathName().empty() ? m_document->GetTitle() : PathToText(m_document->GetPathName())));
  CUnattendedRun* run = m_context.commandLine;
  // A command-line run that is still waiting for its project when the window closes ends with the
  // ScanFailed status.
  if (run != nullptr && run->HasProjectFlag() && run->IsUnattended()) run->SetExitStatus(EExitStatus::ScanFailed);
  if (savesWindowState) {
    m_layout->SaveCommandBars();
    // The command bars and the placement are always saved. The docking layout is saved only when
    // the results view still has its usable size.
    if (IsResultsViewUsable()) m_layout->SaveDockingLayout();
    SaveLastDocName();
    m_layout->SavePlacement();
  }
  event->accept();
  // The signal is emitted only after the close is accepted.
  emit frameClosed();
}

void CMainFrame::WaitForCancelledScan() {
  // A save rewrites the project settings that the scan reads to its end. The window goes on handling what
  // the scan tells it meanwhile (no user input, which is why this is not PumpWaitingMessages), so the scan's
  // messages do not wait out their time-outs.
  const CFolderEnumThread& scan = CFolderEnumThread::GetInstance();
  QElapsedTimer waited;
  waited.start();
  // The wait lasts at most kCancelledScanWaitMs, in steps of about 1 ms. After that the close goes
  // on even if the scan is still running.
  while (scan.IsScanning() && waited.elapsed() < kCancelledScanWaitMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(1);
  }
}

bool CMainFrame::event(QEvent* event) {
  // This is checked on every event until the window manager reports the frame. Then the first
  // placement is made once more with the real margins.
  if (m_placementAwaitsFrame && isVisible() && !FrameMargins().isNull()) {
    m_placementAwaitsFrame = false;
    FitToScreen(true);
  }
  // A new child may be a remade tab bar, so the appearance is applied again once the event loop
  // comes back.
  if (event->type() == QEvent::ChildAdded) ApplyAppearanceLater();
  // While a scan runs, status tips are consumed and the scanning prompt stays.
  if (event->type() == QEvent::StatusTip && IsScanning()) {
    statusBar()->showMessage(ScanRunningPrompt());
    return true;
  }
  return QMainWindow::event(event);
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  // When the window comes back from being minimized, a progress dialog whose scan has finished is
  // hidden instead of being shown again.
  if ((change->oldState() & Qt::WindowMinimized) && !isMinimized() && m_progressDlg->IsFinished() &&
      m_progressDlg->isVisible())
    m_progressDlg->hide();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Drops are refused during a scan, and anything without URLs is never accepted.
  if (!IsScanning() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  if (IsScanning()) return;
  // Only the first local file is opened. URLs that are not local files are skipped, and the other
  // files are ignored.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    event->acceptProposedAction();
    m_template.OpenDocumentFile(TextToPath(url.toLocalFile()));
    return;
  }
}
