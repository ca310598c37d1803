// The application's start-up offscreen: which project it opens, when it refuses to start, and its shut-down.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSize>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "app/CounterPanes.h"
#include "app/ExportDlg.h"
#include "app/FilterMasksDlg.h"
#include "app/FilterTaskPanel.h"
#include "app/HistoryComboBox.h"
#include "app/MainFrame.h"
#include "app/PairhoundApp.h"
#include "app/PairhoundDoc.h"
#include "app/PaneFoldersArray.h"
#include "app/ResetDocTemplate.h"
#include "app/UnattendedScan.h"
#include "engine/DupFileInfo.h"
#include "engine/DupList.h"
#include "engine/FolderEnumThread.h"
#include "engine/ProjectSettings.h"
#include "filetypes/FileTypeGroupDlg.h"
#include "filetypes/FileTypeGroupList.h"
#include "platform/FileUtil.h"
#include "platform/PathText.h"
#include "platform/SessionFolders.h"
#include "platform/SystemError.h"
#include "platform/WinEvent.h"
#include "platform/WinRegistry.h"
#include "reports/ReportExporter.h"
#include "results/DupResultMgrDlg.h"
#include "results/FilePropertyViewWnd.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "results/ResultCommandIds.h"
#include "results/ResultsModel.h"
#include "settings/ProtectionSettings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FrameTestSupport.h"
#include "tests/support/EnvironmentChange.h"
#include "tests/support/EventPump.h"
#include "tests/support/HubRecorder.h"
#include "tests/support/NoNewThreads.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnusableUserData.h"
#include "ui/SystemImageList.h"

namespace {

// Everything written to standard error while `run` runs.
std::string StandardErrorOf(const std::function<void()>& run) {
  const TempDir dir;
  const std::string path = dir / "stderr";
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ::dup2(file, STDERR_FILENO);
  ::close(file);
  run();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  return TempDir::ReadFile(path);
}

/** Counts, for as long as it lives, every widget the application makes and draws and every window it shows. */
class CDrawingCounter : public QObject {
 public:
  CDrawingCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~CDrawingCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

  int widgetsMade = 0;
  int paints = 0;
  int windowsShown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Create && watched->isWidgetType()) ++widgetsMade;
    if (event->type() == QEvent::Paint) ++paints;
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
      ++windowsShown;
    return false;
  }
};

class PairhoundAppTest : public ::testing::Test {
 protected:
  void TearDown() override { CUserPrompts::SetUnattended(false); }

  // Starts the application and lets the posted start-up commands run.
  bool Start(std::vector<std::string> args) {
    m_args = std::make_unique<CArguments>(std::move(args));
    m_app = std::make_unique<CPairhoundApp>(m_args->Count(), m_args->Values());
    const bool started = m_app->InitInstance();
    QCoreApplication::processEvents();
    return started;
  }

  CPairhoundDoc* Doc() const { return m_app->GetDocTemplate()->GetDocument(); }

  std::string WriteProject(const std::string& name) {
    CProjectSettings project;
    project.ScanPaths.Add(m_dir.Path(), 1);
    project.Write(m_dir / name);
    return m_dir / name;
  }

  TempDir m_dir;
  CFakePrompts m_prompts;
  std::unique_ptr<CArguments> m_args;
  std::unique_ptr<CPairhoundApp> m_app;
};

TEST_F(PairhoundAppTest, PlainStartGivesANewProjectThatAsksToBeSaved) {
  ASSERT_TRUE(Start({}));
  ASSERT_NE(Doc(), nullptr);
  EXPECT_TRUE(Doc()->GetPathName().empty());
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_TRUE(m_app->GetMainFrame()->isVisible());
  EXPECT_TRUE(CFolderEnumThread::GetInstance().IsRunning());
}

// A run that ends by itself is seen by nobody: it makes no main frame and no widget at all, so it neither shows
// nor draws anything, and reads no icons. Its scan, its report and its scan events come out as ever.
TEST_F(PairhoundAppTest, ARunThatEndsByItselfMakesNoWidgetAndDrawsNothing) {
  m_dir.WriteFile("tree/a/x.txt", "same\n");
  m_dir.WriteFile("tree/b/x.txt", "same\n");
  CProjectSettings project;
  project.ScanPaths.Add(m_dir / "tree", 1);
  project.ScanPaths.Add(m_dir / "gone", 1);
  project.Write(m_dir / "scan.gmr");
  const std::string report = m_dir / "report.csv";

  const int iconsBefore = CSystemImageList::GetInstance().GetImageCount();
  const CDrawingCounter drawing;
  int status = -1;
  const std::string errors = StandardErrorOf([&] {
    ASSERT_TRUE(Start({"-project:" + (m_dir / "scan.gmr"), "-csv:" + report, "-exit"}));
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    hung.start(60000);
    status = QCoreApplication::exec();
  });

  EXPECT_EQ(status, 0) << errors;
  const std::string csv = TempDir::ReadFile(report);
  EXPECT_NE(csv.find("\"x.txt\""), csv.rfind("\"x.txt\"")) << csv;
  EXPECT_NE(errors.find("当扫描路径 " + (m_dir / "gone")), std::string::npos) << errors;
  EXPECT_EQ(drawing.widgetsMade, 0);
  EXPECT_EQ(drawing.windowsShown, 0);
  EXPECT_EQ(drawing.paints, 0);
  EXPECT_EQ(CSystemImageList::GetInstance().GetImageCount(), iconsBefore);

  EXPECT_EQ(m_app->GetMainFrame(), nullptr);
  ASSERT_NE(m_app->GetUnattendedScan(), nullptr);
  EXPECT_EQ(m_app->GetUnattendedScan()->LastOutcome(), EScanOutcome::Completed);
  EXPECT_EQ(CFolderEnumThread::GetInstance().GetFileCount(), 2);
  EXPECT_FALSE(m_app->GetCommandLine().HasProjectFlag());
}

// A window session makes every pane and view at start, as does a run with a report that stays open afterwards.
TEST_F(PairhoundAppTest, ARunThatShowsItsWindowMakesEveryPane) {
  const std::string project = WriteProject("scan.gmr");
  const std::vector<std::vector<std::string>> runs = {
      {}, {project}, {"-project:" + project, "-csv:" + (m_dir / "r.csv")}};
  for (const std::vector<std::string>& args : runs) {
    const std::string name = args.empty() ? std::string("plain") : args.back();
    ASSERT_TRUE(Start(args)) << name;
    const CMainFrame* frame = m_app->GetMainFrame();
    EXPECT_TRUE(frame->isVisible()) << name;
    ASSERT_NE(frame->PropertiesPane(), nullptr) << name;
    EXPECT_EQ(frame->GetPane(IDP_FILE_PROPERTIES)->widget(), frame->PropertiesPane()) << name;
    EXPECT_NE(frame->ScanPathsPane(), nullptr) << name;
    EXPECT_NE(frame->FiltersPanel(), nullptr) << name;
    EXPECT_NE(frame->ResultsView(), nullptr) << name;
    EXPECT_NE(frame->FileTypesChartByCount(), nullptr) << name;
    m_app.reset();
    CUserPrompts::SetUnattended(false);
  }
}

// A window started to write a report and stay open (`-project -csv`) is a window session like any other: its
// results are grouped as its project matches files, its results view is laid out as any first window's, and the
// layout it saves at its close is the one the next ordinary session opens with.
TEST_F(PairhoundAppTest, AWindowThatWritesAReportGroupsItsResultsAndIsLaidOutAsAnyWindow) {
  m_dir.WriteFile("tree/a/报告.txt", "the same contents\n");
  m_dir.WriteFile("tree/b/副本.txt", "the same contents\n");
  m_dir.WriteFile("tree/c/other.txt", "other contents!!\n");
  CProjectSettings matched;
  matched.ScanPaths.Add(m_dir / "tree", 1);
  matched.MatchOptions.MatchFileNames = 0;
  matched.Write(m_dir / "contents.gmr");
  const std::string project = m_dir / "contents.gmr";
  const std::string report = m_dir / "report.csv";
  const auto forgetWindow = [] {
    for (const char* section : {"CommandBars", "DockingPaneLayouts", "Settings", "ReportControl"})
      CWinRegistry().DeleteRegKey(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\" + section);
  };
  const auto resultsSize = [this] { return m_app->GetMainFrame()->ResultsView()->size(); };

  // What a first window on new settings that scans the project leaves its results view.
  forgetWindow();
  ASSERT_TRUE(Start({"-project:" + project}));
  ASSERT_TRUE(PumpUntil([this] { return !m_app->GetCommandLine().HasProjectFlag(); }));
  const QSize anyWindow = resultsSize();
  m_app.reset();

  forgetWindow();
  const std::string errors = StandardErrorOf([&] {
    ASSERT_TRUE(Start({"-project:" + project, "-csv:" + report}));
    ASSERT_TRUE(PumpUntil([this] { return !m_app->GetCommandLine().HasProjectFlag(); }));
  });
  EXPECT_NE(TempDir::ReadFile(report).find("副本.txt"), std::string::npos) << errors;
  CMainFrame* frame = m_app->GetMainFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->isVisible());
  const CResultsModel& model = *frame->ResultsView()->Model();
  EXPECT_EQ(model.GroupColumn(), kColHash);
  EXPECT_EQ(model.rowCount(), 3) << "one heading over the two files of the same contents";
  EXPECT_TRUE(model.IsHeadingRow(0));
  EXPECT_TRUE(model.HeadingCaption(0).startsWith(QStringLiteral("文件 hash: ")))
      << model.HeadingCaption(0).toStdString();
  EXPECT_EQ(resultsSize(), anyWindow);
  // The user closes the window; the program ends with the status of its report.
  QTimer::singleShot(0, frame, [frame] { frame->close(); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  m_app.reset();

  // The next ordinary session opens with the layout saved at that close.
  ASSERT_TRUE(Start({project}));
  EXPECT_EQ(resultsSize(), anyWindow);
}

/** A folder list as the user reads it: each folder with its tick. */
using FolderLines = std::vector<std::pair<std::string, bool>>;

FolderLines LinesOf(const CPaneFoldersArray& pane) {
  FolderLines lines;
  for (int row = 0; row < pane.List()->count(); ++row)
    lines.emplace_back(pane.List()->item(row)->text().toStdString(),
                       pane.List()->item(row)->checkState() == Qt::Checked);
  return lines;
}

FolderLines LinesOf(const CPathList& list) {
  FolderLines lines;
  for (size_t i = 0; i < list.GetSize(); ++i)
    lines.emplace_back(PathToText(list.Paths()[i]).toStdString(), list.Flags()[i] != 0);
  return lines;
}

// Started with `project` and no value, the program opens nothing from the option and shows a new project: its
// panes show the folders and masks that Run then scans and Save As writes.
TEST_F(PairhoundAppTest, ProjectOptionWithoutAValueShowsInItsPanesWhatItScansAndSaves) {
  ASSERT_TRUE(Start({"-project"}));
  EXPECT_TRUE(Doc()->GetPathName().empty());
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_TRUE(m_app->GetCommandLine().HasProjectFlag());
  EXPECT_FALSE(CFolderEnumThread::GetInstance().IsScanning());

  CMainFrame* frame = m_app->GetMainFrame();
  const FolderLines scanShown = LinesOf(*frame->ScanPathsPane());
  const FolderLines excludedShown = LinesOf(*frame->ExcludedPathsPane());
  const std::string masksShown = frame->FiltersPanel()->MasksPage()->MaskCombo()->currentText().toStdString();
  EXPECT_FALSE(scanShown.empty()) << "a new project scans the home folder";
  EXPECT_EQ(masksShown, "*.*");
  EXPECT_EQ(frame->GetPane(IDP_SCAN_PATHS)->windowTitle(), QStringLiteral("搜索路径 (%1)").arg(scanShown.size()));

  // Run scans what the panes show; the scan is stopped at once, as what it reads is known as it starts.
  frame->GetAction(ID_PROJECT_RUN)->trigger();
  const CProjectSettings& scanned = CProjectSettings::GetInstance();
  EXPECT_EQ(LinesOf(scanned.ScanPaths), scanShown);
  EXPECT_EQ(LinesOf(scanned.ExcludedPaths), excludedShown);
  EXPECT_EQ(scanned.Filter.SearchMask, masksShown);
  CFolderEnumThread::GetInstance().CancelScan();
  ASSERT_TRUE(PumpUntil([frame] { return frame->IsCommandLineTimerActive(); }));

  // Save As writes what the panes show.
  m_prompts.savePath = QString::fromStdString(m_dir / "saved.gmr");
  frame->GetAction(ID_FILE_SAVE_AS)->trigger();
  CProjectSettings saved;
  saved.Read(m_dir / "saved.gmr");
  EXPECT_EQ(LinesOf(saved.ScanPaths), scanShown);
  EXPECT_EQ(LinesOf(saved.ExcludedPaths), excludedShown);
  EXPECT_EQ(saved.Filter.SearchMask, masksShown);
  EXPECT_FALSE(Doc()->IsModified());
}

// Started with `project` and `exit` but no project, the program opens nothing and stays open for the user; the first
// scan the user runs ends it 500 ms after it finishes, with the report the options ask for.
TEST_F(PairhoundAppTest, ProjectAndExitWithoutAProjectEndAfterTheFirstScanTheUserRuns) {
  m_dir.WriteFile("tree/a/x.txt", "same\n");
  m_dir.WriteFile("tree/b/x.txt", "same\n");
  CProjectSettings project;
  project.ScanPaths.Add(m_dir / "tree", 1);
  project.Write(m_dir / "scan.gmr");
  const std::string report = m_dir / "report.csv";
  const std::vector<std::string> lines[] = {{"-project", "-exit"}, {"-project", "-csv:" + report, "-exit"}};
  for (const std::vector<std::string>& line : lines) {
    SCOPED_TRACE(line.size());
    int status = -1;
    const std::string errors = StandardErrorOf([&] {
      ASSERT_TRUE(Start(line));
      CMainFrame* frame = m_app->GetMainFrame();
      ASSERT_NE(frame, nullptr);
      EXPECT_TRUE(frame->isVisible());
      EXPECT_FALSE(CUserPrompts::IsUnattended()) << "the user acts in this window";
      EXPECT_TRUE(Doc()->GetPathName().empty());
      EXPECT_FALSE(CFolderEnumThread::GetInstance().IsScanning());

      m_prompts.openPath = QString::fromStdString(m_dir / "scan.gmr");
      frame->GetAction(ID_FILE_OPEN)->trigger();
      frame->GetAction(ID_PROJECT_RUN)->trigger();
      QTimer hung;
      hung.setSingleShot(true);
      QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
      hung.start(60000);
      status = QCoreApplication::exec();
      EXPECT_EQ(frame->CommandLineTimerInterval(), 500);
      EXPECT_EQ(frame->LastOutcome(), EScanOutcome::Completed);
    });
    EXPECT_EQ(status, 0) << errors;
    EXPECT_TRUE(m_prompts.messages.empty()) << m_prompts.messages.front().text.toStdString();
    EXPECT_FALSE(m_app->GetCommandLine().HasProjectFlag());
    if (line.size() == 3) {
      const std::string csv = TempDir::ReadFile(report);
      EXPECT_NE(csv.find("\"x.txt\""), csv.rfind("\"x.txt\"")) << csv;
    }
    m_app.reset();
  }
}

// A window session asked for a report it cannot write says so in one box, as the export dialog does, once its scan
// has ended: whether the report was refused before the scan or failed as it was written, and whether the session
// named its project or the user ran the first scan (`project` without a value). Standard error says it too, and the
// program ends with the status of a report not written when the user closes it.
TEST_F(PairhoundAppTest, AReportAWindowSessionCouldNotWriteIsToldInABox) {
  m_dir.WriteFile("tree/a/x.txt", "same\n");
  m_dir.WriteFile("tree/b/x.txt", "same\n");
  CProjectSettings project;
  project.ScanPaths.Add(m_dir / "tree", 1);
  project.Write(m_dir / "scan.gmr");
  for (const bool projectNamed : {true, false}) {
    const struct {
      const char* name;
      bool folderAtStart;  ///< the report's folder is there when the scan starts, and removed once it has started
    } cases[] = {{"refused before its scan", false}, {"failed as it was written", true}};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (projectNamed ? ", the project named" : ", the user's first scan"));
      m_prompts.messages.clear();
      const std::string folder = m_dir / "out";
      if (c.folderAtStart) ::mkdir(folder.c_str(), 0755);
      const std::string report = "-csv:" + folder + "/report.csv";
      const std::string errors = StandardErrorOf([&] {
        ASSERT_TRUE(Start({projectNamed ? "-project:" + (m_dir / "scan.gmr") : "-project", report}));
        if (!projectNamed) {
          m_prompts.openPath = QString::fromStdString(m_dir / "scan.gmr");
          m_app->GetMainFrame()->GetAction(ID_FILE_OPEN)->trigger();
          m_app->GetMainFrame()->GetAction(ID_PROJECT_RUN)->trigger();
        }
        if (c.folderAtStart) ::rmdir(folder.c_str());
        ASSERT_TRUE(PumpUntil([this] { return !m_app->GetCommandLine().HasProjectFlag(); }));
      });
      EXPECT_EQ(m_app->GetMainFrame()->LastOutcome(), EScanOutcome::Completed);
      EXPECT_EQ(CFolderEnumThread::GetInstance().GetFileCount(), 2) << "the window scans for the user all the same";
      EXPECT_TRUE(m_app->GetMainFrame()->isVisible());
      ASSERT_EQ(m_prompts.messages.size(), 1u) << errors;
      EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
      EXPECT_TRUE(m_prompts.messages[0].text.startsWith(QStringLiteral("导出报告失败：")))
          << m_prompts.messages[0].text.toStdString();
      EXPECT_TRUE(m_prompts.messages[0].text.contains(QString::fromStdString(folder)))
          << m_prompts.messages[0].text.toStdString();
      EXPECT_NE(errors.find("geminor: 报告没有写出。"), std::string::npos) << errors;
      EXPECT_EQ(m_app->GetCommandLine().GetExitStatus(), EExitStatus::ReportNotWritten);
      EXPECT_FALSE(CUserPrompts::IsUnattended());
      m_app.reset();
    }
  }
}

TEST_F(PairhoundAppTest, ReopensTheLastProject) {
  const std::string last = WriteProject("last.gmr");
  CWinRegistry().SetRegString(HKEY_CURRENT_USER, kAppRegKey, CMainFrame::kLastDocName, last);
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(Doc()->GetPathName(), last);
  EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(PairhoundAppTest, LastProjectThatCannotBeReadGivesANewProject) {
  CWinRegistry().SetRegString(HKEY_CURRENT_USER, kAppRegKey, CMainFrame::kLastDocName,
                              m_dir.WriteFile("broken.gmr", std::string("\0\1broken", 8)));
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_TRUE(Doc()->GetPathName().empty());
  EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(PairhoundAppTest, OpensTheFileNamedOnItsOwnWithoutScanning) {
  const std::string named = WriteProject("named.gmr");
  ASSERT_TRUE(Start({named}));
  EXPECT_EQ(Doc()->GetPathName(), named);
  EXPECT_FALSE(CFolderEnumThread::GetInstance().IsScanning());
}

TEST_F(PairhoundAppTest, RefusesToStartAndSaysWhy) {
  const std::vector<std::pair<std::vector<std::string>, int>> cases = {
      {{"-project:" + (m_dir / "missing.gmr")}, 3},
      {{"-project:" + m_dir.WriteFile("bad.gmr", std::string("\0\1", 2))}, 3},
      {{"-exit"}, 2},
      {{"-project:/p.gmr", "-unknown"}, 2},
  };
  for (const auto& [args, status] : cases) {
    EXPECT_FALSE(Start(args)) << args.front();
    EXPECT_EQ(m_app->GetStartupStatus(), status) << args.front();
    m_app.reset();
  }
}

// A session that shows its window may have been started from a launcher, where no one reads standard error: an
// unknown option is told in a box as well. An unattended run shows no box; each says it on standard error.
TEST_F(PairhoundAppTest, AnUnknownOptionOfAWindowSessionIsToldInABoxToo) {
  const std::string project = WriteProject("scan.gmr");
  const std::string report = "-csv:" + (m_dir / "r.csv");
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool box;
  } cases[] = {
      {"window session", {"-bogus"}, true},
      {"window session with a project", {"-project:" + project, "-bogus"}, true},
      {"unattended run that ends by itself", {"-project:" + project, report, "-exit", "-bogus"}, false},
      {"unattended run that stays open", {"-project:" + project, report, "-bogus"}, false},
  };
  const QString told = QStringLiteral("未知的选项 -bogus（可用的选项：-project、-html、-csv、-xml、-date、-exit）");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_prompts.messages.clear();
    bool started = true;
    const std::string errors = StandardErrorOf([&] { started = Start(c.args); });
    EXPECT_FALSE(started);
    EXPECT_EQ(m_app->GetStartupStatus(), 2);
    EXPECT_EQ(errors, "geminor: " + told.toStdString() + "\n");
    if (c.box) {
      ASSERT_EQ(m_prompts.messages.size(), 1u);
      EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
      EXPECT_EQ(m_prompts.messages[0].text, told);
    } else {
      EXPECT_TRUE(m_prompts.messages.empty());
    }
    m_app.reset();
    CUserPrompts::SetUnattended(false);
  }
}

TEST_F(PairhoundAppTest, AUserWithoutAHomeFolderIsToldOnceThatNothingIsStored) {
  if (RunAsOrdinaryUser()) return;
  CEnvironmentChange environment;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "GEMINOR_CONFIG_DIR", "GEMINOR_HOME"})
    environment.Unset(name);
  if (!HomeFolder().empty()) GTEST_SKIP() << "this user has a home folder";
  bool started = false;
  const std::string errors = StandardErrorOf([&] { started = Start({}); });
  m_app.reset();
  EXPECT_TRUE(started);
  const std::string message =
      "geminor: 找不到用户的主文件夹（HOME 没有设置，用户数据库中也没有）：本次运行不保存设置，也不建立数据文件。\n";
  const size_t first = errors.find(message);
  EXPECT_NE(first, std::string::npos) << errors;
  EXPECT_EQ(errors.find(message, first + 1), std::string::npos) << errors;
}

/** The case of the table of unusable data files that `fault` names. */
const SUnusableUserData& UnusableData(EUserDataFault fault) {
  for (const SUnusableUserData& c : UnusableUserDataCases())
    if (c.fault == fault) return c;
  throw std::logic_error("no such case");
}

// The data folder lies under a plain file, as XDG_DATA_HOME names it: the window says once, over the main window,
// that the program reads its own copies of its data files and why. Reading them again later says nothing more.
TEST_F(PairhoundAppTest, AWindowSessionIsToldOnceThatItsDataFilesCannotBeUsed) {
  TempDir home;
  CEnvironmentChange environment;
  const SUnusableUserData& unusable = UnusableData(EUserDataFault::XdgDataHomeUnderAFile);
  unusable.Make(home, environment);
  ASSERT_TRUE(Start({}));
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  const CFakePrompts::Message& notice = m_prompts.messages[0];
  EXPECT_EQ(notice.icon, QMessageBox::Warning);
  const std::string text = notice.text.toStdString();
  EXPECT_EQ(text, "无法使用数据文件夹 " + CFileUtil::GetUserDataFolder() +
                      " 中的 protect.ini、filetypes.ini，本次运行改用程序自带的副本（只读）：\n" +
                      unusable.Reason("protect.ini"));

  CProtectionSettings::GetInstance().ReadMasks();
  CFileTypeGroupDlg presets(m_app->GetMainFrame());
  EXPECT_GT(presets.List()->RowCount(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(m_prompts.messages.size(), 1u);
}

// An unattended run shows no box: it says the same once on standard error, and its run goes on.
TEST_F(PairhoundAppTest, AnUnattendedRunSaysOnceOnStandardErrorThatItsDataFilesCannotBeUsed) {
  TempDir home;
  CEnvironmentChange environment;
  const SUnusableUserData& unusable = UnusableData(EUserDataFault::DataHomeUnderAFile);
  unusable.Make(home, environment);
  const std::string project = WriteProject("scan.gmr");
  int status = -1;
  const std::string errors = StandardErrorOf([&] {
    ASSERT_TRUE(Start({"-project:" + project, "-exit"}));
    status = QCoreApplication::exec();
  });
  EXPECT_EQ(status, 0) << errors;
  EXPECT_TRUE(m_prompts.messages.empty());
  const std::string notice = "geminor: 无法使用数据文件夹 " + CFileUtil::GetUserDataFolder() +
                             " 中的 protect.ini、filetypes.ini，本次运行改用程序自带的副本（只读）：\n" +
                             unusable.Reason("protect.ini") + "\n";
  const size_t first = errors.find(notice);
  EXPECT_NE(first, std::string::npos) << errors;
  EXPECT_EQ(errors.find("无法使用数据文件夹", first + notice.size()), std::string::npos) << errors;
}

// The settings file lies behind a link the window may not follow: one that user 65534 planted in a sticky folder that
// everyone may write (as /tmp), or for an ordinary user a link to nothing. The window says so once, over the main
// window, reads nothing through the link and writes nothing through it as it closes and saves its state; the file
// behind the link keeps its content and mode.
TEST_F(PairhoundAppTest, AWindowSessionIsToldOnceThatItsSettingsFileIsRefusedAndLeavesItAsItIs) {
  TempDir dir;
  const std::string secret = dir.WriteFile("private/Geminor.ini", "[Settings]\nShowSplash=0\n");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const std::string shared = dir / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string link = shared + "/Geminor.ini";
  if (::geteuid() == 0) {
    const int planted = PlantLinkAsOrdinaryUser(shared, "Geminor.ini", secret);
    if (planted == EPERM) GTEST_SKIP() << "the super-user cannot become an ordinary user here";
    ASSERT_EQ(planted, 0);
  } else {
    ASSERT_EQ(::symlink("gone.ini", link.c_str()), 0);
  }
  CEnvironmentChange environment;
  environment.Set("GEMINOR_CONFIG_DIR", shared);
  ASSERT_TRUE(Start({}));
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Warning);
  const std::string text = m_prompts.messages[0].text.toStdString();
  EXPECT_EQ(text.rfind("无法使用设置文件 " + link + "，本次运行不读取也不保存设置：\n" + link + ": ", 0), 0u) << text;
  EXPECT_NE(text.find("符号链接"), std::string::npos) << text;

  const std::string errors = StandardErrorOf([&] {
    m_app->GetMainFrame()->CloseUnasked();
    QCoreApplication::processEvents();
    m_app.reset();
  });
  EXPECT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(errors.find("设置文件"), std::string::npos) << errors;
  EXPECT_EQ(TempDir::ReadFile(secret), "[Settings]\nShowSplash=0\n");
  struct stat st {};
  ASSERT_EQ(::stat(secret.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), std::filesystem::directory_iterator()), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "private"), std::filesystem::directory_iterator()),
            1);
}

// The settings file is refused only as the window closes and saves its state (a folder was put in its place during
// the session): no box is shown once the event loop has ended, and standard error says it, once.
TEST_F(PairhoundAppTest, ASettingsFileRefusedAsTheWindowClosesIsToldOnStandardError) {
  ASSERT_TRUE(Start({}));
  ASSERT_TRUE(m_prompts.messages.empty());
  const std::string settings = CWinRegistry::SettingsFilePath();
  std::filesystem::remove(settings);
  ASSERT_TRUE(std::filesystem::create_directories(settings));
  const std::string errors = StandardErrorOf([&] {
    m_app->GetMainFrame()->CloseUnasked();
    m_app.reset();
  });
  EXPECT_TRUE(m_prompts.messages.empty());
  const std::string notice = "geminor: 无法使用设置文件 " + settings + "，本次运行不读取也不保存设置：\n" + settings +
                             ": 不是普通文件（文件夹），不能写入\n";
  const size_t first = errors.find(notice);
  EXPECT_NE(first, std::string::npos) << errors;
  EXPECT_EQ(errors.find("无法使用设置文件", first + notice.size()), std::string::npos) << errors;
  EXPECT_TRUE(std::filesystem::is_empty(settings));
}

TEST_F(PairhoundAppTest, AWindowSessionThatGetsNoScanThreadSaysWhyInABoxAndEnds) {
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  ASSERT_FALSE(CFolderEnumThread::GetInstance().IsRunning());
  bool started = true;
  {
    const CNoNewThreads noThreads;
    ASSERT_TRUE(noThreads.IsSet());
    started = Start({});
  }
  EXPECT_FALSE(started);
  EXPECT_EQ(m_app->GetStartupStatus(), 4);
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(m_prompts.messages[0].text,
            QStringLiteral("无法创建扫描线程：") + QString::fromStdString(GetErrnoText(EAGAIN)));
}

TEST_F(PairhoundAppTest, ExitStopsTheScanThreadAndClosesTheFrame) {
  ASSERT_TRUE(Start({}));
  m_app->ExitInstance();
  EXPECT_FALSE(CFolderEnumThread::GetInstance().IsRunning());
  EXPECT_EQ(m_app->GetMainFrame(), nullptr);
}

/** Bytes that deflate cannot shrink, so that adding them to an archive takes a while. */
std::string Noise(size_t size, uint32_t seed) {
  std::string noise(size, '\0');
  for (char& byte : noise) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 24);
  }
  return noise;
}

// The session's end (logout, kill) comes while a ZIP of marked files is being written: the program ends as a
// close of its window does, through its real event loop, with the ZIP cancelled and its temporary file gone.
TEST_F(PairhoundAppTest, ASignalDuringAZipEndsTheWindowSessionLikeACloseAndLeavesNothing) {
  std::vector<std::string> sources;
  for (uint32_t i = 0; i < 4; ++i) {
    const std::string name = "big" + std::to_string(i) + ".bin";
    const std::string content = Noise(4 * 1024 * 1024, i + 1);
    sources.push_back(m_dir.WriteFile("tree/a/" + name, content));
    sources.push_back(m_dir.WriteFile("tree/b/" + name, content));
  }
  CProjectSettings scanned;
  scanned.ScanPaths.Add(m_dir / "tree", 1);
  scanned.Write(m_dir / "zip.gmr");
  const std::string project = m_dir / "zip.gmr";
  const std::string projectText = TempDir::ReadFile(project);
  std::filesystem::create_directories(m_dir / "out");
  const std::string zip = m_dir / "out/marked.zip";

  ASSERT_TRUE(Start({project}));
  CMainFrame* frame = m_app->GetMainFrame();
  frame->GetAction(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(PumpUntil([frame] { return frame->IsCommandLineTimerActive(); }));
  ASSERT_EQ(CDupList::GetInstance().GetGroupCount(), 4u);
  frame->GetAction(ID_RESULTS_MARK_ALL)->trigger();
  frame->ScanPathsPane()->AddPath(QStringLiteral("/data/unsaved"));
  ASSERT_TRUE(Doc()->IsModified());

  // The second file is being added when SIGTERM arrives, through the process's own signal handling.
  bool tempFileSeen = false;
  HubListener adding({WM_ZIP_ADDING_FILE}, true);
  adding.onMessage = [&](const HubMessage& message) {
    if (message.FileIndex() != 1) return;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "out"))
      tempFileSeen = tempFileSeen || entry.path().filename().string().rfind(".gmr-zip-marked.zip.", 0) == 0;
    std::raise(SIGTERM);
    EXPECT_TRUE(PumpUntil([frame] { return !frame->isVisible(); })) << "the window closes while the ZIP runs";
  };
  QTimer::singleShot(0, [frame, zip] {
    QTimer::singleShot(0, [zip] {
      auto* manager = qobject_cast<CDupResultMgrDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(manager, nullptr);
      manager->ZipTargetEdit()->setText(QString::fromStdString(zip));
      manager->ZipDeleteOriginalsCheck()->setChecked(true);
      for (QPushButton* button : manager->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("转到")) button->click();
    });
    frame->GetAction(ID_RESULTS_ZIP_MARKED)->trigger();
  });
  m_prompts.answers = {QMessageBox::Yes, QMessageBox::Yes};  // delete the originals after zipping, every copy
  const int status = QCoreApplication::exec();
  m_app->ExitInstance();

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(tempFileSeen) << "the archive was being written under its temporary name";
  EXPECT_TRUE(std::filesystem::is_empty(m_dir / "out")) << "neither the archive nor its temporary file is left";
  for (const std::string& source : sources) EXPECT_TRUE(std::filesystem::exists(source)) << source;
  EXPECT_EQ(TempDir::ReadFile(project), projectText) << "the changed project is not saved unasked";
  EXPECT_TRUE(m_prompts.answers.empty()) << "only the two questions before the ZIP were asked";
  const CWinRegistry registry;
  EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, kAppRegKey, CMainFrame::kLastDocName, ""), project);
  for (const char* section : {"CommandBars", "DockingPaneLayouts", "Settings"}) {
    const std::string key = std::string(kAppRegKey) + "\\" + section;
    const char* value = section == std::string("CommandBars")          ? "State"
                        : section == std::string("DockingPaneLayouts") ? "NormalLayout"
                                                                       : "WindowPlacement";
    EXPECT_FALSE(registry.GetRegBinary(HKEY_CURRENT_USER, key, value).isEmpty()) << section;
  }
}

// The session's end comes while a report is being written from the export dialog: the program ends as a close of
// its window does, without asking anything; the export is stopped and awaited, and neither the report nor its
// temporary file is left.
TEST_F(PairhoundAppTest, ASignalDuringAnExportEndsTheWindowSessionLikeACloseAndLeavesNothing) {
  for (int i = 0; i < 1000; ++i) {
    const std::string number = std::to_string(i);
    for (const char* side : {"tree/a", "tree/b"}) m_dir.WriteFile(side + number + "/f" + number + ".txt", number);
  }
  CProjectSettings scanned;
  scanned.ScanPaths.Add(m_dir / "tree", 1);
  scanned.Write(m_dir / "export.gmr");
  const std::string project = m_dir / "export.gmr";
  std::filesystem::create_directories(m_dir / "out");
  const std::string report = m_dir / "out/report.csv";

  ASSERT_TRUE(Start({project}));
  CMainFrame* frame = m_app->GetMainFrame();
  frame->GetAction(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(PumpUntil([frame] { return frame->IsCommandLineTimerActive(); }));
  ASSERT_EQ(CDupList::GetInstance().GetGroupCount(), 1000u);

  // The export is held after its first group until a stop is asked: the signal finds the report in the middle of
  // its writing.
  CWinEvent exportHeld{true, false};
  CReportExporter::SetHoldAfterGroups(1, [&exportHeld] { exportHeld.Set(); });
  const auto holdNoMore = qScopeGuard([] { CReportExporter::SetHoldAfterGroups(0, nullptr); });
  bool exporting = false;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CExportDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      static_cast<QRadioButton*>(dialog->GetDlgItem(CExportDlg::IDC_RADIO_CSV))->click();
      static_cast<QLineEdit*>(dialog->GetDlgItem(CExportDlg::IDC_EDIT_PATH))->setText(QString::fromStdString(report));
      static_cast<QCheckBox*>(dialog->GetDlgItem(CExportDlg::IDC_OPEN_REPORT))->setChecked(false);
      static_cast<QPushButton*>(dialog->GetDlgItem(CExportDlg::IDC_BUTTON_EXPORT))->click();
      exporting = dialog->IsExporting();
      ASSERT_TRUE(exportHeld.Wait(20000));
      std::raise(SIGTERM);
      EXPECT_TRUE(PumpUntil([frame] { return !frame->isVisible(); })) << "the window closes while the export runs";
    });
    frame->GetAction(ID_FILE_EXPORT)->trigger();
  });
  const int status = QCoreApplication::exec();
  m_app->ExitInstance();

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(exporting);
  EXPECT_TRUE(std::filesystem::is_empty(m_dir / "out")) << "neither the report nor its temporary file is left";
  EXPECT_TRUE(m_prompts.messages.empty()) << "nobody is asked";
  EXPECT_EQ(CWinRegistry().GetRegString(HKEY_CURRENT_USER, kAppRegKey, CMainFrame::kLastDocName, ""), project);
}

}  // namespace
