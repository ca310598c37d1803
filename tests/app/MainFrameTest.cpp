// The main frame offscreen: actions and their rules, the title, a scan run, new/open/save, closing and the layout.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "app/CommandBars.h"
#include "app/CommandIds.h"
#include "app/CounterPanes.h"
#include "app/FilterMasksDlg.h"
#include "app/FilterTaskPanel.h"
#include "app/HistoryComboBox.h"
#include "app/MainFrame.h"
#include "app/PaneFoldersArray.h"
#include "app/ProductVersion.h"
#include "app/RecentFileList.h"
#include "app/UnattendedRun.h"
#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/FolderEnumThread.h"
#include "engine/HubMessage.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "filetypes/FileTypesGraphViewCount.h"
#include "filetypes/FileTypesGraphViewSize.h"
#include "filetypes/FileTypesReportView.h"
#include "platform/FileUtil.h"
#include "platform/SettingsCache.h"
#include "platform/WinEvent.h"
#include "platform/WinRegistry.h"
#include "reports/XmlReportExporter.h"
#include "reportsui/ImportXMLDlg.h"
#include "results/DupResultMgrDlg.h"
#include "results/FilePropertyViewWnd.h"
#include "results/IResultActions.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "results/ResultsModel.h"
#include "settings/ProtectionSettings.h"
#include "settings/SizeDisplaySettings.h"
#include "tests/support/EnvironmentChange.h"
#include "tests/support/EventPump.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnusableUserData.h"
#include "ui/SystemImageList.h"

namespace {

QString Version() { return QString::fromStdString(GetProductVersion()); }

std::string LastDocName() { return CWinRegistry().GetRegString(HKEY_CURRENT_USER, kAppRegKey, "LastDocName", "-"); }

// Fixture for the main-frame tests; m_dir, m_prompts, m_template, m_context, Frame(), Doc(),
// Action() and the scan helpers come from CFrameFixture, and the helpers here build on them.
class MainFrameTest : public CFrameFixture {
 protected:
  // Deletes the CommandBars, DockingPaneLayouts and Settings sections under the app key before the
  // base SetUp makes the frame, so a layout, bar state or setting stored by an earlier test cannot
  // reach this one.
  void SetUp() override {
    for (const char* section : {"CommandBars", "DockingPaneLayouts", "Settings"})
      CWinRegistry().DeleteRegKey(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\" + section);
    CFrameFixture::SetUp();
  }

  /** Scans the tree of MakeTree from the frame and answers the results view that shows it. */
  CPairhoundView* ScanTreeIntoView() {
    ScanTree();
    return Frame().ResultsView();
  }

  // Writes a project file named `name` into the temp folder, with `folder` as its only scan path,
  // and returns its full path; the frame's own project is not touched.
  std::string WriteProject(const std::string& name, const std::string& folder) {
    CProjectSettings project;
    project.ScanPaths.Add(folder, 1);
    project.Write(m_dir / name);
    return m_dir / name;
  }

  /** Scans two copies of the shared library `name`, marks one and deletes it for good from the results: the result
   *  manager shows it as a program or system file and warns so; the warning is answered No and the file stays. */
  void DeleteMarkedLibraryAnsweringNo(const std::string& name) {
    // Two files with the same name and content in sibling folders make one duplicate group of two.
    m_dir.WriteFile("libs/a/" + name, "code\n");
    const std::string marked = m_dir.WriteFile("libs/b/" + name, "code\n");
    // Limits the project's scan paths to the libs folder, so the run sees only these two files.
    ScanOnly(m_dir / "libs");
    Action(ID_PROJECT_RUN)->trigger();
    // The command-line timer becomes active once the frame has handled the end of a scan, so the
    // tests wait on it as the sign that a run is over.
    ASSERT_TRUE(PumpUntil([this] { return Frame().IsCommandLineTimerActive(); }));
    CPairhoundView* view = Frame().ResultsView();
    ASSERT_NE(view, nullptr);
    // The results model fills after the scan ends, so its rows are awaited separately.
    ASSERT_TRUE(PumpUntil([view] { return view->Model()->rowCount() > 0; }));
    // Marks every file of a group except its first, which here is exactly one of the two copies;
    // the dialog later checks for that single file.
    view->MarkAllButFirstInGroups();

    // Scripts the answer to the next message box, the program-file warning, as No.
    m_prompts.Answer(QMessageBox::No);
    QString systemColumn;
    bool ran = false;
    // Triggering the command opens a modal dialog that runs its own event loop, so the steps that
    // drive it are queued with a zero timer and run inside that loop; a failed ASSERT there only
    // returns from the lambda.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CDupResultMgrDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(dialog->Files().size(), 1u);
      // Column 2 of the manager's file list holds the program/system flag, which is checked
      // against "Yes" below.
      systemColumn = dialog->FileList()->model()->index(0, 2).data().toString();
      // With recycling off, the deletion would be permanent, which is the case that raises the
      // warning.
      dialog->RecycleCheck()->setChecked(false);
      dialog->OnGo();
      ran = true;
      // Closing the dialog ends its modal loop, so the trigger below returns.
      dialog->reject();
    });
    // Brings the actions' enabled state up to date with the marks just made, before the delete
    // command is triggered.
    Frame().UpdateCommandUI();
    Action(ID_RESULTS_DELETE_MARKED)->trigger();

    // `ran` is set only when the queued steps reached their end, so this shows no early return
    // inside the lambda.
    ASSERT_TRUE(ran);
    EXPECT_EQ(systemColumn, QStringLiteral("Yes"));
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(m_prompts.messages[0].text.contains(QStringLiteral("- 你将移动或删除一个或多个 程序/系统 文件。")))
        << m_prompts.messages[0].text.toStdString();
    // Because the warning was answered No, the marked copy must still be on disk.
    EXPECT_TRUE(std::filesystem::exists(marked));
  }
};

// One expected command: its id, its menu text with the & mnemonic, and its shortcut as portable
// text, where an empty string means no shortcut.
struct ActionCase {
  int id;
  const char* text;
  const char* keys;
};

TEST_F(MainFrameTest, EveryCommandHasOneActionCarryingItsIdTextAndKeys) {
  const ActionCase cases[] = {
      {ID_FILE_NEW, "新建工程(&N)", "Ctrl+N"},
      {ID_FILE_OPEN, "打开工程(&O)...", "Ctrl+O"},
      {ID_FILE_SAVE, "保存工程(&S)", "Ctrl+S"},
      {ID_FILE_SAVE_AS, "另存工程为(&A)...", ""},
      {ID_PROJECT_RUN, "运行工程(&R)", "Ctrl+R"},
      {ID_FILE_EXPORT, "导出(&E)...", "Ctrl+E"},
      {ID_FILE_IMPORT_XML, "导入 XML 报告(&I)...", ""},
      {ID_VIEW_EXCLUDED_PATHS, "排队文件夹(&X)", ""},
      {ID_PROJECT_SETTINGS, "工程设置(&P)...", "Ctrl+Shift+P"},
      {ID_TOOLS_FILE_HASH, "文件 &Hash 计算器...", ""},
      {ID_RESULTS_DELETE_MARKED, "删除标记项目(&D)", "Ctrl+Alt+D"},
      {ID_HELP_CONTENTS, "内容(&C)...", "Ctrl+Alt+F1"},
      {ID_APP_ABOUT, "关于 Geminor...", ""},
  };
  // For each command, the test checks that its action exists, that it carries the id in data(),
  // and that its text and shortcut match.
  for (const ActionCase& c : cases) {
    QAction* action = Action(c.id);
    ASSERT_NE(action, nullptr) << c.id;
    EXPECT_EQ(action->data().toInt(), c.id);
    EXPECT_EQ(action->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(c.keys))) << c.id;
  }
  EXPECT_EQ(Action(ID_PROJECT_RUN)->statusTip(), QStringLiteral("运行当前工程"));
  EXPECT_EQ(Action(ID_PROJECT_RUN)->toolTip(), QStringLiteral("运行"));

  // Every entry of every menu is one of these actions, found again by its id.
  int entries = 0;
  // Walks every menu with an explicit stack: submenus are pushed and visited later, while
  // separators and hidden entries are skipped. An entry without data must be the recent-files
  // entry, and every other entry must be the very action registered for its id.
  std::vector<QMenu*> menus(Frame().Commands().Menus().begin(), Frame().Commands().Menus().end());
  while (!menus.empty()) {
    QMenu* menu = menus.back();
    menus.pop_back();
    for (QAction* entry : menu->actions()) {
      if (entry->menu() != nullptr) {
        menus.push_back(entry->menu());
      } else if (entry->isSeparator() || !entry->isVisible()) {
        continue;
      } else if (!entry->data().isValid()) {
        EXPECT_EQ(entry->text(), QStringLiteral("最近的文件"));
      } else {
        ++entries;
        EXPECT_EQ(Action(entry->data().toInt()), entry) << entry->text().toStdString();
      }
    }
  }
  // Checks that there are more than 50 entries, so a walk that reaches only a few menus cannot
  // pass.
  EXPECT_GT(entries, 50);
}

// With a scan path set but no results shown, commands that act on results stay disabled, while
// file, settings, tool and help commands stay enabled.
TEST_F(MainFrameTest, CommandsWithoutATargetAreShownDisabled) {
  Settings().ScanPaths.Add("/somewhere", 1);
  Frame().UpdateCommandUI();
  for (const int id : std::initializer_list<int>{ID_RESULTS_MARK_ALL,
                                                 ID_RESULTS_DELETE_MARKED, ID_FILE_PRINT})
    EXPECT_FALSE(Action(id)->isEnabled()) << id;
  for (const int id : std::initializer_list<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_PROJECT_RUN, ID_FILE_NEW_WIZARD,
                                                 ID_PROJECT_SETTINGS, ID_GLOBAL_SETTINGS, ID_FILE_IMPORT_XML,
                                                 ID_RESULTS_SUMMARY_REPORT, ID_TOOLS_FILE_HASH, ID_TOOLS_UPDATE_CHECK,
                                                 ID_HELP_FEEDBACK, ID_HELP_CONTENTS, ID_APP_ABOUT, ID_VIEW_SIZE_MB})
    EXPECT_TRUE(Action(id)->isEnabled()) << id;
}

TEST_F(MainFrameTest, AcceptedProjectSettingsMarkTheProjectChanged) {
  // Runs twice: a rejected dialog leaves the project unchanged, and an accepted one marks it
  // changed. The flag is cleared first, so only the dialog can set it.
  for (const bool accept : {false, true}) {
    Doc().SetModifiedFlag(false);
    // The zero timer fires inside the settings dialog's modal loop and closes it with the case's
    // answer.
    QTimer::singleShot(0, [accept] {
      QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      if (accept)
        dialog->accept();
      else
        dialog->reject();
    });
    Action(ID_PROJECT_SETTINGS)->trigger();
    EXPECT_EQ(Doc().IsModified(), accept);
  }
}

// The file-type report fills the file-types pane, both charts exist, and the results view is the
// central widget.
TEST_F(MainFrameTest, FileTypeViewsFillTheirPanes) {
  EXPECT_EQ(Frame().GetPane(IDP_FILE_TYPES)->widget(), static_cast<QWidget*>(Frame().FileTypesReport()));
  EXPECT_NE(Frame().FileTypesChartByCount(), nullptr);
  EXPECT_NE(Frame().FileTypesChartBySize(), nullptr);
  EXPECT_EQ(Frame().centralWidget(), static_cast<QWidget*>(Frame().ResultsView()));
}

TEST_F(MainFrameTest, RunNeedsAScanPathAndSaveNeedsAChange) {
  // Default settings hold no scan path; the panes are reloaded from them so the frame shows that
  // empty project.
  Settings().SetDefaults();
  Frame().LoadPanesFromSettings();
  Doc().SetModifiedFlag(false);
  // With no scan path Run is disabled, and with the modified flag clear Save is disabled.
  EXPECT_FALSE(Action(ID_PROJECT_RUN)->isEnabled());
  EXPECT_FALSE(Action(ID_FILE_SAVE)->isEnabled());

  ScanOnly("/data");
  Doc().SetModifiedFlag(true);
  EXPECT_TRUE(Action(ID_PROJECT_RUN)->isEnabled());
  EXPECT_TRUE(Action(ID_FILE_SAVE)->isEnabled());
  // The scan-paths pane title carries the path count, here 1 after ScanOnly.
  EXPECT_EQ(Frame().GetPane(IDP_SCAN_PATHS)->windowTitle(), QStringLiteral("搜索路径 (1)"));
}

TEST_F(MainFrameTest, ScanRunFromTheFrameDisablesCommandsThenShowsTheCounters) {
  // Export needs results, and none exist yet, so it starts disabled.
  ScanOnly(MakeTree());
  EXPECT_FALSE(Action(ID_FILE_EXPORT)->isEnabled());

  // Pausing the gate holds the enumeration thread, so the running state can be observed before the
  // scan finishes.
  CFolderEnumThread::GetInstance().PauseGate().Pause();
  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(CFolderEnumThread::GetInstance().IsScanning());
  // While the scan runs, Run, New, Open, Save As, Export, Import, the first recent file and Mark
  // All are all disabled.
  for (const int id : std::initializer_list<int>{ID_PROJECT_RUN, ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE_AS,
                                                 ID_FILE_EXPORT, ID_FILE_IMPORT_XML, ID_FILE_MRU_FILE1,
                                                 ID_RESULTS_MARK_ALL})
    EXPECT_FALSE(Action(id)->isEnabled()) << id;
  EXPECT_EQ(Frame().Counters().Text(CCounterPanes::ID_INDICATOR_DUPLICATES), QStringLiteral("重复：0"));
  // A status tip sent during the scan does not replace the status text; the bar keeps the
  // scan-running prompt.
  QStatusTipEvent tip(QStringLiteral("运行当前工程"));
  QCoreApplication::sendEvent(&Frame(), &tip);
  EXPECT_EQ(Frame().statusBar()->currentMessage(), CMainFrame::ScanRunningPrompt());

  // Releasing the gate lets the scan finish; the counters then show MakeTree's result of 2
  // duplicates among 3 scanned files using 12 bytes, formatted by the size settings.
  CFolderEnumThread::GetInstance().PauseGate().Resume();
  ASSERT_TRUE(PumpUntil([this] { return Frame().IsCommandLineTimerActive(); }));
  EXPECT_EQ(Frame().Counters().Text(CCounterPanes::ID_INDICATOR_DUPLICATES), QStringLiteral("重复：2"));
  EXPECT_EQ(Frame().Counters().Text(CCounterPanes::ID_INDICATOR_FILES), QStringLiteral("已扫描文件：3"));
  EXPECT_EQ(Frame().Counters().Text(CCounterPanes::ID_INDICATOR_SPACE_USED),
            QStringLiteral("使用空间：") + QString::fromStdString(CSizeDisplaySettings::GetInstance().FormatSize(12)));
  EXPECT_EQ(Frame().statusBar()->currentMessage(), QStringLiteral("重复文件扫描处理完成"));
  EXPECT_TRUE(Action(ID_PROJECT_RUN)->isEnabled());
  EXPECT_TRUE(Action(ID_FILE_EXPORT)->isEnabled());
  ASSERT_NE(Frame().ResultsView(), nullptr);
  EXPECT_TRUE(PumpUntil([this] { return Frame().ResultsView()->Model()->rowCount() > 0; }));

  // The results view's commands run from the frame's menu.
  Frame().UpdateCommandUI();
  ASSERT_TRUE(Action(ID_RESULTS_MARK_ALL)->isEnabled());
  Action(ID_RESULTS_MARK_ALL)->trigger();
  // Mark All sets a nonzero mark on every file of every group.
  for (const auto& group : CDupList::GetInstance().GetGroups())
    for (const CDupFileInfo& file : group->GetFiles()) EXPECT_NE(file.GetMark(), 0) << file.GetFullPath();
  // Bytes and Auto size display behave as one exclusive group: checking one unchecks the other.
  Action(ID_VIEW_SIZE_BYTES)->trigger();
  EXPECT_TRUE(Action(ID_VIEW_SIZE_BYTES)->isChecked());
  EXPECT_FALSE(Action(ID_VIEW_SIZE_AUTO)->isChecked());
  Action(ID_VIEW_SIZE_AUTO)->trigger();
  EXPECT_TRUE(Action(ID_VIEW_SIZE_AUTO)->isChecked());
}

TEST_F(MainFrameTest, FileTypeViewsFollowTheResultsWhenFilesLeaveThem) {
  ScanOnly(MakeTree());
  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(PumpUntil([this] { return Frame().IsCommandLineTimerActive(); }));
  CPairhoundView& view = *Frame().ResultsView();
  ASSERT_TRUE(PumpUntil([&view] { return view.Model()->rowCount() > 0; }));
  ASSERT_TRUE(PumpUntil([this] { return Frame().FileTypesReport()->Model()->rowCount() == 1; }));
  EXPECT_EQ(Frame().FileTypesChartByCount()->Labels(), QStringList({".txt"}));

  // A file action took one of the two copies away: the list drops the group, and so do the file-type views.
  struct DeletingActions : IResultActions {
    void OpenFile(const std::string&) override {}
    void ExploreFolder(const std::string&) override {}
    void ShowProperties(const std::string&) override {}
    void OpenCommandPrompt(const std::string&) override {}
    bool RenameFile(CDupFileInfo&) override { return false; }
    bool RunResultManager(EResultMgrMode, std::vector<CMarkedFile> files) override {
      for (const CMarkedFile& file : files) std::remove(file.path.c_str());
      return true;
    }
    void ShowFilterNotice() override {}
    void ToggleFieldChooser() override {}
    QString DocumentTitle() const override { return QString(); }
  } actions;
  view.SetResultActions(&actions);
  // Marks one copy of the single .txt group; deleting it leaves a one-file group, which the list
  // drops.
  view.MarkAllButFirstInGroups();
  Frame().UpdateCommandUI();
  Action(ID_RESULTS_DELETE_MARKED)->trigger();
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 0u);
  EXPECT_EQ(Frame().FileTypesReport()->Model()->rowCount(), 0);
  EXPECT_TRUE(Frame().FileTypesChartByCount()->Labels().isEmpty());
  EXPECT_TRUE(Frame().FileTypesChartBySize()->Labels().isEmpty());
  // The .txt statistics entry stays, but its duplicate count falls to 0.
  EXPECT_EQ(CFileTypeStats::GetInstance().Lookup(".txt")->GetDupCount(), 0);
}

// The results view, the file-type report and the properties pane show a file's icon out of the one shared icon
// list: the icon a view shows is the list's own icon for the file's extension, whichever view asked first.
TEST_F(MainFrameTest, EveryViewShowsAFilesIconFromTheOneSharedIconList) {
  // Three names in two folders give three groups, with the extensions .txt, .zzqq and none
  // (README).
  for (const std::string folder : {"a", "b"})
    for (const std::string name : {"x.txt", "p.zzqq", "README"}) m_dir.WriteFile("tree/" + folder + "/" + name, name);
  ScanOnly(m_dir / "tree");
  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(PumpUntil([this] { return Frame().IsCommandLineTimerActive(); }));
  CPairhoundView& view = *Frame().ResultsView();
  ASSERT_TRUE(PumpUntil([&view] { return view.Model()->rowCount() > 0; }));
  // The report shows one row per extension, so three rows means all three types arrived.
  ASSERT_TRUE(PumpUntil([this] { return Frame().FileTypesReport()->Model()->rowCount() == 3; }));

  CSystemImageList& icons = CSystemImageList::GetInstance();
  // Returns the cache key of the shared list's icon for an extension; equal cache keys mean the
  // same icon data, not just a similar picture.
  const auto listed = [&icons](const std::string& extension) {
    return icons.GetIcon(icons.GetIconIndexByExt(extension.c_str())).cacheKey();
  };
  const CFileTypesReportModel& report = *Frame().FileTypesReport()->Model();
  std::set<std::string> inReport;
  for (int row = 0; row < report.rowCount(); ++row) {
    const std::string extension =
        report.index(row, CFileTypesReportModel::kExtensionColumn).data().toString().toStdString();
    const QIcon shown = report.index(row, CFileTypesReportModel::kIconColumn).data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(shown.isNull()) << extension;
    EXPECT_EQ(shown.cacheKey(), listed(extension)) << extension;
    inReport.insert(extension);
  }
  // The empty string is README's extension.
  EXPECT_EQ(inReport, std::set<std::string>({"", ".txt", ".zzqq"}));

  const CResultsModel& results = *view.Model();
  std::set<std::string> inResults;
  for (int row = 0; row < results.rowCount(); ++row) {
    const CDupFileRecord* record = results.RecordAt(row);
    // Rows without a file record, such as group rows, carry no icon and are skipped.
    if (record == nullptr || record->GetFile() == nullptr) continue;
    const std::string extension = record->GetFile()->GetExtension();
    const QIcon shown = results.index(row, kColIcon).data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(shown.isNull()) << extension;
    EXPECT_EQ(shown.cacheKey(), listed(extension)) << extension;
    inResults.insert(extension);
  }
  // The results view shows the same three extensions as the report.
  EXPECT_EQ(inResults, inReport);

  // Selecting a result notifies the properties pane through the hub, and the pane fills its grid
  // for that file.
  CNotifyHub::GetInstance().Broadcast(HubMessage::ResultFileSelected(m_dir / "tree/a/p.zzqq"));
  const QTreeWidget* grid = Frame().PropertiesPane()->Grid();
  ASSERT_GT(grid->topLevelItemCount(), 0);
  // The icon row is the first child of the grid's first top-level item; its value column holds the
  // icon.
  const QTreeWidgetItem* iconItem = grid->topLevelItem(0)->child(0);
  ASSERT_NE(iconItem, nullptr);
  EXPECT_EQ(iconItem->text(0).toStdString(), "图标");
  EXPECT_EQ(iconItem->icon(1).cacheKey(), listed(".zzqq"));
}

// The protected masks come from the program's own protect.ini beside the binary, seeded into the user's data
// folder as at a first start: deleting a marked shared library from the results asks first.
TEST_F(MainFrameTest, DeletingAMarkedLibraryWarnsOfProgramFilesWithTheProgramsOwnMasks) {
  // The bundled protect.ini must exist beside the binary, and the user's copy must be identical to
  // it.
  ASSERT_TRUE(std::filesystem::exists(CFileUtil::GetAppFolder() + "protect.ini"));
  EXPECT_EQ(TempDir::ReadFile(CProtectionSettings::GetIniPath()),
            TempDir::ReadFile(CFileUtil::GetAppFolder() + "protect.ini"));
  DeleteMarkedLibraryAnsweringNo("libgeo.so");
}

// Parameterised over the SUnusableUserData cases, each a way the user's data folder cannot be read
// or created.
class MainFrameUnusableDataTest : public MainFrameTest, public ::testing::WithParamInterface<SUnusableUserData> {};

// Where the user's copy of protect.ini cannot be read or made, the program's own masks protect all the same.
TEST_P(MainFrameUnusableDataTest, DeletingAMarkedLibraryStillWarnsOfProgramFiles) {
  const SUnusableUserData& c = GetParam();
  // A case marked as stopping only an ordinary user ends here when RunAsOrdinaryUser() returns
  // true.
  if (c.onlyStopsAnOrdinaryUser && RunAsOrdinaryUser()) return;
  TempDir home;
  CEnvironmentChange environment;
  // The case points the environment at `home` and makes the data folder unusable in its own way.
  c.Make(home, environment);
  CProtectionSettings::GetInstance().SetMasks({});  // a start begins without masks, then reads them
  // Settings are reread under the changed environment, as at a start.
  CSettingsCache::ReloadAll();
  DeleteMarkedLibraryAnsweringNo("x.so");
}

// Names each instance after its case label.
INSTANTIATE_TEST_SUITE_P(Faults, MainFrameUnusableDataTest, ::testing::ValuesIn(UnusableUserDataCases()),
                         [](const ::testing::TestParamInfo<SUnusableUserData>& info) { return info.param.label; });

// The file-type counts of an extension as the store holds them after the last operation.
std::pair<int32_t, int64_t> FileCounts(const std::string& extension) {
  const CFileTypeInfo* info = CFileTypeStats::GetInstance().Lookup(extension);
  return info == nullptr ? std::make_pair(-1, int64_t{-1}) : std::make_pair(info->GetFileCount(), info->GetTotalSize());
}

TEST_F(MainFrameTest, AfterDeletingDuplicatesTheFileTypeReportCountsOnlyTheFilesLeft) {
  // Gives .txt four files of 6 bytes each (4, 24) and .dat two files of 10 bytes (2, 20). x.txt
  // forms a group of three and z.dat a group of two; y.txt has different content and stays out of
  // the results.
  m_dir.WriteFile("tree/a/x.txt", "hello\n");
  m_dir.WriteFile("tree/b/x.txt", "hello\n");
  m_dir.WriteFile("tree/c/x.txt", "hello\n");
  m_dir.WriteFile("tree/d/y.txt", "other\n");
  m_dir.WriteFile("tree/a/z.dat", "0123456789");
  m_dir.WriteFile("tree/b/z.dat", "0123456789");
  ScanOnly(m_dir / "tree");
  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(PumpUntil([this] { return Frame().IsCommandLineTimerActive(); }));
  CPairhoundView& view = *Frame().ResultsView();
  ASSERT_TRUE(PumpUntil([&view] { return view.Model()->rowCount() > 0; }));
  ASSERT_EQ(FileCounts(".txt"), std::make_pair(4, int64_t{24}));
  ASSERT_EQ(FileCounts(".dat"), std::make_pair(2, int64_t{20}));

  // The copies in b are deleted through the result manager, for good.
  for (const CDupFileRecord& record : view.Model()->Records())
    if (record.GetFile() != nullptr && record.GetFile()->GetFolder() == m_dir / "tree/b") record.SetMarked(true);
  // Answers Yes to every message box that has no scripted answer.
  m_prompts.unscripted = QMessageBox::Yes;
  bool ran = false;
  // Drives the result-manager dialog from inside its modal loop: it must list the 2 marked files,
  // recycling is turned off and the deletion runs.
  QTimer::singleShot(0, [&ran] {
    auto* dialog = qobject_cast<CDupResultMgrDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->Files().size(), 2u);
    dialog->RecycleCheck()->setChecked(false);
    dialog->OnGo();
    ran = true;
  });
  Frame().UpdateCommandUI();
  Action(ID_RESULTS_DELETE_MARKED)->trigger();
  ASSERT_TRUE(ran);
  ASSERT_FALSE(CFileUtil::FileExists(m_dir / "tree/b/x.txt"));
  ASSERT_FALSE(CFileUtil::FileExists(m_dir / "tree/b/z.dat"));

  // The deleted files are counted no more; a file that left the results only because its copy went is still
  // there and still counted.
  EXPECT_EQ(FileCounts(".txt"), std::make_pair(3, int64_t{18}));
  EXPECT_EQ(FileCounts(".dat"), std::make_pair(1, int64_t{10}));
  EXPECT_EQ(CFileTypeStats::GetInstance().Lookup(".txt")->GetDupCount(), 2);
  EXPECT_EQ(CFileTypeStats::GetInstance().Lookup(".dat")->GetDupCount(), 0);

  // The report's "文件" column shows it.
  const CFileTypesReportModel& report = *Frame().FileTypesReport()->Model();
  // Finds the .txt row by its extension text, because the report's row order is not fixed here.
  int txtRow = -1;
  for (int row = 0; row < report.rowCount(); ++row)
    if (report.index(row, CFileTypesReportModel::kExtensionColumn).data().toString() == ".txt") txtRow = row;
  ASSERT_GE(txtRow, 0);
  EXPECT_EQ(report.headerData(CFileTypesReportModel::kFilesColumn, Qt::Horizontal).toString(), QStringLiteral("文件"));
  EXPECT_EQ(report.index(txtRow, CFileTypesReportModel::kFilesColumn).data().toString(), QStringLiteral("3"));
  EXPECT_EQ(report.index(txtRow, CFileTypesReportModel::kDupColumn).data().toString(), QStringLiteral("2"));
}

// An empty search mask makes the scan refuse to start: one message box appears, no scan runs and
// no end-of-scan timer starts.
TEST_F(MainFrameTest, RefusedScanIsReportedAndChangesNothing) {
  ScanOnly(MakeTree());
  Settings().Filter.SearchMask.clear();
  Frame().FiltersPanel()->LoadFromSettings();
  Action(ID_PROJECT_RUN)->trigger();
  EXPECT_FALSE(CFolderEnumThread::GetInstance().IsScanning());
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].text, QStringLiteral("扫描初始化进程失败。请检查工程设置是否正确。"));
  EXPECT_FALSE(Frame().IsCommandLineTimerActive());
}

// The user clears the mask box: Run refuses, as with any empty mask list, and Save writes the box as it stands. The
// project file read again leaves a new project's masks, which the box then shows and Run scans: every name.
TEST_F(MainFrameTest, AMaskBoxClearedIsRefusedByRunAndSavedEmptyAndOpensAsEveryName) {
  ScanOnly(MakeTree());
  QLineEdit* masks = Frame().FiltersPanel()->MasksPage()->MaskCombo()->lineEdit();
  // Selecting all and pressing Delete clears the box the way a user would, instead of setting the
  // text directly.
  masks->selectAll();
  QTest::keyClick(masks, Qt::Key_Delete);
  ASSERT_TRUE(masks->text().isEmpty());
  Action(ID_PROJECT_RUN)->trigger();
  EXPECT_FALSE(CFolderEnumThread::GetInstance().IsScanning());
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].text, QStringLiteral("扫描初始化进程失败。请检查工程设置是否正确。"));

  // The scripted Save As path receives the project, and the file must hold an empty SearchMask
  // line.
  m_prompts.savePath = QString::fromStdString(m_dir / "cleared.gmr");
  Action(ID_FILE_SAVE_AS)->trigger();
  EXPECT_NE(TempDir::ReadFile(m_dir / "cleared.gmr").find("SearchMask=\n"), std::string::npos)
      << TempDir::ReadFile(m_dir / "cleared.gmr");

  // Reopening that file shows "*.*" in the box, and the next run scans and finds MakeTree's one
  // group.
  m_prompts.openPath = QString::fromStdString(m_dir / "cleared.gmr");
  Action(ID_FILE_OPEN)->trigger();
  EXPECT_EQ(masks->text(), QStringLiteral("*.*"));
  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(PumpUntil([this] { return Frame().IsCommandLineTimerActive(); }));
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 1u);
  // The count is still the first refusal's message alone, so the second run raised no box.
  EXPECT_EQ(m_prompts.messages.size(), 1u);
}

// Runs the import dialog that the frame opens next on `report` and closes it; `whileOpen` runs first.
void ImportThroughTheNextDialog(const std::string& report, const std::function<void()>& whileOpen) {
  QTimer::singleShot(0, [report, whileOpen] {
    auto* dialog = qobject_cast<CImportXMLDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    whileOpen();
    dialog->PathEdit()->setText(QString::fromStdString(report));
    dialog->ImportButton()->click();
    EXPECT_TRUE(PumpUntil([dialog] { return !dialog->IsImporting(); }));
    dialog->CloseButton()->click();
  });
}

/** Writes an XML report of `groups` pairs of files named "imported<n>.txt". */
std::string WriteImportReport(const TempDir& dir, int groups) {
  CDupList model;
  for (int g = 0; g < groups; ++g) {
    auto group = std::make_unique<CDupGroup>();
    for (const char* folder : {"/a", "/b"})
      group->AddFile(CDupFileInfo("imported" + std::to_string(g) + ".txt", std::string(folder), 10, 1));
    model.AppendGroup(std::move(group));
  }
  CXmlReportExporter exporter(model, CProjectSettings::GetInstance());
  exporter.SetTargetPath(dir / "report.xml");
  exporter.SetColumnMask(kAllReportColumns);
  EXPECT_TRUE(exporter.Run());
  return dir / "report.xml";
}

TEST_F(MainFrameTest, AnImportKeepsTheResultsShownUntilTheReportIsReadAndSaysImportWhenDone) {
  CPairhoundView* view = ScanTreeIntoView();
  ASSERT_NE(view, nullptr);
  const int scanRows = view->Model()->rowCount();
  const std::string report = WriteImportReport(m_dir, 3);

  int rowsWhileOpen = -1;
  // The row count read while the dialog is open shows whether opening it already changed the
  // results.
  ImportThroughTheNextDialog(report, [&] { rowsWhileOpen = view->Model()->rowCount(); });
  Action(ID_FILE_IMPORT_XML)->trigger();

  EXPECT_EQ(rowsWhileOpen, scanRows) << "opening the dialog leaves the results shown";
  EXPECT_EQ(Frame().statusBar()->currentMessage(), QStringLiteral("重复报告 XML 导入处理完成"));
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 3u);
  // Three groups of two files each give 6 displayed records and a duplicates counter of 6.
  EXPECT_EQ(view->Model()->DisplayedRecordCount(), 6);
  EXPECT_TRUE(view->IsImported());
  EXPECT_EQ(Frame().Counters().Text(CCounterPanes::ID_INDICATOR_DUPLICATES), QStringLiteral("重复：6"));
}

TEST_F(MainFrameTest, AFailedOrAStoppedImportSaysSoWithTheGroupsKept) {
  // One import that ends early. truncated: the file is cut before the first mention of
  // imported2.txt, so groups 0 and 1 are complete and 2 are kept. stopped: the worker is held
  // after reading its 40th group and then cancelled, so 40 are kept.
  struct Case {
    const char* name;
    int groups;
    size_t truncateAtGroup;  ///< the file ends inside this group (0: whole)
    size_t stopAfterGroups;  ///< Cancel is pressed once this many groups are read (0: never)
    EScanOutcome outcome;
    const char* status;
    size_t kept;
  };
  const Case cases[] = {
      {"truncated", 3, 2, 0, EScanOutcome::Failed, "重复报告 XML 导入失败：保留了已读入的 2 个重复文件组", 2},
      {"stopped", 100, 0, 40, EScanOutcome::Cancelled, "重复报告 XML 导入已停止：保留了已读入的 40 个重复文件组", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_prompts.messages.clear();
    std::string report = WriteImportReport(m_dir, c.groups);
    if (c.truncateAtGroup > 0) {
      const std::string whole = TempDir::ReadFile(report);
      report = m_dir.WriteFile("truncated.xml",
                               whole.substr(0, whole.find("imported" + std::to_string(c.truncateAtGroup) + ".txt")));
    }
    const size_t stopAfter = c.stopAfterGroups;
    // Runs inside the import dialog's modal loop, after the import command below is triggered.
    QTimer::singleShot(0, [report, stopAfter] {
      auto* dialog = qobject_cast<CImportXMLDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      CWinEvent reached(true, false);
      CWinEvent release(true, false);
      // The deleter sets `release` when the lambda exits by any path, including a failed ASSERT,
      // so the worker thread is never left waiting.
      const std::unique_ptr<CWinEvent, void (*)(CWinEvent*)> releaseAtEnd(&release, [](CWinEvent* e) { e->Set(); });
      // The hook's index is 0-based: it blocks when index + 1 equals stopAfter, e.g. at index 39
      // for 40. With stopAfter 0 it never matches, because index + 1 is at least 1.
      dialog->Worker().SetGroupRead([&, stopAfter](size_t index) {
        if (index + 1 != stopAfter) return;
        reached.Set();
        release.Wait(INFINITE);
      });
      dialog->PathEdit()->setText(QString::fromStdString(report));
      dialog->ImportButton()->click();
      if (stopAfter > 0) {
        // Waits until the worker is held at the chosen group, then cancels before releasing it, so
        // no further group is read.
        ASSERT_TRUE(reached.Wait(kPumpGuardMs));
        dialog->CancelButton()->click();
        release.Set();
      }
      EXPECT_TRUE(PumpUntil([dialog] { return !dialog->IsImporting(); }));
      // The hook captures this lambda's locals by reference, so it is removed before they go out
      // of scope.
      dialog->Worker().SetGroupRead({});
      dialog->CloseButton()->click();
    });
    Action(ID_FILE_IMPORT_XML)->trigger();

    EXPECT_EQ(Frame().statusBar()->currentMessage().toStdString(), c.status);
    EXPECT_EQ(Frame().LastOutcome(), c.outcome);
    EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), c.kept);
    // Only the failed case shows a message box; the stopped case reports through the status bar
    // alone.
    EXPECT_EQ(m_prompts.messages.size(), c.outcome == EScanOutcome::Failed ? 1u : 0u) << "only a failure has its box";
  }
}

// A document that is not a duplicate report is refused with a message; the scan's rows, duplicate
// count and status text stay, and the view is not marked imported.
TEST_F(MainFrameTest, AForeignDocumentIsRefusedAndTheResultsStayShown) {
  CPairhoundView* view = ScanTreeIntoView();
  ASSERT_NE(view, nullptr);
  const int scanRows = view->Model()->rowCount();

  ImportThroughTheNextDialog(m_dir.WriteFile("page.xml", "<html><body>not a report</body></html>"), [] {});
  Action(ID_FILE_IMPORT_XML)->trigger();

  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_TRUE(m_prompts.messages[0].text.contains(QStringLiteral("不是重复文件报告")))
      << m_prompts.messages[0].text.toStdString();
  EXPECT_EQ(view->Model()->rowCount(), scanRows);
  EXPECT_EQ(CDupList::GetInstance().GetDuplicateCount(), 2);
  EXPECT_EQ(Frame().statusBar()->currentMessage(), QStringLiteral("重复文件扫描处理完成"));
  EXPECT_FALSE(view->IsImported());
}

// Without the first flag the title is the bare name. With it, the version is added, followed by
// the file name (extension included) in brackets when there is a path; dots, spaces and non-ASCII
// characters are kept.
TEST(MainFrameTitle, FollowsTheDocumentsPath) {
  const QString v = Version();
  EXPECT_EQ(CMainFrame::FormatFrameTitle(false, ""), QStringLiteral("Geminor"));
  EXPECT_EQ(CMainFrame::FormatFrameTitle(true, ""), QStringLiteral("Geminor v") + v);
  EXPECT_EQ(CMainFrame::FormatFrameTitle(true, "/p/a.b.gmr"), QStringLiteral("Geminor v%1 [a.b.gmr]").arg(v));
  EXPECT_EQ(CMainFrame::FormatFrameTitle(true, "/p/noext"), QStringLiteral("Geminor v%1 [noext]").arg(v));
  EXPECT_EQ(CMainFrame::FormatFrameTitle(true, "/p/照片 2.gmr"), QStringLiteral("Geminor v%1 [照片 2.gmr]").arg(v));
}

TEST_F(MainFrameTest, OpenSaveAndNewFollowTheModifiedFlagAndAsk) {
  // A fresh frame shows an untitled project whose modified flag is already set.
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Geminor v") + Version());
  EXPECT_TRUE(Doc().IsModified());

  // Open with the fresh project changed: asked about it, "No" drops it.
  m_prompts.openPath = QString::fromStdString(WriteProject("music.gmr", "/data/music"));
  // No to the save prompt discards the changed project and opens music.gmr unmodified, with its
  // one scan path.
  m_prompts.answers = {QMessageBox::No};
  Action(ID_FILE_OPEN)->trigger();
  EXPECT_EQ(m_prompts.messages.back().text, QStringLiteral("当前工程未保存，立即保存工程吗？"));
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Geminor v%1 [music.gmr]").arg(Version()));
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_FALSE(Action(ID_FILE_SAVE)->isEnabled());
  ASSERT_EQ(Frame().ScanPathsPane()->List()->count(), 1);
  EXPECT_EQ(Frame().ScanPathsPane()->List()->item(0)->text(), QStringLiteral("/data/music"));

  // A change through the pane marks the project; Save writes it and clears the mark.
  Frame().ScanPathsPane()->AddPath(QStringLiteral("/data/more"));
  EXPECT_TRUE(Doc().IsModified());
  ASSERT_TRUE(Action(ID_FILE_SAVE)->isEnabled());
  Action(ID_FILE_SAVE)->trigger();
  EXPECT_FALSE(Doc().IsModified());
  CProjectSettings saved;
  saved.Read(m_dir / "music.gmr");
  EXPECT_EQ(saved.ScanPaths.GetSize(), 2u);

  // New on a changed project: Cancel keeps everything.
  Frame().ScanPathsPane()->AddPath(QStringLiteral("/data/third"));
  // Cancel on New's save prompt keeps the changed project and its path; the prompt names the file.
  m_prompts.answers = {QMessageBox::Cancel};
  Action(ID_FILE_NEW)->trigger();
  EXPECT_EQ(m_prompts.messages.back().text, QStringLiteral("当前工程已改变。立即保存改变到 music.gmr 吗？"));
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(Doc().GetPathName(), m_dir / "music.gmr");
}

TEST_F(MainFrameTest, FailedSaveAsKeepsTheFlagAndThePath) {
  const std::string path = WriteProject("kept.gmr", "/data/kept");
  // Answers No to any save prompt raised while the project is opened.
  m_prompts.answers = {QMessageBox::No};
  ASSERT_NE(m_template->OpenDocumentFile(path), nullptr);
  Frame().ScanPathsPane()->AddPath(QStringLiteral("/data/new"));
  ASSERT_TRUE(Doc().IsModified());

  m_prompts.messages.clear();
  // Saving into a folder that does not exist fails with one critical box, and the modified flag,
  // the enabled Save and the old path all remain.
  m_prompts.savePath = QString::fromStdString(m_dir / "missing/folder/p.gmr");
  Action(ID_FILE_SAVE_AS)->trigger();
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_TRUE(Action(ID_FILE_SAVE)->isEnabled());
  EXPECT_EQ(Doc().GetPathName(), path);
}

TEST_F(MainFrameTest, BrokenProjectFileLeavesTheOpenProjectAsItWas) {
  const std::string path = WriteProject("good.gmr", "/data/good");
  m_prompts.answers = {QMessageBox::No};
  ASSERT_NE(m_template->OpenDocumentFile(path), nullptr);
  Frame().ScanPathsPane()->AddPath(QStringLiteral("/data/unsaved"));
  const QString title = Frame().windowTitle();

  // The length 7 is passed explicitly because the content starts with NUL bytes, which would end a
  // C string early.
  m_prompts.openPath = QString::fromStdString(m_dir.WriteFile("bad.gmr", std::string("\0\0\1junk", 7)));
  m_prompts.answers = {QMessageBox::No};
  m_prompts.messages.clear();
  Action(ID_FILE_OPEN)->trigger();
  // Two boxes appear: first the save prompt for the unsaved change, answered No, then the critical
  // error for the broken file. Afterwards the title, flag and both scan paths are as before.
  ASSERT_EQ(m_prompts.messages.size(), 2u);
  EXPECT_EQ(m_prompts.messages[1].icon, QMessageBox::Critical);
  EXPECT_EQ(Frame().windowTitle(), title);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(Frame().ScanPathsPane()->List()->count(), 2);
  EXPECT_EQ(Settings().ScanPaths.GetSize(), 2u);
}

TEST_F(MainFrameTest, CancelledCloseKeepsTheWindowButTheScanIsCancelledAllTheSame) {
  ScanOnly(MakeTree());
  Doc().SetModifiedFlag(true);
  // Holds the scan so it is still running when the close is attempted.
  CFolderEnumThread::GetInstance().PauseGate().Pause();
  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(CFolderEnumThread::GetInstance().IsScanning());

  m_prompts.answers = {QMessageBox::Cancel};
  // Cancel on the save prompt keeps the window open, yet the scan is asked to cancel and the pause
  // gate is released so the thread can end. LastDocName keeps the "-" default because nothing is
  // written.
  EXPECT_FALSE(Frame().close());
  EXPECT_TRUE(CFolderEnumThread::GetInstance().IsCancelRequested());
  EXPECT_FALSE(CFolderEnumThread::GetInstance().PauseGate().IsPaused());
  EXPECT_EQ(LastDocName(), "-");

  ASSERT_TRUE(PumpUntil([] { return !CFolderEnumThread::GetInstance().IsScanning(); }));
  EXPECT_EQ(CFolderEnumThread::GetInstance().GetLastOutcome(), EScanOutcome::Cancelled);
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MainFrameTest, CloseDuringAScanCancelsItAndRemembersASavedProject) {
  ScanOnly(MakeTree());
  // The untitled project is saved through Save As to this path when the close prompt is answered
  // Yes.
  m_prompts.savePath = QString::fromStdString(m_dir / "saved.gmr");
  CFolderEnumThread::GetInstance().PauseGate().Pause();
  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(CFolderEnumThread::GetInstance().IsScanning());

  m_prompts.answers = {QMessageBox::Yes};
  EXPECT_TRUE(Frame().close());
  // A close that saved the project records its path as LastDocName, and the scan still ends as
  // cancelled.
  EXPECT_EQ(LastDocName(), m_dir / "saved.gmr");
  ASSERT_TRUE(PumpUntil([] { return !CFolderEnumThread::GetInstance().IsScanning(); }));
  EXPECT_EQ(CFolderEnumThread::GetInstance().GetLastOutcome(), EScanOutcome::Cancelled);
}

TEST_F(MainFrameTest, ASessionToldToEndClosesUnaskedAndLeavesTheChangedProjectFileAlone) {
  const std::string path = WriteProject("kept.gmr", "/data/kept");
  m_prompts.answers = {QMessageBox::No};
  ASSERT_NE(m_template->OpenDocumentFile(path), nullptr);
  const std::string saved = TempDir::ReadFile(path);
  struct Case {
    const char* when;
    bool duringThePrompt;  ///< the end comes while the user's own close asks about the project
  };
  // Each round adds an unsaved path and sets LastDocName to an empty value first, so the check
  // below shows that this close wrote it. The frame is then rebuilt and the project reopened for
  // the next round.
  for (const Case c : {Case{"closed unasked", false}, Case{"while the save prompt is open", true}}) {
    SCOPED_TRACE(c.when);
    Frame().ScanPathsPane()->AddPath(QStringLiteral("/data/unsaved"));
    ASSERT_TRUE(Doc().IsModified());
    ASSERT_TRUE(CWinRegistry().SetRegString(HKEY_CURRENT_USER, kAppRegKey, "LastDocName", ""));
    m_prompts.messages.clear();
    if (c.duringThePrompt) {
      // The prompt is ended unanswered, as every box is when the session ends.
      m_prompts.answers = {QMessageBox::NoButton};
      m_prompts.whileShown = [this](const CFakePrompts::Message&) { Frame().CloseUnasked(); };
      EXPECT_TRUE(Frame().close());
      EXPECT_EQ(m_prompts.messages.size(), 1u);
    } else {
      Frame().CloseUnasked();
      EXPECT_TRUE(m_prompts.messages.empty()) << "nobody is asked";
    }
    m_prompts.whileShown = nullptr;
    EXPECT_FALSE(Frame().isVisible());
    // An unasked close saves nothing, so the project file keeps its original content.
    EXPECT_EQ(TempDir::ReadFile(path), saved);
    EXPECT_EQ(LastDocName(), path) << "the window's state is saved as at every close";
    m_template.reset();
    MakeFrame();
    m_prompts.answers = {QMessageBox::No};
    ASSERT_NE(m_template->OpenDocumentFile(path), nullptr);
  }
}

TEST_F(MainFrameTest, CloseOfAnUntitledProjectLeavesLastDocNameAlone) {
  // No discards the untitled project, and with no path LastDocName keeps the "-" default.
  m_prompts.answers = {QMessageBox::No};
  EXPECT_TRUE(Frame().close());
  EXPECT_EQ(LastDocName(), "-");
}

TEST_F(MainFrameTest, LayoutAndBarsComeBackAfterARestart) {
  // Default layout: scan paths on the left, tabbed with one other pane; filters on the right; file
  // types at the bottom.
  EXPECT_EQ(Frame().dockWidgetArea(Frame().GetPane(IDP_SCAN_PATHS)), Qt::LeftDockWidgetArea);
  EXPECT_EQ(Frame().dockWidgetArea(Frame().GetPane(IDP_FILTERS)), Qt::RightDockWidgetArea);
  EXPECT_EQ(Frame().dockWidgetArea(Frame().GetPane(IDP_FILE_TYPES)), Qt::BottomDockWidgetArea);
  EXPECT_EQ(Frame().tabifiedDockWidgets(Frame().GetPane(IDP_SCAN_PATHS)).size(), 1);

  // Hides the properties pane, moves the filters pane to the left and hides the status bar, then
  // closes so the layout is stored.
  Action(ID_VIEW_FILE_PROPERTIES)->trigger();
  EXPECT_FALSE(Action(ID_VIEW_FILE_PROPERTIES)->isChecked());
  Frame().addDockWidget(Qt::LeftDockWidgetArea, Frame().GetPane(IDP_FILTERS));
  Action(ID_VIEW_STATUS_BAR)->trigger();
  m_prompts.answers = {QMessageBox::No};
  ASSERT_TRUE(Frame().close());

  // A new frame reads the stored layout, and each change made above comes back.
  m_template.reset();
  MakeFrame();
  EXPECT_TRUE(Frame().GetPane(IDP_FILE_PROPERTIES)->isHidden());
  EXPECT_FALSE(Action(ID_VIEW_FILE_PROPERTIES)->isChecked());
  EXPECT_TRUE(Action(ID_VIEW_SEARCH_PATHS)->isChecked());
  EXPECT_EQ(Frame().dockWidgetArea(Frame().GetPane(IDP_FILTERS)), Qt::LeftDockWidgetArea);
  EXPECT_TRUE(Frame().statusBar()->isHidden());
}

TEST_F(MainFrameTest, CommandLineRunEndsWithTheScansStatusOnce) {
  // A run with a project and -exit; the quit hook records every exit status instead of ending the
  // process.
  const CCmdLineParser parser(std::vector<std::string>{"-project:/p.gmr", "-exit"});
  CUnattendedRun run(parser);
  std::vector<int> quits;
  m_context.commandLine = &run;
  m_context.quit = [&quits](int status) { quits.push_back(status); };
  m_template.reset();
  MakeFrame();

  // A failed scan starts the command-line timer, and its actions quit once with ScanFailed and
  // clear the project flag.
  Frame().OnHubMessage(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Failed));
  ASSERT_TRUE(Frame().IsCommandLineTimerActive());
  Frame().RunCommandLineActions();
  EXPECT_EQ(quits, (std::vector<int>{static_cast<int>(EExitStatus::ScanFailed)}));
  EXPECT_FALSE(run.HasProjectFlag());

  // A later scan finds the project flag cleared, so the run does not quit a second time.
  Frame().OnHubMessage(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
  Frame().RunCommandLineActions();
  EXPECT_EQ(quits.size(), 1u);
}

TEST_F(MainFrameTest, OnlyARunThatEndsByItselfSkipsTheWaitAfterTheScan) {
  struct Case {
    std::vector<std::string> args;
    int interval;
  };
  // The interval is 0 only for a run given a project with a value and -exit. No arguments (no
  // command line at all), no -exit, or -project without a value all give 500.
  for (const Case& c : {Case{{}, 500}, Case{{"-project:/p.gmr", "-csv:/tmp/r.csv"}, 500},
                        Case{{"-project:/p.gmr", "-csv:/tmp/r.csv", "-exit"}, 0}, Case{{"-project:/p.gmr", "-exit"}, 0},
                        Case{{"-project", "-exit"}, 500}}) {
    const CCmdLineParser parser(c.args);
    CUnattendedRun run(parser);
    m_context.commandLine = c.args.empty() ? nullptr : &run;
    m_context.quit = [](int) {};
    m_template.reset();
    MakeFrame();
    Frame().OnHubMessage(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
    EXPECT_TRUE(Frame().IsCommandLineTimerActive());
    EXPECT_EQ(Frame().CommandLineTimerInterval(), c.interval) << c.args.size();
    // A later scan of the same run waits as the interactive program does.
    run.ClearProjectFlag();
    Frame().OnHubMessage(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
    EXPECT_EQ(Frame().CommandLineTimerInterval(), 500);
  }
}

TEST_F(MainFrameTest, RecentProjectsAreListedOpenedAndForgottenWhenGone) {
  // Removes any stored recent-file list, then builds the frame with this list so it starts empty.
  CWinRegistry().DeleteRegKey(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\Recent File List");
  CRecentFileList recent;
  m_context.recentFiles = &recent;
  m_template.reset();
  MakeFrame();
  const std::string first = WriteProject("first.gmr", "/data/first");
  const std::string second = WriteProject("second.gmr", "/data/second");
  m_prompts.answers = {QMessageBox::No};
  ASSERT_NE(m_template->OpenDocumentFile(first), nullptr);
  ASSERT_NE(m_template->OpenDocumentFile(second), nullptr);
  // The most recent project comes first, and the first recent-file action shows it numbered "&1".
  EXPECT_EQ(recent.Files(), (std::vector<std::string>{second, first}));
  EXPECT_EQ(Action(ID_FILE_MRU_FILE1)->text(), QString::fromStdString("&1 " + second));

  // The second slot opens first.gmr, which then moves to the front.
  Action(ID_FILE_MRU_FILE1 + 1)->trigger();
  EXPECT_EQ(Doc().GetPathName(), first);
  EXPECT_EQ(recent.Files().front(), first);

  // With second.gmr gone, its slot shows one message, the open project stays first.gmr, and the
  // entry leaves both the list and the first menu.
  std::remove(second.c_str());
  m_prompts.messages.clear();
  Action(ID_FILE_MRU_FILE1 + 1)->trigger();
  EXPECT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(Doc().GetPathName(), first);
  EXPECT_EQ(recent.Files(), (std::vector<std::string>{first}));
  EXPECT_FALSE(Frame().Commands().Menus()[0]->actions().contains(Action(ID_FILE_MRU_FILE1 + 1)));
}

// A window that stays open after its report has its views from the start, as the results reach them.
TEST_F(MainFrameTest, UnattendedRunThatStaysOpenHasItsViewsFromTheStartAndAttendsAfterTheScan) {
  // Has a report but no -exit, so the window stays open after the run.
  const CCmdLineParser parser(std::vector<std::string>{"-project:/p.gmr", "-csv:/nowhere/r.csv"});
  CUnattendedRun run(parser);
  m_context.commandLine = &run;
  m_template.reset();
  // Unattended mode is set before the frame exists, and the results view and file-type report are
  // still created at once.
  CUserPrompts::SetUnattended(true);
  MakeFrame();
  ASSERT_NE(Frame().ResultsView(), nullptr);
  EXPECT_EQ(Frame().centralWidget(), Frame().ResultsView());
  EXPECT_NE(Frame().FileTypesReport(), nullptr);

  // After the run's actions, unattended mode ends, the results view stays central and the run
  // records ScanFailed.
  Frame().OnHubMessage(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Failed));
  Frame().RunCommandLineActions();
  EXPECT_FALSE(CUserPrompts::IsUnattended());
  EXPECT_EQ(Frame().centralWidget(), Frame().ResultsView());
  EXPECT_EQ(run.GetExitStatus(), EExitStatus::ScanFailed);
}

TEST_F(MainFrameTest, CommandLineRunWithoutAReportEndsWithZero) {
  // A run with -exit and no report option quits with status 0 after a successful scan of MakeTree.
  const CCmdLineParser parser(std::vector<std::string>{"-project:/p.gmr", "-exit"});
  CUnattendedRun run(parser);
  std::vector<int> quits;
  m_context.commandLine = &run;
  m_context.quit = [&quits](int status) { quits.push_back(status); };
  m_template.reset();
  MakeFrame();
  ScanOnly(MakeTree());

  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(PumpUntil([&quits] { return !quits.empty(); }));
  EXPECT_EQ(quits, (std::vector<int>{0}));
}

}  // namespace
