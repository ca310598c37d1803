// The application object: start-up in order, the choice of the first project, and shut-down.
#include "app/PairhoundApp.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "app/FontConfiguration.h"
#include "app/HelpManager.h"
#include "app/IconlessStyle.h"
#include "app/MainFrame.h"
#include "app/PairhoundDoc.h"
#include "app/ProductVersion.h"
#include "app/ResetDocTemplate.h"
#include "app/StartupChoice.h"
#include "app/TerminationSignals.h"
#include "app/UnattendedScan.h"
#include "app/WindowSnapshots.h"
#include "engine/FolderEnumThread.h"
#include "engine/GeneralSettings.h"
#include "engine/ProjectSettings.h"
#include "platform/DataFile.h"
#include "platform/FileUtil.h"
#include "platform/PathText.h"
#include "platform/SessionFolders.h"
#include "platform/SystemError.h"
#include "platform/UserDataNotice.h"
#include "platform/WinRegistry.h"
#include "reports/ReportExporter.h"
#include "ui/UserPrompts.h"

namespace {

CPairhoundApp* g_app = nullptr;

// The files of the program's folder it cannot do without: a broken build or installation is named at start.
// protect.ini and filetypes.ini seed the user's own copies; without protect.ini no file name is protected.
constexpr const char* kProgramFiles[] = {"help/index.html", "template/style.css", "ReleaseNotes.htm", "protect.ini",
                                         "filetypes.ini"};

void ReportMissingProgramFiles() {
  for (const char* name : kProgramFiles) {
    const std::string path = CFileUtil::GetAppFilePath(name);
    if (!CFileUtil::FileExists(path))
      CUserPrompts::WriteToStandardError(QStringLiteral("找不到程序文件：%1").arg(PathToText(path)));
  }
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    if (argv[i] != nullptr) args.emplace_back(argv[i]);
  return args;
}

bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

QString DisplayName() {
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return QStringLiteral(" “%1”").arg(QString::fromLocal8Bit(value));
  }
  return QString();
}

QString NoDisplayText() {
  const QString display = DisplayName();
  return (display.isEmpty() ? QStringLiteral("没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都没有设置）")
                            : QStringLiteral("无法连接到图形显示%1").arg(display)) +
         QStringLiteral(
             "，程序窗口无法打开。请在桌面会话中启动程序；"
             "没有显示时，可以用 -project:<工程文件> 和 -exit 选项无人值守地运行。");
}

QtMessageHandler g_defaultMessageHandler = nullptr;
// Set while the QApplication is made: a fatal message of Qt's then says that no window system could be opened.
bool g_makingApplication = false;
bool g_offscreen = false;
// A session that shows its window found no display: it draws offscreen only to report its command line.
bool g_windowWithoutDisplay = false;

void HandleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && g_makingApplication) {
    // Qt would abort with a core dump; a window session without a display is a failure to start, told plainly.
    CUserPrompts::WriteToStandardError(NoDisplayText());
    std::_Exit(static_cast<int>(EExitStatus::NoDisplay));
  }
  // The offscreen platform warns about every window operation it cannot carry out (raise, size hints);
  // those lines are noise on an unattended run's standard error.
  if (g_offscreen && type == QtWarningMsg && message.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (g_defaultMessageHandler != nullptr) g_defaultMessageHandler(type, context, message);
}

// A run that ends by itself (a project with `exit`) never shows its window: it draws offscreen whatever
// DISPLAY or QT_QPA_PLATFORM say, so that a cron job or an ssh session with a stale DISPLAY still writes its
// report. Any other run shows its window: without a display at all it draws offscreen only so that a bad
// command line is reported, and then says that it has no display and ends with its own status, whatever its
// options (an invisible window would never end); one whose display cannot be opened says the same instead of
// Qt's abort. Before Qt starts, the process gets the home and
// runtime folders a bare environment may lack, so that Qt neither stores into "/" nor warns, /tmp in place of a
// TMPDIR it cannot use (said in one line), and Qt takes the program's language for the system's where the
// environment names none.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
  if (QApplication::instance() != nullptr) return nullptr;
  AdoptHomeFolder();
  if (const std::optional<UnusableFolder> unusable = LeaveUnusableTempFolder())
    CUserPrompts::WriteToStandardError(
        QStringLiteral("临时文件夹 %1（TMPDIR）不能使用：%2；改用 /tmp。")
            .arg(PathToText(unusable->folder), QString::fromStdString(unusable->reason)));
  ProvideRuntimeFolder();
  CChineseLocale::AdoptForQtWhereNoLanguageIsNamed();
  const CCmdLineParser parser(ArgumentsOf(argc, argv));
  const CUnattendedRun commandLine(parser);
  g_windowWithoutDisplay = !commandLine.EndsByItself() && !HasDisplay();
  if (commandLine.EndsByItself() || g_windowWithoutDisplay) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  g_defaultMessageHandler = qInstallMessageHandler(HandleQtMessage);
  g_makingApplication = true;
  auto application = std::make_unique<QApplication>(argc, argv);
  g_makingApplication = false;
  g_offscreen = QGuiApplication::platformName() == QStringLiteral("offscreen");
  // Nobody sees the icons of a run that ends by itself: none is read.
  if (commandLine.EndsByItself()) QApplication::setStyle(new CIconlessStyle);
  return application;
}

// The data files seeded into the user's data folder from the program's own.
constexpr const char* kSeededDataFiles[] = {"protect.ini", "filetypes.ini"};

// The notices of unusable data or settings files that wait for the event loop to show them.
std::mutex g_waitingNoticesLock;
std::vector<std::string> g_waitingNotices;

std::vector<std::string> TakeWaitingNotices() {
  const std::lock_guard<std::mutex> hold(g_waitingNoticesLock);
  return std::exchange(g_waitingNotices, {});
}

// Where the user's copy of a data file cannot be read or made, the program's own copy is read in its place; where
// the settings file may not be used, it is neither read nor written. The user is told once a session: of what the
// start finds, or else of what is found first later. The box comes when the event loop runs, over the main window;
// an unattended run says it on standard error.
void TellOfUnusableDataFiles() {
  for (const char* name : kSeededDataFiles) CDataFile::OfUserDataFolder(name).Read();
  CUserDataNotice::SetTeller([](const std::string& text) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;
    {
      const std::lock_guard<std::mutex> hold(g_waitingNoticesLock);
      g_waitingNotices.push_back(text);
    }
    QMetaObject::invokeMethod(
        application,
        [] {
          const CPairhoundApp* app = CPairhoundApp::GetApp();
          for (const std::string& notice : TakeWaitingNotices())
            CUserPrompts::Show(app != nullptr ? app->GetMainFrame() : nullptr, QMessageBox::Warning,
                               QString::fromStdString(notice));
        },
        Qt::QueuedConnection);
  });
}

// Once the event loop has ended no box is shown: what waited for one in vain (a settings file refused as the window
// closed and saved its state) is told on standard error, as is what is found from then on.
void TellNoticesOnStandardError() {
  const auto tell = [](const std::string& text) { CUserPrompts::WriteToStandardError(QString::fromStdString(text)); };
  for (const std::string& notice : TakeWaitingNotices()) tell(notice);
  CUserDataNotice::SetTeller(tell);
}

// Without a home folder nothing is stored for the user; said once, so that lost preferences are no surprise.
void ReportMissingHomeFolder() {
  if (!HomeFolder().empty()) return;
  if (!CWinRegistry::SettingsFilePath().empty() && !CFileUtil::GetUserDataFolder().empty()) return;
  CUserPrompts::WriteToStandardError(QStringLiteral(
      "找不到用户的主文件夹（HOME 没有设置，用户数据库中也没有）：本次运行不保存设置，也不建立数据文件。"));
}

}  // namespace

CPairhoundApp::CPairhoundApp(int& argc, char** argv)
    : m_ownApplication(MakeApplication(argc, argv)), m_parser(ArgumentsOf(argc, argv)), m_commandLine(m_parser) {
  g_app = this;
}

CPairhoundApp::~CPairhoundApp() {
  ExitInstance();
  if (g_app == this) g_app = nullptr;
  // The application goes with this object: one that drew nothing has its fonts' configuration left unloaded.
  if (m_ownApplication && m_commandLine.EndsByItself()) LeaveFontConfigurationUnloaded();
}

CPairhoundApp* CPairhoundApp::GetApp() { return g_app; }

CMainFrame* CPairhoundApp::GetMainFrame() const { return m_template ? m_template->GetFrame() : nullptr; }

int CPairhoundApp::Run() {
  if (!InitInstance()) {
    ExitInstance();
    return m_startupStatus;
  }
  const int status = QApplication::exec();
  if (m_commandLine.IsReportStopRequested())
    CUserPrompts::WriteToStandardError(status == static_cast<int>(EExitStatus::Done)
                                           ? QStringLiteral("报告在停止之前已经写完。")
                                           : QStringLiteral("报告已停止，未写入报告。"));
  ExitInstance();
  return status;
}

bool CPairhoundApp::Fail(EExitStatus status, const QString& message) {
  if (!message.isEmpty()) CUserPrompts::WriteToStandardError(message);
  m_startupStatus = static_cast<int>(status);
  return false;
}

bool CPairhoundApp::InitInstance() {
  QApplication::setOrganizationName(QStringLiteral("Velquist Software"));
  QApplication::setApplicationName(QStringLiteral("Geminor"));
  QApplication::setApplicationVersion(QString::fromStdString(GetProductVersion()));
  m_locale.Install();
  if (!m_commandLine.EndsByItself()) QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/geminor.png")));
  CHelpManager::GetInstance();

  ReportMissingProgramFiles();
  ReportMissingHomeFolder();

  const std::string badCommandLine = m_commandLine.CheckCommandLine();
  if (!badCommandLine.empty()) {
    const QString message = QString::fromStdString(badCommandLine);
    CUserPrompts::WriteToStandardError(message);
    // A session started from a launcher has no standard error anyone reads: it shows the message in a box too. An
    // unattended run keeps to standard error, and so does a session drawn offscreen, where no one sees a box.
    if (!m_commandLine.IsUnattended() && !g_offscreen) CUserPrompts::Show(nullptr, QMessageBox::Critical, message);
    return Fail(EExitStatus::BadCommandLine);
  }
  if (g_windowWithoutDisplay) return Fail(EExitStatus::NoDisplay, NoDisplayText());
  const bool unattended = m_commandLine.IsUnattended();
  CUserPrompts::SetUnattended(unattended);
  TellOfUnusableDataFiles();
  m_recentFiles.SetReadOnly(unattended);
  WatchTerminationSignals();

  if (!StartWorkerThread()) {
    // Told in a box in a window session, on standard error in an unattended run.
    const int error = CFolderEnumThread::GetInstance().GetThreadError();
    CUserPrompts::Show(nullptr, QMessageBox::Critical,
                       error != 0
                           ? QStringLiteral("无法创建扫描线程：%1").arg(QString::fromStdString(GetErrnoText(error)))
                           : QStringLiteral("扫描线程没有及时启动。"));
    return Fail(EExitStatus::ScanFailed, QString());
  }

  m_recentFiles.Load();
  FrameContext context;
  context.commandLine = &m_commandLine;
  context.recentFiles = &m_recentFiles;
  context.quit = [](int status) { QCoreApplication::exit(status); };
  context.showsWindow = !m_commandLine.EndsByItself();
  m_template = std::make_unique<CResetDocTemplate>(CProjectSettings::GetInstance(), context);

  if (m_template->OpenDocumentFile(std::string()) == nullptr)
    return Fail(EExitStatus::ProjectUnreadable, QStringLiteral("无法创建空文档。"));
  if (CMainFrame* frame = m_template->GetFrame()) {
    connect(frame, &CMainFrame::frameClosed, this,
            [this] { QCoreApplication::exit(static_cast<int>(m_commandLine.GetExitStatus())); });
    frame->ShowSplash();
    frame->ActivateFrame();
    ArmWindowSnapshots(*frame);
  } else {
    m_unattendedScan = std::make_unique<CUnattendedScan>(m_commandLine, context.quit);
  }

  return OpenFirstProject(m_parser.GetFileToOpen());
}

bool CPairhoundApp::OpenFirstProject(const std::string& namedFile) {
  StartupFacts facts;
  facts.projectOption = m_commandLine.HasProjectFlag();
  facts.projectPath = m_commandLine.GetProjectPath();
  facts.namedFile = namedFile;
  facts.reopenLastProject = CGeneralSettings::GetInstance().ReopenLastProject() != 0;
  const CMainFrame* frame = m_template->GetFrame();
  facts.lastDocName = frame != nullptr ? frame->LastDocName() : std::string();

  CResetDocTemplate* docTemplate = m_template.get();
  switch (ChooseStartupAction(facts, CFileUtil::FileExists)) {
    case EStartupAction::Nothing: break;
    case EStartupAction::FailProjectMissing:
      return Fail(EExitStatus::ProjectUnreadable,
                  QStringLiteral("工程文件不存在：%1").arg(PathToText(facts.projectPath)));
    // A project that cannot be opened has said why (the document's own message); nothing is added to it.
    case EStartupAction::OpenAndRun:
      if (OpenDocumentFile(facts.projectPath) == nullptr) return Fail(EExitStatus::ProjectUnreadable);
      QTimer::singleShot(0, this, &CPairhoundApp::RunProject);
      break;
    case EStartupAction::OpenNamedFile:
      if (OpenDocumentFile(namedFile) == nullptr) return Fail(EExitStatus::ProjectUnreadable);
      break;
    case EStartupAction::ReopenLast:
      if (OpenDocumentFile(facts.lastDocName) == nullptr)
        QTimer::singleShot(0, this, [docTemplate] { docTemplate->OnFileNew(); });
      break;
    case EStartupAction::NewProject: QTimer::singleShot(0, this, [docTemplate] { docTemplate->OnFileNew(); }); break;
  }
  return true;
}

// The project named by `project` is scanned by the window, or without one in a run that ends by itself.
void CPairhoundApp::RunProject() {
  if (CMainFrame* frame = GetMainFrame())
    frame->OnProjectRun();
  else if (m_unattendedScan)
    m_unattendedScan->Start();
}

// SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, timeout, cron, the end of the desktop session) end the program in
// order. GEMINOR_DEBUG_HOLD_SCAN=<files> holds the scan after that many files, GEMINOR_DEBUG_HOLD_REPORT=<groups>
// every report after that many groups, so that such a stop can be tried at a known point.
void CPairhoundApp::WatchTerminationSignals() {
  m_terminationSignals = std::make_unique<CTerminationSignals>();
  connect(m_terminationSignals.get(), &CTerminationSignals::terminationRequested, this,
          &CPairhoundApp::OnTerminationSignal);
  const char* hold = std::getenv("GEMINOR_DEBUG_HOLD_SCAN");
  const int holdAfter = hold != nullptr ? std::atoi(hold) : 0;
  if (holdAfter > 0)
    CFolderEnumThread::GetInstance().SetHoldAfterFiles(holdAfter, [holdAfter] {
      CUserPrompts::WriteToStandardError(QStringLiteral("扫描在 %1 个文件后暂停。").arg(holdAfter));
    });
  const char* holdReport = std::getenv("GEMINOR_DEBUG_HOLD_REPORT");
  const int holdReportAfter = holdReport != nullptr ? std::atoi(holdReport) : 0;
  if (holdReportAfter > 0)
    CReportExporter::SetHoldAfterGroups(static_cast<size_t>(holdReportAfter), [holdReportAfter] {
      CUserPrompts::WriteToStandardError(QStringLiteral("报告在 %1 个重复文件组后暂停。").arg(holdReportAfter));
    });
}

// An unattended run cancels its scan, writes no report and ends with the status of a scan that did not
// complete. Once its scan has completed the stop is its report's: the report is stopped (its owner cancels it
// as its event loop ends), and the run ends with the status of a report not written. A window session ends as
// a close of its window does, without asking anything (no one is there to answer): the running job is
// cancelled and awaited, which removes what it was writing, and the window's state is saved; a changed
// project is left unsaved, its file as it was.
void CPairhoundApp::OnTerminationSignal(int signalNumber) {
  if (m_ending) return;
  m_ending = true;
  const QString received =
      QStringLiteral("收到信号 %1（%2）").arg(signalNumber).arg(QString::fromLocal8Bit(strsignal(signalNumber)));
  if (CUserPrompts::IsUnattended()) {
    const bool reportPending = m_commandLine.IsReportPending();
    const EExitStatus status = reportPending ? EExitStatus::ReportNotWritten : EExitStatus::ScanFailed;
    CUserPrompts::WriteToStandardError(
        received + (reportPending ? QStringLiteral("，正在停止报告。") : QStringLiteral("，扫描已取消，不写报告。")));
    if (reportPending) {
      // The report's owner stops it and learns how it ended: one complete before the stop is in place, and
      // the run then ends as done (Run says which).
      m_commandLine.SetReportStopRequested();
    } else {
      m_commandLine.SetExitStatus(status);
      CFolderEnumThread::GetInstance().CancelScan();
    }
    // Every event loop ends, a modal one included: no report is started after this, and the one being written
    // is stopped by its owner as its loop ends.
    QCoreApplication::exit(static_cast<int>(status));
    return;
  }
  CUserPrompts::WriteToStandardError(received + QStringLiteral("，正在结束：取消正在运行的任务，保存窗口设置。"));
  if (CMainFrame* frame = GetMainFrame()) frame->CloseUnasked();
  // What the ending jobs would still tell the user goes to standard error: no box waits for an answer.
  CUserPrompts::SetUnattended(true);
  // Every event loop ends, the modal ones of a running job included; each job's window stops the job and
  // waits for it as it goes, before the program ends.
  QCoreApplication::exit(static_cast<int>(m_commandLine.GetExitStatus()));
}

bool CPairhoundApp::StartWorkerThread() { return CFolderEnumThread::GetInstance().CreateThread(kScanThreadReadyMs); }

CPairhoundDoc* CPairhoundApp::OpenDocumentFile(const std::string& path) {
  return m_template ? m_template->OpenDocumentFile(path) : nullptr;
}

void CPairhoundApp::ExitInstance() {
  TellNoticesOnStandardError();
  m_unattendedScan.reset();
  if (m_template) m_template->CloseAllDocuments();
  CFolderEnumThread::GetInstance().Shutdown();
}
