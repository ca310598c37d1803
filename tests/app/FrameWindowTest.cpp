// The main window as a user meets it: focus, the command states, panes, printing, customising and layout.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMargins>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AboutDlg.h"
#include "app/CommandBars.h"
#include "app/CommandIds.h"
#include "app/CounterPanes.h"
#include "app/CustomizeDlg.h"
#include "app/DupScanProgressDlg.h"
#include "app/FilterMasksDlg.h"
#include "app/FilterTaskPanel.h"
#include "app/FrameLayout.h"
#include "app/HelpManager.h"
#include "app/HelpWindow.h"
#include "app/HistoryComboBox.h"
#include "app/MainFrame.h"
#include "app/PaneAppearance.h"
#include "app/PaneFoldersArray.h"
#include "app/SplashScreenEx.h"
#include "app/UnattendedRun.h"
#include "engine/ContentHash.h"
#include "engine/DupList.h"
#include "engine/FolderEnumThread.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "engine/SharedText.h"
#include "filetypes/FileTypesGraphViewCount.h"
#include "filetypes/FileTypesGraphViewSize.h"
#include "filetypes/FileTypesReportView.h"
#include "platform/FileUtil.h"
#include "platform/WinRegistry.h"
#include "reportsui/SummaryReportDlg.h"
#include "results/DupResultMgrDlg.h"
#include "results/FindInResultsDlg.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "results/ResultCommandIds.h"
#include "results/ResultsModel.h"
#include "settings/AppearanceSettings.h"
#include "settingsui/SettingsAppearanceDlg.h"
#include "settingsui/SettingsGlobalDlg.h"
#include "settingsui/SettingsProjectDefaultsDlg.h"
#include "settingsui/WizardPropPagePaths.h"
#include "settingsui/WizardPropSheet.h"
#include "tests/support/ComboItems.h"
#include "tests/support/EventPump.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestScreens.h"
#include "tests/support/UiFonts.h"
#include "ui/DialogPrompts.h"
#include "ui/FolderBrowseDlg.h"
#include "ui/PrinterSettings.h"

namespace {

class FrameWindowTest : public CFrameFixture {
 protected:
  // Shows the frame as the active window, so that the keyboard focus moves in it as it does for a user.
  void ShowActive() {
    Frame().ActivateFrame();
    QApplication::setActiveWindow(&Frame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  }
};

// The window's layout and its columns, under each of the interface fonts users have.
class FrameWindowLayoutTest : public UnderEachUiFont<FrameWindowTest> {};

TEST_F(FrameWindowTest, MasksTypedInThePaneJoinTheHistoryWhenTheFocusLeaves) {
  ShowActive();
  CHistoryComboBox* masks = Frame().FiltersPanel()->MasksPage()->MaskCombo();
  const int before = masks->count();
  masks->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(PumpUntil([masks] { return masks->hasFocus(); }));
  masks->lineEdit()->selectAll();
  QTest::keyClicks(masks->lineEdit(), QStringLiteral("*.abc;*.def"));
  EXPECT_EQ(masks->count(), before);

  Frame().ScanPathsPane()->List()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(PumpUntil([masks] { return !masks->hasFocus(); }));
  ASSERT_GE(masks->count(), 1);
  EXPECT_EQ(masks->itemText(0), QStringLiteral("*.abc;*.def"));
  EXPECT_EQ(masks->currentText(), QStringLiteral("*.abc;*.def"));
  EXPECT_TRUE(Doc().IsModified());

  // Leaving again without a change adds nothing twice.
  masks->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(PumpUntil([masks] { return masks->hasFocus(); }));
  Frame().ScanPathsPane()->List()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(PumpUntil([masks] { return !masks->hasFocus(); }));
  EXPECT_EQ(ItemsOf(*masks).count(QStringLiteral("*.abc;*.def")), 1);
}

// Keys go where a real key press goes: to the focused widget, which is the combo box, not its edit field.
TEST_F(FrameWindowTest, BackspaceOrDeleteInTheMaskBoxRemovesTheCompletionSoAShorterMaskCanBeEntered) {
  ShowActive();
  CHistoryComboBox* masks = Frame().FiltersPanel()->MasksPage()->MaskCombo();
  for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
    SCOPED_TRACE(key == Qt::Key_Backspace ? "Backspace" : "Delete");
    masks->TrimTo(0);
    masks->AddToHistory(QStringLiteral("*.bin;*.dat"));
    masks->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(PumpUntil([masks] { return masks->hasFocus(); }));
    masks->lineEdit()->selectAll();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, QStringLiteral("*.bin"));
    ASSERT_EQ(masks->currentText(), QStringLiteral("*.bin;*.dat"));
    ASSERT_EQ(masks->lineEdit()->selectedText(), QStringLiteral(";*.dat"));

    QTest::keyClick(focused, key);
    EXPECT_EQ(masks->currentText(), QStringLiteral("*.bin"));
    EXPECT_FALSE(masks->lineEdit()->hasSelectedText());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(PumpUntil([masks] { return !masks->hasFocus(); }));
    EXPECT_EQ(ItemsOf(*masks).value(0), QStringLiteral("*.bin"));
    EXPECT_EQ(masks->currentText(), QStringLiteral("*.bin"));
  }
}

TEST_F(FrameWindowTest, TheFirstScanShowsItsProgressWindowInTheMiddleOfTheMainWindow) {
  m_dir.WriteFile("tree/a/x.txt", "hello\n");
  Settings().SetDefaults();
  Settings().ScanPaths.Add(m_dir / "tree", 1);
  Frame().LoadPanesFromSettings();
  ShowActive();
  CDupScanProgressDlg* progress = Frame().ProgressDialog();
  ASSERT_FALSE(progress->isVisible());

  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(progress->isVisible());
  // Its size is the one the window shows with, not the one it had before it was ever shown.
  EXPECT_EQ(progress->size(), progress->sizeHint().expandedTo(progress->minimumSizeHint()));
  const auto expectCentred = [this, progress] {
    const QPoint offset = progress->frameGeometry().center() - Frame().frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
  };
  expectCentred();

  // The next scan finds it in the middle of the main window again, wherever that went.
  ASSERT_TRUE(
      PumpUntil([progress] { return !progress->isVisible() && !CFolderEnumThread::GetInstance().IsScanning(); }));
  Frame().move(Frame().pos() + QPoint(40, 30));
  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(progress->isVisible());
  expectCentred();
}

TEST_F(FrameWindowTest, ClearFilterFollowsTheToolbarFilterBoxAndEmptiesIt) {
  ScanTree();
  ShowActive();
  CPairhoundView* view = Frame().ResultsView();
  QToolBar* toolBar = Frame().Commands().ToolBar();
  auto* box = qobject_cast<QLineEdit*>(toolBar->widgetForAction(view->Action(ID_RESULTS_FILTER_EDIT)));
  ASSERT_NE(box, nullptr);
  QAction* clear = Action(ID_RESULTS_CLEAR_FILTER);
  QWidget* clearButton = toolBar->widgetForAction(clear);
  ASSERT_NE(clearButton, nullptr);
  const int allRows = view->Model()->rowCount();
  EXPECT_FALSE(clear->isEnabled());

  // Filtered from the box: the toolbar's clear button works at once, without a menu having opened.
  box->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(box, QStringLiteral("y.txt"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(view->TextFilter(), QStringLiteral("y.txt"));
  EXPECT_LT(view->Model()->rowCount(), allRows);
  EXPECT_TRUE(clear->isEnabled());
  EXPECT_TRUE(clearButton->isEnabled());
  QTest::mouseClick(clearButton, Qt::LeftButton);
  EXPECT_TRUE(view->TextFilter().isEmpty());
  EXPECT_EQ(view->Model()->rowCount(), allRows);
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_FALSE(clear->isEnabled());

  // Cleared from the menu while the box keeps the focus: the box shows the cleared filter.
  box->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(box, QStringLiteral("x.txt"));
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_TRUE(clear->isEnabled());
  ASSERT_TRUE(box->hasFocus());
  clear->trigger();
  EXPECT_TRUE(view->TextFilter().isEmpty());
  EXPECT_TRUE(box->text().isEmpty());
}

// The box's own clear button (×), clicked as a user clicks it, and the whole text deleted by keys: each empties the
// box and shows every row again at once, with no Return pressed.
TEST_F(FrameWindowTest, EmptyingTheToolbarFilterBoxClearsTheFilter) {
  ScanTree();
  ShowActive();
  CPairhoundView* view = Frame().ResultsView();
  auto* box =
      qobject_cast<QLineEdit*>(Frame().Commands().ToolBar()->widgetForAction(view->Action(ID_RESULTS_FILTER_EDIT)));
  ASSERT_NE(box, nullptr);
  const int allRows = view->Model()->rowCount();
  const auto filterFromTheBox = [&] {
    box->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(PumpUntil([box] { return box->hasFocus(); }));
    QTest::keyClicks(box, QStringLiteral("y.txt"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(view->TextFilter(), QStringLiteral("y.txt"));
    ASSERT_LT(view->Model()->rowCount(), allRows);
    ASSERT_TRUE(Action(ID_RESULTS_CLEAR_FILTER)->isEnabled());
  };

  filterFromTheBox();
  const QList<QToolButton*> buttons = box->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 1);
  QToolButton* clearButton = buttons.front();
  ASSERT_TRUE(PumpUntil([clearButton] { return clearButton->isVisible(); }));
  QTest::mouseClick(clearButton, Qt::LeftButton, Qt::NoModifier, clearButton->rect().center());
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_TRUE(view->TextFilter().isEmpty());
  EXPECT_EQ(view->Model()->rowCount(), allRows);
  EXPECT_FALSE(Action(ID_RESULTS_CLEAR_FILTER)->isEnabled());

  filterFromTheBox();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_TRUE(view->TextFilter().isEmpty());
  EXPECT_EQ(view->Model()->rowCount(), allRows);
}

// Runs the find dialog that the frame's command opens, letting `use` type into it.
void RunFindDialog(QAction* command, const std::function<void(CFindInResultsDlg&)>& use) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* find = qobject_cast<CFindInResultsDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(find, nullptr);
    ran = true;
    use(*find);
    if (find->isVisible()) find->reject();
  });
  command->trigger();
  EXPECT_TRUE(ran);
}

// The text confirmed in the find dialog is stored as the file masks are (ComboHistory\FindInResultsCmbo), and the
// next session's dialog offers it and completes it as the user types.
TEST_F(FrameWindowTest, TheFindDialogsHistoryIsStoredAndOfferedInTheNextSession) {
  ScanTree();
  ShowActive();
  RunFindDialog(Action(ID_RESULTS_FILTER), [](CFindInResultsDlg& find) {
    EXPECT_NE(qobject_cast<CHistoryComboBox*>(find.ComboBox()), nullptr);
    QTest::keyClicks(find.ComboBox(), QStringLiteral("y.txt"));
    QTest::keyClick(find.ComboBox(), Qt::Key_Return);
  });
  EXPECT_EQ(Frame().ResultsView()->TextFilter(), QStringLiteral("y.txt"));
  const std::string stored = CWinRegistry().GetRegString(
      HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\ComboHistory\\FindInResultsCmbo", "FindInResultsCmbo0", "");
  EXPECT_EQ(stored, "y.txt");

  m_template.reset();
  MakeFrame();
  ScanTree();
  ShowActive();
  RunFindDialog(Action(ID_RESULTS_FILTER), [](CFindInResultsDlg& find) {
    QComboBox* combo = find.ComboBox();
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("y.txt"));
    combo->lineEdit()->clear();
    QTest::keyClicks(combo, QStringLiteral("Y"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Y.txt"));
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral(".txt"));
  });
}

// The tab bars the frame shows for its tabbed panes.
std::vector<QTabBar*> PaneTabBars(CMainFrame& frame) {
  std::vector<QTabBar*> bars;
  for (QTabBar* bar : frame.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
    if (bar->isVisible() && bar->count() > 1) bars.push_back(bar);
  return bars;
}

// Accepts the modal dialog of type `Dialog` that `trigger` opens, after `change` has edited it.
template <typename Dialog>
void RunDialog(QAction* trigger, const std::function<void(Dialog&)>& change) {
  QTimer::singleShot(0, [change] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    change(*dialog);
    dialog->accept();
  });
  trigger->trigger();
}

void RunPreferences(QAction* trigger, const std::function<void(CSettingsGlobalDlg&)>& change) {
  RunDialog<CSettingsGlobalDlg>(trigger, change);
}

TEST_F(FrameWindowTest, OnAFirstStartTheSplashShowsAndThePaneTabsCarryIconsInThePlainStyle) {
  Frame().ShowSplash();
  CSplashScreenEx* splash = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* shown = qobject_cast<CSplashScreenEx*>(widget); shown != nullptr && shown->isVisible()) splash = shown;
  ASSERT_NE(splash, nullptr);
  splash->Hide();

  ShowActive();
  QCoreApplication::processEvents();
  const std::vector<QTabBar*> bars = PaneTabBars(Frame());
  ASSERT_EQ(bars.size(), 2u);
  for (QTabBar* bar : bars) {
    for (int i = 0; i < bar->count(); ++i) EXPECT_FALSE(bar->tabIcon(i).isNull()) << bar->tabText(i).toStdString();
    EXPECT_EQ(bar->styleSheet(), CPaneAppearance::TabBarStyleSheet(CPaneAppearance::Options{}, Frame().palette()));
  }
}

TEST_F(FrameWindowTest, PaneTabsFollowTheAppearancePreferencesAtStartAndAfterTheDialog) {
  CAppearanceSettings& appearance = CAppearanceSettings::GetInstance();
  appearance.SetPanelsShowIcons(1);
  appearance.SetPanelsInvertGradient(1);
  appearance.SetPanelsBoldSelected(1);
  m_template.reset();
  MakeFrame();
  ShowActive();
  QCoreApplication::processEvents();

  const std::vector<QTabBar*> bars = PaneTabBars(Frame());
  ASSERT_EQ(bars.size(), 2u);  // the folder panes and the file-type views
  const CPaneAppearance::Options inverted{true, true, true};
  std::vector<int> boldWidths;
  for (QTabBar* bar : bars) {
    for (int i = 0; i < bar->count(); ++i) EXPECT_FALSE(bar->tabIcon(i).isNull()) << bar->tabText(i).toStdString();
    EXPECT_EQ(bar->styleSheet(), CPaneAppearance::TabBarStyleSheet(inverted, Frame().palette()));
    boldWidths.push_back(bar->tabRect(bar->currentIndex()).width());
  }

  RunPreferences(Action(ID_GLOBAL_SETTINGS), [](CSettingsGlobalDlg& dialog) {
    dialog.AppearancePage()->findChild<QCheckBox*>(QStringLiteral("PanelsShowIcons"))->setChecked(false);
    dialog.AppearancePage()->findChild<QCheckBox*>(QStringLiteral("PanelsInvertGradient"))->setChecked(false);
    dialog.AppearancePage()->findChild<QCheckBox*>(QStringLiteral("PanelsBoldSelected"))->setChecked(false);
  });
  QCoreApplication::processEvents();
  const CPaneAppearance::Options plain{false, false, false};
  ASSERT_EQ(PaneTabBars(Frame()).size(), 2u);
  for (size_t b = 0; b < bars.size(); ++b) {
    QTabBar* bar = PaneTabBars(Frame())[b];
    for (int i = 0; i < bar->count(); ++i) EXPECT_TRUE(bar->tabIcon(i).isNull());
    EXPECT_EQ(bar->styleSheet(), CPaneAppearance::TabBarStyleSheet(plain, Frame().palette()));
    EXPECT_LT(bar->tabRect(bar->currentIndex()).width(), boldWidths[b]);
  }

  // A pane moved into a new tab group gets the look as well.
  RunPreferences(Action(ID_GLOBAL_SETTINGS), [](CSettingsGlobalDlg& dialog) {
    dialog.AppearancePage()->findChild<QCheckBox*>(QStringLiteral("PanelsShowIcons"))->setChecked(true);
  });
  Frame().tabifyDockWidget(Frame().GetPane(IDP_FILTERS), Frame().GetPane(IDP_FILE_PROPERTIES));
  ASSERT_TRUE(PumpUntil([this] { return PaneTabBars(Frame()).size() == 3; }));
  QCoreApplication::processEvents();
  for (QTabBar* bar : PaneTabBars(Frame()))
    for (int i = 0; i < bar->count(); ++i) EXPECT_FALSE(bar->tabIcon(i).isNull()) << bar->tabText(i).toStdString();
}

// Runs `trigger`; a summary report it opens prints once (the scripted printer chooser cancels) and closes.
void AnswerSummary(const std::function<void()>& trigger) {
  QTimer answerer;
  answerer.setInterval(10);
  QObject::connect(&answerer, &QTimer::timeout, [] {
    if (auto* summary = qobject_cast<CSummaryReportDlg*>(QApplication::activeModalWidget())) {
      if (summary->property("printed").toBool()) {
        summary->reject();
      } else {
        summary->setProperty("printed", true);
        // Clicked from the event loop: the preview it opens must not block this answerer.
        QMetaObject::invokeMethod(summary->PrintButton(), &QPushButton::click, Qt::QueuedConnection);
      }
    }
  });
  answerer.start();
  trigger();
}

TEST_F(FrameWindowTest, PrintSetupChoosesThePageThatEveryPrintUses) {
  ScanTree();
  ShowActive();
  ASSERT_TRUE(Action(ID_FILE_PRINT_SETUP)->isEnabled());
  m_prompts.pageLayout =
      QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
  Action(ID_FILE_PRINT_SETUP)->trigger();
  QPrinter& shared = CPrinterSettings::GetInstance().Printer();
  ASSERT_EQ(m_prompts.pagePrinters.size(), 1u);
  EXPECT_EQ(m_prompts.pagePrinters[0], &shared);
  EXPECT_EQ(shared.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(shared.pageLayout().pageSize().id(), QPageSize::A5);

  const std::pair<const char*, std::function<void()>> paths[] = {
      {"results print", [this] { Action(ID_FILE_PRINT)->trigger(); }},
      {"results preview", [this] { Action(ID_FILE_PRINT_PREVIEW)->trigger(); }},
      {"file-type report", [this] { Frame().FileTypesReport()->PrintAction()->trigger(); }},
      {"chart by count", [this] { Frame().FileTypesChartByCount()->PrintAction()->trigger(); }},
      {"chart by size", [this] { Frame().FileTypesChartBySize()->PrintAction()->trigger(); }},
      {"summary", [this] { Action(ID_RESULTS_SUMMARY_REPORT)->trigger(); }},
  };
  for (const auto& [name, trigger] : paths) {
    m_prompts.printersOffered.clear();
    AnswerSummary(trigger);
    const std::vector<QPrinter*>& printers = m_prompts.printersOffered;
    ASSERT_EQ(printers.size(), 1u) << name;
    EXPECT_EQ(printers[0], &shared) << name;
    EXPECT_EQ(printers[0]->pageLayout().orientation(), QPageLayout::Landscape) << name;
    EXPECT_EQ(printers[0]->pageLayout().pageSize().id(), QPageSize::A5) << name;
  }
}

void RunCustomize(QAction* trigger, const std::function<void(CCustomizeDlg&)>& change) {
  RunDialog<CCustomizeDlg>(trigger, change);
}

int RowOf(const CCustomizeDlg& dialog, int item) {
  const std::vector<int> items = dialog.ToolBarItems();
  const auto it = std::find(items.begin(), items.end(), item);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

TEST_F(FrameWindowTest, CustomiseShowsHidesAndOrdersToolbarCommandsAndKeepsThem) {
  ASSERT_TRUE(Action(ID_VIEW_CUSTOMIZE)->isEnabled());
  QToolBar* toolBar = Frame().Commands().ToolBar();
  EXPECT_EQ(toolBar->widgetForAction(Action(ID_TOOLS_FILE_HASH)), nullptr);

  RunCustomize(Action(ID_VIEW_CUSTOMIZE), [](CCustomizeDlg& dialog) {
    std::vector<QString> names;
    for (const auto& [name, items] : dialog.Categories()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<QString>{"文件", "查看", "工具", "结果", "帮助", "所有命令", "内置菜单", "新菜单"}));
    ASSERT_TRUE(dialog.SelectCategory(QStringLiteral("工具")));
    ASSERT_TRUE(dialog.SelectCommand(ID_TOOLS_FILE_HASH));
    dialog.SelectToolBarRow(-1);
    dialog.OnAdd();  // shown, at the end
    dialog.SelectToolBarRow(RowOf(dialog, ID_APP_ABOUT));
    dialog.OnRemove();  // hidden
    dialog.SelectToolBarRow(RowOf(dialog, ID_FILE_SAVE));
    dialog.OnMoveUp();  // before Open
    ASSERT_TRUE(dialog.SelectCategory(QStringLiteral("内置菜单")));
    ASSERT_TRUE(dialog.SelectCommand(CCommandBars::MenuItem(4)));
    dialog.SelectToolBarRow(-1);
    dialog.OnAdd();  // the help menu as a drop-down button
  });
  const std::vector<int> items = Frame().Commands().ToolBarItems();
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[items.size() - 2], ID_TOOLS_FILE_HASH);
  EXPECT_EQ(items.back(), CCommandBars::MenuItem(4));
  EXPECT_EQ(std::find(items.begin(), items.end(), ID_APP_ABOUT), items.end());
  EXPECT_LT(std::find(items.begin(), items.end(), ID_FILE_SAVE), std::find(items.begin(), items.end(), ID_FILE_OPEN));
  auto* hash = qobject_cast<QToolButton*>(toolBar->widgetForAction(Action(ID_TOOLS_FILE_HASH)));
  ASSERT_NE(hash, nullptr);
  EXPECT_EQ(toolBar->widgetForAction(Action(ID_APP_ABOUT)), nullptr);
  auto* helpMenu = qobject_cast<QToolButton*>(toolBar->widgetForAction(Frame().Commands().ItemAction(items.back())));
  ASSERT_NE(helpMenu, nullptr);
  EXPECT_EQ(helpMenu->popupMode(), QToolButton::InstantPopup);

  // The toolbar comes back as customised after a restart, its filter box still working.
  m_prompts.answers = {QMessageBox::No};
  ASSERT_TRUE(Frame().close());
  m_template.reset();
  MakeFrame();
  EXPECT_EQ(Frame().Commands().ToolBarItems(), items);
  EXPECT_NE(qobject_cast<QLineEdit*>(Frame().Commands().ToolBar()->widgetForAction(
                Frame().ResultsView()->Action(ID_RESULTS_FILTER_EDIT))),
            nullptr);

  // Reset brings back the toolbar as first built.
  RunCustomize(Action(ID_VIEW_CUSTOMIZE), [](CCustomizeDlg& dialog) { dialog.OnReset(); });
  EXPECT_EQ(Frame().Commands().ToolBarItems(), CCommandBars::DefaultToolBarItems());
}

/** The program's own message boxes; every other prompt is scripted. */
class CRealMessageBoxes : public CFakePrompts {
 public:
  Button ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                     QMessageBox::StandardButtons buttons, Button defaultButton) override {
    return m_dialogs.ShowMessage(parent, icon, title, text, buttons, defaultButton);
  }

 private:
  CDialogPrompts m_dialogs;
};

// Marking every file of 200 groups and deleting them asks whether to remove the groups' last copies. On a 1366x768
// screen that box lies in the free area with its buttons in view, the list of groups scrolling in it; its No button
// answers (the groups are kept, and with no other file to delete nothing is).
TEST_F(FrameWindowTest, TheLastCopyWarningForTwoHundredGroupsFitsTheScreenWithItsButtons) {
  for (int group = 0; group < 200; ++group) {
    const std::string folder = "groups/第 " + std::to_string(group) + " 组的一个相当长的文件夹名称/";
    for (const char* copy : {"a/", "b/"})
      m_dir.WriteFile(folder + copy + "照片_" + std::to_string(group) + ".jpg", "group " + std::to_string(group));
  }
  QScreen* screen = test_screens::ScreenOfSize({1366, 768});
  ASSERT_NE(screen, nullptr) << "the tests run on the offscreen platform with its test screens";
  m_template.reset();
  MakeFrame();
  Frame().setScreen(screen);
  ShowActive();
  ScanOnly(m_dir / "groups");
  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(PumpUntil([this] { return Frame().IsCommandLineTimerActive(); }));
  ASSERT_EQ(CDupList::GetInstance().GetGroupCount(), 200u);
  Frame().ResultsView()->Action(ID_RESULTS_MARK_ALL)->trigger();

  const CRealMessageBoxes boxes;
  const QRect free = screen->availableGeometry();
  bool warned = false;
  QTimer answerer;
  answerer.setInterval(10);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    if (auto* manager = qobject_cast<CDupResultMgrDlg*>(dialog)) {
      // The manager's run button, once; then, the question answered No, the manager is left as the user leaves it.
      if (manager->property("ran").toBool()) {
        manager->reject();
      } else {
        manager->setProperty("ran", true);
        QMetaObject::invokeMethod(manager, &CDupResultMgrDlg::OnGo, Qt::QueuedConnection);
      }
      return;
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (buttons == nullptr) return;
    QString text;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) text += label->text();
    if (!text.startsWith(QStringLiteral("警告：下列 200 个重复组"))) {
      // The deletion warning goes on; the message that nothing is left to delete is taken note of.
      for (const auto answer : {QDialogButtonBox::Yes, QDialogButtonBox::Ok})
        if (QAbstractButton* button = buttons->button(answer)) return button->click();
      return;
    }
    warned = true;
    const QRect frame = dialog->frameGeometry();
    EXPECT_TRUE(free.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    ASSERT_EQ(buttons->buttons().size(), 3);
    for (QAbstractButton* button : buttons->buttons()) {
      const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
      EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
      EXPECT_TRUE(free.contains(place)) << button->text().toStdString();
    }
    buttons->button(QDialogButtonBox::No)->click();
  });
  answerer.start();
  Frame().UpdateCommandUI();
  Action(ID_RESULTS_DELETE_MARKED)->trigger();
  EXPECT_TRUE(warned);
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 200u);
  EXPECT_TRUE(std::filesystem::exists(m_dir / "groups/第 0 组的一个相当长的文件夹名称/a/照片_0.jpg"));
}

// The category "新菜单" offers a new menu: on the toolbar it is a drop-down menu of the user's own, which the user
// names and fills with commands. It is kept with the command bars and comes back after a restart, in the window and in
// the sheet, and taken off like any item.
TEST_F(FrameWindowTest, CustomiseMakesAMenuOfTheUsersOwnThatIsNamedFilledAndKept) {
  ShowActive();
  const std::vector<int> before = Frame().Commands().ToolBarItems();
  RunCustomize(Action(ID_VIEW_CUSTOMIZE), [](CCustomizeDlg& dialog) {
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(dialog.SelectCategory(QStringLiteral("新菜单")));
    ASSERT_EQ(dialog.Categories().back().second, std::vector<int>{CCustomizeDlg::kNewMenuItem});
    ASSERT_TRUE(dialog.SelectCommand(CCustomizeDlg::kNewMenuItem));
    dialog.SelectToolBarRow(0);
    EXPECT_FALSE(dialog.RenameButton()->isEnabled());
    dialog.OnAdd();  // the new menu, after the first button
    const int menuRow = 1;
    ASSERT_EQ(dialog.ToolBarItems()[menuRow], CCommandBars::UserMenuItem(0));

    // Its name, edited in place.
    ASSERT_TRUE(dialog.RenameButton()->isEnabled());
    dialog.RenameButton()->click();
    auto* tree = dialog.findChild<QAbstractItemView*>(QStringLiteral("toolbar"));
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("新菜单"));
    editor->selectAll();
    QInputMethodEvent typed;  // as an input method commits what is typed in Chinese
    typed.setCommitString(QStringLiteral("我的工具"));
    QApplication::sendEvent(editor, &typed);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter ends the editing, not the sheet";
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.UserMenus().front().name, QStringLiteral("我的工具"));

    // Its commands: the hash calculator, then the preferences after it, a separator and About.
    ASSERT_TRUE(dialog.SelectCategory(QStringLiteral("工具")));
    ASSERT_TRUE(dialog.SelectCommand(ID_TOOLS_FILE_HASH));
    dialog.SelectToolBarRow(0);
    EXPECT_FALSE(dialog.AddToMenuButton()->isEnabled()) << "the first button is no menu";
    dialog.SelectMenuEntry(menuRow, -1);
    ASSERT_TRUE(dialog.AddToMenuButton()->isEnabled());
    dialog.AddToMenuButton()->click();
    ASSERT_TRUE(dialog.SelectCommand(ID_GLOBAL_SETTINGS));
    dialog.AddToMenuButton()->click();
    dialog.OnAddSeparator();
    ASSERT_TRUE(dialog.SelectCategory(QStringLiteral("帮助")));
    ASSERT_TRUE(dialog.SelectCommand(ID_APP_ABOUT));
    dialog.AddToMenuButton()->click();
  });
  const std::vector<CCommandBars::UserMenu> expected = {
      {QStringLiteral("我的工具"),
       {ID_TOOLS_FILE_HASH, ID_GLOBAL_SETTINGS, CCommandBars::kToolBarSeparator, ID_APP_ABOUT}}};
  std::vector<int> items = before;
  items.insert(items.begin() + 1, CCommandBars::UserMenuItem(0));
  const auto checkToolBar = [&] {
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame().Commands().ToolBarItems(), items);
    ASSERT_EQ(Frame().Commands().UserMenus(), expected);
    QAction* menuAction = Frame().Commands().ItemAction(CCommandBars::UserMenuItem(0));
    ASSERT_NE(menuAction, nullptr);
    auto* button = qobject_cast<QToolButton*>(Frame().Commands().ToolBar()->widgetForAction(menuAction));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("我的工具"));
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    const QList<QAction*> entries = menuAction->menu()->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0], Action(ID_TOOLS_FILE_HASH));
    EXPECT_EQ(entries[1], Action(ID_GLOBAL_SETTINGS));
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_EQ(entries[3], Action(ID_APP_ABOUT));
  };
  checkToolBar();

  // Its commands are the commands themselves: chosen there, the preferences open.
  RunDialog<CSettingsGlobalDlg>(Frame().Commands().ItemAction(CCommandBars::UserMenuItem(0))->menu()->actions()[1],
                                [](CSettingsGlobalDlg&) {});

  // Kept with the command bars.
  m_prompts.answers = {QMessageBox::No};
  ASSERT_TRUE(Frame().close());
  m_template.reset();
  MakeFrame();
  ShowActive();
  checkToolBar();

  // The sheet shows it with its commands; removed there, it is gone.
  RunCustomize(Action(ID_VIEW_CUSTOMIZE), [&expected](CCustomizeDlg& dialog) {
    EXPECT_EQ(dialog.UserMenus(), expected);
    dialog.SelectToolBarRow(1);
    dialog.OnRemove();
  });
  EXPECT_EQ(Frame().Commands().ToolBarItems(), before);
  EXPECT_TRUE(Frame().Commands().UserMenus().empty());
}

// No command empties the trash, which holds more than this program put there. A toolbar stored while one did (its id
// was 32897) loads without it, every other item in its place.
TEST_F(FrameWindowTest, NoCommandEmptiesTheTrashAndAToolbarStoredWithOneLoadsWithoutIt) {
  constexpr qint32 kEmptiedTheTrash = 32897;
  std::vector<QAction*> actions;
  for (QMenu* menu : Frame().Commands().Menus()) {
    for (QAction* action : menu->actions()) actions.push_back(action);
    for (QMenu* submenu : menu->findChildren<QMenu*>())
      for (QAction* action : submenu->actions()) actions.push_back(action);
  }
  for (QAction* action : Frame().ResultsView()->findChildren<QAction*>()) actions.push_back(action);
  for (const QAction* action : actions) {
    EXPECT_NE(action->data().toInt(), kEmptiedTheTrash) << action->text().toStdString();
    EXPECT_FALSE(action->text().contains(QStringLiteral("回收站"))) << action->text().toStdString();
  }
  EXPECT_EQ(Frame().Commands().ItemAction(kEmptiedTheTrash), nullptr);

  // As the toolbar was stored then: its marks, its version (2), the bars shown, and its items.
  QByteArray stored;
  QDataStream out(&stored, QIODevice::WriteOnly);
  const QList<qint32> items = {
      ID_FILE_NEW,      ID_PROJECT_RUN, CCommandBars::kToolBarSeparator, ID_RESULTS_DELETE_MARKED,
      kEmptiedTheTrash, ID_APP_ABOUT};
  out << quint32{0x474D4342} << quint32{2} << true << true << items;
  m_prompts.answers = {QMessageBox::No};
  ASSERT_TRUE(Frame().close());
  CWinRegistry().SetRegBinary(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\CommandBars", "State", stored);
  m_template.reset();
  MakeFrame();
  EXPECT_EQ(Frame().Commands().ToolBarItems(),
            (std::vector<int>{ID_FILE_NEW, ID_PROJECT_RUN, CCommandBars::kToolBarSeparator, ID_RESULTS_DELETE_MARKED,
                              ID_APP_ABOUT}));
  EXPECT_FALSE(Frame().Commands().ToolBar()->isHidden());
}

TEST_F(FrameWindowTest, CustomiseLabelsCarryAccessKeysThatMoveTheFocusToTheirLists) {
  ShowActive();
  RunCustomize(Action(ID_VIEW_CUSTOMIZE), [](CCustomizeDlg& dialog) {
    // As a window manager does for a modal dialog that opens: it becomes the active window.
    QApplication::setActiveWindow(&dialog);
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    const std::pair<QString, const char*> labels[] = {
        {QStringLiteral("类别(&G)："), "categories"},
        {QStringLiteral("命令(&O)："), "commands"},
        {QStringLiteral("工具栏按钮(&T)："), "toolbar"},
    };
    for (const auto& [text, listName] : labels) {
      SCOPED_TRACE(listName);
      QLabel* label = nullptr;
      for (QLabel* candidate : dialog.findChildren<QLabel*>())
        if (candidate->text() == text) label = candidate;
      ASSERT_NE(label, nullptr);
      auto* list = dialog.findChild<QAbstractItemView*>(QString::fromLatin1(listName));
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(label->buddy(), list);

      // The & marks the access key instead of being printed: the label is as wide as its text without the &,
      // and narrower than a label that prints it.
      QLabel printed(text);
      QLabel plain(QString(text).remove(QLatin1Char('&')));
      for (QLabel* other : {&printed, &plain}) other->setFont(label->font());
      EXPECT_EQ(label->sizeHint().width(), plain.sizeHint().width());
      EXPECT_LT(label->sizeHint().width(), printed.sizeHint().width());

      // The access key is the letter after the &, pressed with Alt.
      auto* buttons = dialog.findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      buttons->button(QDialogButtonBox::Cancel)->setFocus(Qt::TabFocusReason);
      ASSERT_NE(QApplication::focusWidget(), list);
      const QChar key = text.at(text.indexOf(QLatin1Char('&')) + 1);
      QTest::keyClick(&dialog, static_cast<Qt::Key>(key.unicode()), Qt::AltModifier);
      EXPECT_EQ(QApplication::focusWidget(), list);
    }
  });
}

// The side picture the wizard shows now: a visible label holding a picture of the picture's size.
bool ShowsSidePicture(const QWizard& wizard) {
  const QPixmap picture(QString::fromLatin1(CWizardPropSheet::kSidePicture));
  for (const QLabel* label : wizard.findChildren<QLabel*>())
    if (label->isVisible() && !label->pixmap().isNull() && label->pixmap().size() == picture.size()) return true;
  return false;
}

TEST_F(FrameWindowTest, WizardShowsItsSidePictureOnTheFirstAndTheLastStep) {
  ShowActive();
  m_dir.WriteFile("folder/f.txt", "x");
  std::vector<bool> shown;
  QTimer::singleShot(0, [this, &shown] {
    auto* wizard = qobject_cast<CWizardPropSheet*>(QApplication::activeModalWidget());
    ASSERT_NE(wizard, nullptr);
    for (int step = 0; step < 4; ++step) {
      QCoreApplication::processEvents();
      shown.push_back(ShowsSidePicture(*wizard));
      if (step == 1) wizard->PathsPage()->AddPath(QString::fromStdString(m_dir / "folder"));
      wizard->next();
    }
    wizard->reject();
  });
  Action(ID_FILE_NEW_WIZARD)->trigger();
  EXPECT_FALSE(QPixmap(QString::fromLatin1(CWizardPropSheet::kSidePicture)).isNull());
  EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true}));
}

TEST_F(FrameWindowTest, F1OpensTheHelpContents) {
  ShowActive();
  if (CHelpWindow* old = CHelpManager::GetInstance().Window()) delete old;
  QTest::keyClick(&Frame(), Qt::Key_F1);
  CHelpWindow* help = CHelpManager::GetInstance().Window();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->Browser()->source().toLocalFile().endsWith(QStringLiteral("help/index.html")));
  delete help;
}

TEST_F(FrameWindowTest, AboutLinksSayWhenNoBrowserStarts) {
  m_prompts.openSucceeds = false;
  QTimer::singleShot(0, [] {
    auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    auto* link = about->findChild<QLabel*>(QStringLiteral("ReleaseNotes.htm"));
    ASSERT_NE(link, nullptr);
    emit link->linkActivated(link->text());
    about->accept();
  });
  Action(ID_APP_ABOUT)->trigger();
  ASSERT_EQ(m_prompts.opened.size(), 1u);
  EXPECT_TRUE(m_prompts.opened[0].toLocalFile().endsWith(QStringLiteral("ReleaseNotes.htm")));
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].text, QStringLiteral("运行缺省浏览器失败"));
}

// Clicks the middle of a link label's text, as the user does.
void ClickLink(QLabel* link) {
  const QString shown = QTextDocumentFragment::fromHtml(link->text()).toPlainText();
  const QPoint middle(link->fontMetrics().horizontalAdvance(shown) / 2, link->height() / 2);
  QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, middle);
}

// Follows the About box's help link, then its mail and web links.
void FollowAboutLinks(const CAboutDlg& about, const CFakePrompts& prompts) {
  const auto link = [&about](const char* name) { return about.findChild<QLabel*>(QString::fromLatin1(name)); };
  for (const char* name : {CAboutDlg::kMailLinkName, CAboutDlg::kWebLinkName, CAboutDlg::kHelpLinkName}) {
    ASSERT_NE(link(name), nullptr) << name;
    EXPECT_TRUE(link(name)->isVisible()) << name;
  }
  EXPECT_EQ(link(CAboutDlg::kMailLinkName)->parentWidget(), link(CAboutDlg::kWebLinkName)->parentWidget());

  ClickLink(link(CAboutDlg::kHelpLinkName));
  CHelpWindow* help = CHelpManager::GetInstance().Window();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->Browser()->source().toLocalFile().endsWith(QStringLiteral("help/index.html")));
  EXPECT_TRUE(prompts.opened.empty());
  EXPECT_TRUE(prompts.messages.empty());
  // The help window takes the user's clicks while the About box stays open.
  QPushButton* contents = nullptr;
  for (QPushButton* button : help->findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("目录(&C)")) contents = button;
  ASSERT_NE(contents, nullptr);
  QSignalSpy contentsAsked(help, &CHelpWindow::contentsRequested);
  // Clicked through its window, as the window system delivers a click (a window a modal dialog blocks drops it).
  QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    contents->mapTo(help, contents->rect().center()));
  EXPECT_EQ(contentsAsked.count(), 1);
  delete help;

  ClickLink(link(CAboutDlg::kMailLinkName));
  ClickLink(link(CAboutDlg::kWebLinkName));
}

// The help link opens the program's help window, as F1 does, over the About box and usable while it stays open, and
// hands nothing to the desktop; the mail and web links
// go to the program's feedback address and home page, and say so when no program opens them.
TEST_F(FrameWindowTest, AboutLinksOpenTheHelpWindowAndTheProgramsMailAndWebAddresses) {
  ShowActive();
  if (CHelpWindow* old = CHelpManager::GetInstance().Window()) delete old;
  m_prompts.openSucceeds = false;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    shown = true;
    FollowAboutLinks(*about, m_prompts);
    about->accept();
  });
  Action(ID_APP_ABOUT)->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(m_prompts.opened, (std::vector<QUrl>{QUrl(QStringLiteral("mailto:feedback@geminor.org")),
                                                 QUrl(QStringLiteral("https://www.geminor.org/"))}));
  ASSERT_EQ(m_prompts.messages.size(), 2u);
  EXPECT_EQ(m_prompts.messages[0].text, QStringLiteral("运行缺省邮件程序失败"));
  EXPECT_EQ(m_prompts.messages[1].text, QStringLiteral("运行缺省浏览器失败"));
  for (const CFakePrompts::Message& message : m_prompts.messages) EXPECT_EQ(message.icon, QMessageBox::Critical);
}

TEST_F(FrameWindowTest, NewProjectExclusionsShowTheFoldersTheyStandFor) {
  RunPreferences(Action(ID_GLOBAL_SETTINGS), [](CSettingsGlobalDlg& dialog) {
    const std::pair<const char*, int> rows[] = {{"ProjDefaultExcludeWinDir", CSIDL_WINDOWS},
                                                {"ProjDefaultExcludeProgFilesDir", CSIDL_PROGRAM_FILES},
                                                {"ProjDefaultExcludeWinSysDir", CSIDL_SYSTEM},
                                                {"ProjDefaultExcludeTempInetDir", CSIDL_INTERNET_CACHE}};
    for (const auto& [name, folderId] : rows) {
      auto* box = dialog.ProjectDefaultsPage()->findChild<QCheckBox*>(QString::fromLatin1(name));
      auto* folder = dialog.ProjectDefaultsPage()->findChild<QLabel*>(QString::fromLatin1(name) + "Folder");
      ASSERT_NE(box, nullptr) << name;
      ASSERT_NE(folder, nullptr) << name;
      std::string path;
      if (CFileUtil::GetSpecialFolderPath(folderId, path))
        EXPECT_EQ(folder->text(), QString::fromStdString(path)) << name;
      else
        EXPECT_FALSE(folder->text().isEmpty()) << name;
    }
    EXPECT_EQ(dialog.ProjectDefaultsPage()->findChild<QCheckBox*>("ProjDefaultExcludeWinDir")->text(),
              QStringLiteral("排除 &Windows 文件夹"));
  });
}

TEST_F(FrameWindowTest, FolderBrowserRefusesATypedPathThatNamesNoFolder) {
  ShowActive();
  CRealFolderChooser prompts;
  m_dir.WriteFile("chosen/keep.txt", "x");
  const QString chosen = QString::fromStdString(m_dir / "chosen");
  bool stayedOpen = false;
  QTimer::singleShot(0, [&] {
    auto* browser = qobject_cast<CFolderBrowseDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(browser, nullptr);
    auto* typed = browser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(typed, nullptr);
    typed->setText(QString::fromStdString(m_dir / "no such folder"));
    browser->accept();
    stayedOpen = browser->isVisible() && browser->result() != QDialog::Accepted;
    typed->setText(chosen);
    browser->accept();
  });
  Frame().ScanPathsPane()->Action(CPaneFoldersArray::ID_PATH_NEW)->trigger();
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QStringLiteral("指定路径无效。"));
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
  ASSERT_GE(Frame().ScanPathsPane()->List()->count(), 1);
  EXPECT_EQ(Frame().ScanPathsPane()->List()->item(Frame().ScanPathsPane()->List()->count() - 1)->text(), chosen);
}

// The visible tab bar of the frame that holds the tab of `pane`, or null.
QTabBar* TabBarOf(const CMainFrame& frame, const QDockWidget* pane) {
  for (QTabBar* bar : frame.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
    for (int i = 0; bar->isVisible() && i < bar->count(); ++i)
      if (bar->tabText(i) == pane->windowTitle()) return bar;
  return nullptr;
}

TEST_P(FrameWindowLayoutTest, AFirstWindowCoversMostOfItsScreenAndTheResultsViewHasTheRoom) {
  if (!RunsHere()) return;
  for (const QSize& size : test_screens::Sizes()) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    QScreen* screen = test_screens::ScreenOfSize(size);
    ASSERT_NE(screen, nullptr) << "the tests run on the offscreen platform with its test screens";
    m_template.reset();
    MakeFrame();
    Frame().setScreen(screen);
    ShowActive();
    QCoreApplication::processEvents();

    const QRect free = screen->availableGeometry();
    const QRect window = Frame().frameGeometry();
    EXPECT_TRUE(free.contains(window)) << window.x() << "," << window.y() << " " << window.width() << "x"
                                       << window.height();
    if (free.width() <= 800) {
      // A small screen is all the window's, as before.
      EXPECT_EQ(window.size(), free.size());
    } else {
      EXPECT_GE(window.width(), free.width() * 85 / 100);
      EXPECT_GE(window.height(), free.height() * 85 / 100);
      EXPECT_LE((window.center() - free.center()).manhattanLength(), 2);
      EXPECT_GE(Frame().centralWidget()->width(), window.width() * 60 / 100);
    }
    EXPECT_TRUE(Frame().IsResultsViewUsable());

    // The panes at the sides take what they need: their minimum width, or the width that shows their tabs'
    // captions whole. The views below take a quarter of the height, or what they need, or what a chart asks for to
    // be read.
    QTabBar* folderTabs = TabBarOf(Frame(), Frame().GetPane(IDP_SCAN_PATHS));
    ASSERT_NE(folderTabs, nullptr);
    EXPECT_GE(folderTabs->width(), folderTabs->sizeHint().width());
    const auto needed = [this](std::initializer_list<int> panes, bool across) {
      int most = 0;
      for (const int paneId : panes) {
        const QDockWidget* pane = Frame().GetPane(paneId);
        const QTabBar* tabs = TabBarOf(Frame(), pane);
        most = std::max({most, across ? pane->minimumWidth() : pane->minimumHeight(),
                         across ? pane->minimumSizeHint().width() : pane->minimumSizeHint().height(),
                         across && tabs != nullptr ? tabs->sizeHint().width() : 0});
      }
      return most;
    };
    const int left = needed({IDP_SCAN_PATHS, IDP_EXCLUDED_PATHS, IDP_FILE_PROPERTIES}, true);
    EXPECT_LE(Frame().GetPane(IDP_SCAN_PATHS)->width(), left);
    EXPECT_LE(Frame().GetPane(IDP_FILE_PROPERTIES)->width(), left);
    EXPECT_LE(Frame().GetPane(IDP_FILTERS)->width(), needed({IDP_FILTERS}, true));
    const int below = std::max({needed({IDP_FILE_TYPES, IDP_FILE_TYPES_CHART_COUNT, IDP_FILE_TYPES_CHART_SIZE}, false),
                                window.height() / 4, Frame().GetPane(IDP_FILE_TYPES_CHART_COUNT)->sizeHint().height(),
                                Frame().GetPane(IDP_FILE_TYPES_CHART_SIZE)->sizeHint().height()});
    EXPECT_LE(Frame().GetPane(IDP_FILE_TYPES)->height(), below);
  }
}

// On a netbook's screen the first window takes the whole free height with its title bar and borders, not its client
// area: the frame the platform reports lies in the free area.
TEST_P(FrameWindowLayoutTest, OnANetbookScreenTheFirstWindowsFrameLiesInTheFreeArea) {
  if (!RunsHere()) return;
  QScreen* screen = test_screens::ScreenOfSize(test_screens::NetbookSize());
  ASSERT_NE(screen, nullptr) << "the tests run on the offscreen platform with its test screens";
  m_template.reset();
  MakeFrame();
  Frame().setScreen(screen);
  ShowActive();
  QCoreApplication::processEvents();

  const QRect free = screen->availableGeometry();
  const QRect frame = Frame().frameGeometry();
  const QRect client = Frame().geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
  EXPECT_TRUE(free.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  EXPECT_EQ(frame.height(), free.height());
  EXPECT_EQ(client, CFrameLayout::FirstClientGeometry(free, margins, Frame().minimumSizeHint()))
      << margins.left() << " " << margins.top() << " " << margins.right() << " " << margins.bottom();
  EXPECT_TRUE(Frame().IsResultsViewUsable());
}

// A netbook's screen loses the height of a panel, and the window manager adds a title bar and borders: the first
// window, as small as it may be, still lies in the free area with them, whichever the window manager draws.
TEST_P(FrameWindowLayoutTest, OnANetbookScreenWithAPanelTheFirstWindowFitsWithItsTitleBarAndBorders) {
  if (!RunsHere()) return;
  QScreen* screen = test_screens::ScreenOfSize(test_screens::NetbookSize());
  ASSERT_NE(screen, nullptr) << "the tests run on the offscreen platform with its test screens";
  m_template.reset();
  MakeFrame();
  Frame().setScreen(screen);
  ShowActive();
  QCoreApplication::processEvents();

  constexpr int kPanel = 27;
  // Left, title bar, right and bottom: thin borders, thick borders, a tall title bar without borders.
  const QMargins frames[] = {{1, 23, 1, 1}, {4, 28, 4, 4}, {0, 37, 0, 0}};
  for (const bool panelAtTop : {true, false}) {
    QRect free = screen->geometry();
    if (panelAtTop)
      free.setTop(free.top() + kPanel);
    else
      free.setBottom(free.bottom() - kPanel);
    for (const QMargins& margins : frames) {
      SCOPED_TRACE(std::string(panelAtTop ? "panel above, " : "panel below, ") + "title bar " +
                   std::to_string(margins.top()));
      const QRect client =
          CFrameLayout::FirstClientGeometry(free, margins, Frame().minimumSizeHint().expandedTo(Frame().minimumSize()));
      const QRect frame = client.marginsAdded(margins);
      EXPECT_TRUE(free.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height() << " in " << free.height();
      Frame().setGeometry(client);
      QCoreApplication::processEvents();
      EXPECT_EQ(Frame().size(), client.size()) << "the window may not be as small as that";
      EXPECT_TRUE(Frame().IsResultsViewUsable());
    }
  }
}

TEST_F(FrameWindowTest, ASavedPlacementAndPaneLayoutAreRestoredAsSaved) {
  QScreen* screen = test_screens::ScreenOfSize({1920, 1080});
  ASSERT_NE(screen, nullptr);
  Frame().setScreen(screen);
  ShowActive();
  // Where the user left the window and how wide the folder panes.
  const QRect chosen(screen->geometry().topLeft() + QPoint(150, 120), QSize(900, 640));
  Frame().setGeometry(chosen);
  Frame().resizeDocks({Frame().GetPane(IDP_SCAN_PATHS)}, {320}, Qt::Horizontal);
  QCoreApplication::processEvents();
  const QRect left = Frame().geometry();
  const int folderWidth = Frame().GetPane(IDP_SCAN_PATHS)->width();
  ASSERT_EQ(left.size(), chosen.size());
  ASSERT_GT(folderWidth, 300);
  m_prompts.answers = {QMessageBox::No};
  ASSERT_TRUE(Frame().close());

  m_template.reset();
  MakeFrame();
  ShowActive();
  QCoreApplication::processEvents();
  EXPECT_EQ(Frame().geometry(), left) << Frame().x() << "," << Frame().y() << " " << Frame().width() << "x"
                                      << Frame().height();
  EXPECT_EQ(Frame().GetPane(IDP_SCAN_PATHS)->width(), folderWidth);
}

// Scans two pairs of files whose names and folders are longer than the columns are made, their hashes long SHA-1
// texts, and waits for the results.
// The tree lies in a folder of its own right in /tmp, so that its folders are as long wherever the tests' temporary
// folder lies: what fits is then the same on every machine.
void ScanLongNames(const TempDir& dir, CMainFrame& frame) {
  const std::string names[] = {"季度财务报告_终版.pdf", "beach_photo_2026.jpg"};
  for (const std::string& name : names) {
    dir.WriteFile("long/文档/" + name, name);
    dir.WriteFile("long/备份/" + name, name);
  }
  CProjectSettings& settings = CProjectSettings::GetInstance();
  settings.SetDefaults();
  settings.MatchOptions.MatchHashType = HASH_SHA1;
  settings.ScanPaths.Add(dir / "long", 1);
  frame.LoadPanesFromSettings();
  frame.GetAction(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(PumpUntil([&frame] { return frame.ResultsView()->Model()->rowCount() > 0; }));
  QCoreApplication::processEvents();
}

// The width a cell needs to show its text whole, as the view draws it.
int CellNeed(const CPairhoundView& view, int row, int column) {
  QStyleOptionViewItem option;
  option.initFrom(&view);
  return view.itemDelegate()->sizeHint(option, view.Model()->index(row, column)).width();
}

TEST_P(FrameWindowLayoutTest, FirstResultsShowWholeNamesSizesAndFoldersInTheFirstWindow) {
  if (!RunsHere()) return;
  QScreen* screen = test_screens::ScreenOfSize({1366, 768});
  ASSERT_NE(screen, nullptr);
  Frame().setScreen(screen);
  ShowActive();
  const TempDir tree("/tmp");
  ASSERT_NO_FATAL_FAILURE(ScanLongNames(tree, Frame()));
  CPairhoundView* view = Frame().ResultsView();
  const CResultsModel& model = *view->Model();

  // Every text whole does not fit: some columns had to give way.
  int room = view->viewport()->width(), allTexts = 0;
  for (int c = 0; c < kResultColumnCount; ++c) {
    if (view->isColumnHidden(c)) continue;
    if (!GetResultColumnInfo(c).autoSize) {
      room -= view->columnWidth(c);
      continue;
    }
    int widest = view->header()->sectionSizeHint(c);
    for (int row = 0; row < model.rowCount(); ++row)
      if (!model.IsHeadingRow(row)) widest = std::max(widest, CellNeed(*view, row, c));
    allTexts += widest;
  }
  ASSERT_GT(allTexts, room) << "the names are too short to need the room they are given";

  const QFontMetrics metrics(view->font());
  int files = 0;
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.IsHeadingRow(row)) continue;
    ++files;
    for (const int column : {kColName, kColSize, kColFolder}) {
      const QString text = model.index(row, column).data().toString();
      SCOPED_TRACE(text.toStdString());
      EXPECT_GE(view->columnWidth(column), CellNeed(*view, row, column));
      EXPECT_GE(view->columnWidth(column), metrics.horizontalAdvance(text));
    }
  }
  EXPECT_EQ(files, 4);
  // The hash gave way, and every column lies in the view: nothing to scroll to.
  EXPECT_LT(view->columnWidth(kColHash), CellNeed(*view, 1, kColHash));
  int right = 0;
  for (int c = 0; c < kResultColumnCount; ++c)
    if (!view->isColumnHidden(c))
      right = std::max(right, view->header()->sectionViewportPosition(c) + view->columnWidth(c));
  EXPECT_LE(right, view->viewport()->width());
  EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
}

// Drags the right edge of a column's header by `by` pixels, as a user does.
void DragColumnEdge(CPairhoundView& view, int column, int by) {
  QWidget* header = view.header()->viewport();
  const QPoint edge(view.header()->sectionViewportPosition(column) + view.columnWidth(column) - 1,
                    header->height() / 2);
  QTest::mousePress(header, Qt::LeftButton, {}, edge);
  QTest::mouseMove(header, edge + QPoint(by / 2, 0));
  QTest::mouseMove(header, edge + QPoint(by, 0));
  QTest::mouseRelease(header, Qt::LeftButton, {}, edge + QPoint(by, 0));
}

std::vector<int> ColumnWidths(const CPairhoundView& view) {
  std::vector<int> widths;
  for (int c = 0; c < kResultColumnCount; ++c) widths.push_back(view.columnWidth(c));
  return widths;
}

TEST_P(FrameWindowLayoutTest, TheFirstResultsKeepTheWidthsTheUserSet) {
  if (!RunsHere()) return;
  QScreen* screen = test_screens::ScreenOfSize({1366, 768});
  ASSERT_NE(screen, nullptr);
  Frame().setScreen(screen);
  ShowActive();
  CPairhoundView* view = Frame().ResultsView();
  // The widths stay exactly as set: the view does not stretch them to its width.
  view->SetAutoColumnSizing(false);
  const int made = view->columnWidth(kColName);
  DragColumnEdge(*view, kColName, 40);
  ASSERT_EQ(view->columnWidth(kColName), made + 40);
  const std::vector<int> set = ColumnWidths(*view);

  const TempDir tree("/tmp");
  ASSERT_NO_FATAL_FAILURE(ScanLongNames(tree, Frame()));
  EXPECT_EQ(ColumnWidths(*view), set);
}

TEST_P(FrameWindowLayoutTest, ALaterSessionKeepsTheSavedWidthsOnceTheyWereSettled) {
  if (!RunsHere()) return;
  QScreen* screen = test_screens::ScreenOfSize({1366, 768});
  ASSERT_NE(screen, nullptr);
  // A first session that shows no results saves the widths the columns were made with: they settle nothing.
  Frame().setScreen(screen);
  ShowActive();
  m_prompts.answers = {QMessageBox::No};
  ASSERT_TRUE(Frame().close());
  m_template.reset();
  MakeFrame();
  ShowActive();
  const std::vector<int> made = ColumnWidths(*Frame().ResultsView());
  const TempDir tree("/tmp");
  ASSERT_NO_FATAL_FAILURE(ScanLongNames(tree, Frame()));
  CPairhoundView* view = Frame().ResultsView();
  EXPECT_NE(ColumnWidths(*view), made) << "the second session's first results were not fitted";
  EXPECT_GE(view->columnWidth(kColName), CellNeed(*view, 1, kColName));

  // The user narrows a column. The widths are kept from then on: the next session's first results leave them.
  DragColumnEdge(*view, kColFolder, -60);
  m_prompts.answers = {QMessageBox::No};
  ASSERT_TRUE(Frame().close());
  m_template.reset();
  MakeFrame();
  ShowActive();
  QCoreApplication::processEvents();
  view = Frame().ResultsView();
  const std::vector<int> restored = ColumnWidths(*view);
  const TempDir again("/tmp");
  ASSERT_NO_FATAL_FAILURE(ScanLongNames(again, Frame()));
  EXPECT_EQ(ColumnWidths(*view), restored);
}

// The sections of the settings where the window keeps its bars, layout, placement and columns.
void ForgetWindowSettings() {
  for (const char* section : {"CommandBars", "DockingPaneLayouts", "Settings", "ReportControl"})
    CWinRegistry().DeleteRegKey(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\" + section);
}

QByteArray SavedColumnLayout() {
  return CWinRegistry().GetRegBinary(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\" + CPairhoundView::kStateSection,
                                     CPairhoundView::kStateEntry);
}

// Scans the project's only scan path `folder` from the frame and waits until its results are shown.
void ScanFolder(CMainFrame& frame, const std::string& folder, int hashType) {
  CProjectSettings& settings = CProjectSettings::GetInstance();
  settings.SetDefaults();
  settings.MatchOptions.MatchHashType = hashType;
  settings.ScanPaths.Add(folder, 1);
  frame.LoadPanesFromSettings();
  frame.GetAction(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(PumpUntil([&frame] { return frame.IsCommandLineTimerActive(); }));
  ASSERT_TRUE(PumpUntil([&frame] { return frame.ResultsView()->Model()->rowCount() > 0; }));
  QCoreApplication::processEvents();
}

// The user types `text` into the toolbar's filter box over what it holds and presses Enter; an empty text clears
// the box and with it the filter.
void FilterFromTheToolbar(CMainFrame& frame, const QString& text) {
  auto* box = qobject_cast<QLineEdit*>(
      frame.Commands().ToolBar()->widgetForAction(frame.ResultsView()->Action(ID_RESULTS_FILTER_EDIT)));
  ASSERT_NE(box, nullptr);
  box->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty())
    QTest::keyClick(box, Qt::Key_Backspace);
  else
    QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_EQ(frame.ResultsView()->TextFilter(), text);
}

// A filter of a few rows hides the results' scroll bar and clearing it shows it again: the view's width changes
// back and forth, and every column must come back to the width it had, also in the layout saved at the end.
TEST_P(FrameWindowLayoutTest, FilteringAndClearingFromTheToolbarLeavesEveryWidthAndTheSavedLayoutAsTheyWere) {
  if (!RunsHere()) return;
  for (int pair = 0; pair < 40; ++pair) {
    const std::string name = "pair_" + std::to_string(pair) + ".txt";
    m_dir.WriteFile("pairs/a/" + name, name);
    m_dir.WriteFile("pairs/b/" + name, name);
  }
  for (const QSize& size : {QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    QScreen* screen = test_screens::ScreenOfSize(size);
    ASSERT_NE(screen, nullptr);
    m_template.reset();
    ForgetWindowSettings();
    MakeFrame();
    Frame().setScreen(screen);
    ShowActive();
    ASSERT_NO_FATAL_FAILURE(ScanFolder(Frame(), m_dir / "pairs", HASH_CRC32));
    CPairhoundView* view = Frame().ResultsView();
    ASSERT_TRUE(view->AutoColumnSizing());
    ASSERT_TRUE(view->verticalScrollBar()->isVisible()) << "too few rows to scroll";
    const int roomWithScrollBar = view->viewport()->width();
    const std::vector<int> widths = ColumnWidths(*view);
    view->SaveReportState();
    const QByteArray layout = SavedColumnLayout();
    ASSERT_FALSE(layout.isEmpty());

    for (int cycle = 0; cycle < 20; ++cycle) {
      SCOPED_TRACE(cycle);
      ASSERT_NO_FATAL_FAILURE(FilterFromTheToolbar(Frame(), QStringLiteral("pair_7.")));
      ASSERT_EQ(view->Model()->DisplayedRecordCount(), 2);
      ASSERT_TRUE(PumpUntil([view, roomWithScrollBar] { return view->viewport()->width() > roomWithScrollBar; }));
      ASSERT_NO_FATAL_FAILURE(FilterFromTheToolbar(Frame(), QString()));
      ASSERT_TRUE(PumpUntil([view, roomWithScrollBar] { return view->viewport()->width() == roomWithScrollBar; }));
    }
    EXPECT_EQ(ColumnWidths(*view), widths);

    m_prompts.answers = {QMessageBox::No};
    ASSERT_TRUE(Frame().close());
    m_template.reset();
    EXPECT_EQ(SavedColumnLayout(), layout) << "the layout saved at the close is not the one before the filters";
  }
}

// The widest text of a column among the file rows, as the view's delegate and as the view's font measure it.
struct TextNeed {
  int cell = 0;
  int text = 0;
};

TextNeed WidestText(const CPairhoundView& view, int column) {
  TextNeed need;
  const QFontMetrics metrics(view.font());
  const CResultsModel& model = *view.Model();
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.IsHeadingRow(row)) continue;
    need.cell = std::max(need.cell, CellNeed(view, row, column));
    need.text = std::max(need.text, metrics.horizontalAdvance(model.index(row, column).data().toString()));
  }
  return need;
}

// On a tree of small files, in short folders or in folders too long for any view, the first results show every
// size and time whole; where the texts do not all fit, the hash and owner give way first, down to their captions,
// then the name and folder (on a netbook's narrow view down to their captions too), and every column lies in the
// view. The tree lies in a folder of its own right in /tmp, so that its folders are as long wherever the tests'
// temporary folder lies: which texts fit is then the same on every machine.
TEST_P(FrameWindowLayoutTest, FirstResultsShowSizesAndTimesWholeWhereTheHashAndOwnerGiveWayFirst) {
  if (!RunsHere()) return;
  const TempDir tree("/tmp");
  const std::string deep =
      "deep/资料整理与归档二〇二六年度/项目文档与备份资料汇总/第三季度客户往来文件/原始扫描件与电子版本/"
      "按客户名称分类整理/华东地区分公司/合同与发票副本/已审核待归档的文件/二〇二六年十二月";
  for (const std::string& folder : {std::string("short/a"), std::string("short/b"), deep + "/甲", deep + "/乙",
                                    std::string("many/a"), std::string("many/b")}) {
    tree.WriteFile(folder + "/报告.txt", std::string(100, 'r'));
    tree.WriteFile(folder + "/data.bin", std::string(100, 'd'));
  }
  // More rows than the view shows: its scroll bar takes its width from the room the columns share.
  for (int pair = 0; pair < 40; ++pair)
    for (const char* folder : {"many/a/", "many/b/"})
      tree.WriteFile(folder + std::to_string(pair) + ".txt", std::string(200 + pair, 'p'));
  struct Case {
    QSize screen;
    const char* tree;
    bool textsFit;  // every text fits once the hash and owner gave way
    bool narrow;    // the name and folder give way below the widths they are made with, down to their captions
  };
  const Case cases[] = {{{1366, 768}, "short", true, false},
                        {{1920, 1080}, "short", true, false},
                        {{1366, 768}, "many", true, false},
                        {{1920, 1080}, "many", true, false},
                        {{1366, 768}, "deep", false, false},
                        {{1920, 1080}, "deep", false, false},
                        {test_screens::NetbookSize(), "short", false, true},
                        {test_screens::NetbookSize(), "many", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tree) + " " + std::to_string(c.screen.width()));
    QScreen* screen = test_screens::ScreenOfSize(c.screen);
    ASSERT_NE(screen, nullptr);
    m_template.reset();
    ForgetWindowSettings();
    MakeFrame();
    Frame().setScreen(screen);
    ShowActive();
    ASSERT_NO_FATAL_FAILURE(ScanFolder(Frame(), tree / c.tree, HASH_SHA1));
    CPairhoundView* view = Frame().ResultsView();
    const bool many = std::string(c.tree) == "many";
    ASSERT_EQ(view->Model()->DisplayedRecordCount(), many ? 84 : 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->verticalScrollBar()->isVisible(), many);
    if (!many) {
      EXPECT_EQ(view->Model()->index(1, kColSize).data().toString(), QStringLiteral("100 字节"));
    }

    bool longTextCut = false;
    for (int column = 0; column < kResultColumnCount; ++column) {
      if (view->isColumnHidden(column) || !GetResultColumnInfo(column).autoSize) continue;
      SCOPED_TRACE(GetResultColumnInfo(column).caption);
      const TextNeed need = WidestText(*view, column);
      const int width = view->columnWidth(column);
      if (column == kColHash || column == kColOwner) continue;
      if ((column == kColName || column == kColFolder) && width < need.cell) {
        longTextCut = true;
        EXPECT_GE(width, c.narrow ? view->header()->sectionSizeHint(column) : GetResultColumnInfo(column).width);
        continue;
      }
      EXPECT_GE(width, need.cell);
      EXPECT_GE(width, need.text);
    }
    EXPECT_EQ(longTextCut, !c.textsFit);
    // A name or folder gives way only once the hash and owner show no more than their captions.
    if (longTextCut) {
      for (const int column : {kColHash, kColOwner})
        EXPECT_LE(view->columnWidth(column), view->header()->sectionSizeHint(column));
    }
    int right = 0;
    for (int column = 0; column < kResultColumnCount; ++column)
      if (!view->isColumnHidden(column))
        right = std::max(right, view->header()->sectionViewportPosition(column) + view->columnWidth(column));
    EXPECT_LE(right, view->viewport()->width());
  }
}

// The columns as the first results' rule has them, whatever refit them last: sizes and times whole; a name or folder
// cut only once the hash, owner and type show no more than their captions; every column in the view.
void ExpectColumnsFollowTheFirstResultsRule(const CPairhoundView& view) {
  bool longTextCut = false;
  for (int column = 0; column < kResultColumnCount; ++column) {
    if (view.isColumnHidden(column) || !GetResultColumnInfo(column).autoSize) continue;
    SCOPED_TRACE(GetResultColumnInfo(column).caption);
    const TextNeed need = WidestText(view, column);
    const int width = view.columnWidth(column);
    if (GetResultColumnInfo(column).giving == EColumnGiving::ToCaption) continue;
    if (GetResultColumnInfo(column).giving == EColumnGiving::ToMadeWidth) {
      longTextCut = longTextCut || width < need.cell;
      continue;
    }
    EXPECT_GE(width, need.cell);
    EXPECT_GE(width, need.text);
  }
  if (longTextCut) {
    for (const int column : {kColHash, kColOwner, kColType}) {
      if (view.isColumnHidden(column)) continue;
      EXPECT_LE(view.columnWidth(column), view.header()->sectionSizeHint(column));
    }
  }
  int right = 0;
  for (int column = 0; column < kResultColumnCount; ++column)
    if (!view.isColumnHidden(column))
      right = std::max(right, view.header()->sectionViewportPosition(column) + view.columnWidth(column));
  EXPECT_LE(right, view.viewport()->width());
}

// Shows the hidden column `caption` again as a user does: the field chooser from the View menu's command, and a
// double-click on the column's name there.
void ShowColumnFromTheFieldChooser(CMainFrame& frame, const QString& caption) {
  frame.GetAction(ID_REPORT_FIELD_CHOOSER)->trigger();
  QListWidget* list = frame.FieldChooserList();
  ASSERT_TRUE(PumpUntil([list] { return list->isVisible(); }));
  const QList<QListWidgetItem*> items = list->findItems(caption, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  const QPoint middle = list->visualItemRect(items.front()).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, middle);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, middle);
  frame.GetAction(ID_REPORT_FIELD_CHOOSER)->trigger();
}

// After the first results the user widens a column by its header, or shows the hidden type column: the columns make
// room as the first results did. The column the user widened keeps its new width while another column has room to
// give.
TEST_P(FrameWindowLayoutTest, AColumnWidenedOrShownAgainLeavesTheSizesAndTimesWhole) {
  if (!RunsHere()) return;
  for (const char* folder : {"a", "b"}) {
    m_dir.WriteFile(std::string("many/") + folder + "/报告.txt", std::string(100, 'r'));
    for (int pair = 0; pair < 40; ++pair)
      m_dir.WriteFile(std::string("many/") + folder + "/" + std::to_string(pair) + ".txt",
                      std::string(1000 + pair, 'p'));
  }
  struct Case {
    const char* what;
    int widened;  // the column dragged wider, or -1
    int by;
  };
  const Case cases[] = {{"the name widened", kColName, 80},
                        {"the folder widened", kColFolder, 80},
                        {"the size widened", kColSize, 40},
                        {"the type shown from the field chooser", -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_template.reset();
    ForgetWindowSettings();
    MakeFrame();
    Frame().setScreen(test_screens::ScreenOfSize({1366, 768}));
    ShowActive();
    ASSERT_NO_FATAL_FAILURE(ScanFolder(Frame(), m_dir / "many", HASH_SHA1));
    CPairhoundView* view = Frame().ResultsView();
    ASSERT_TRUE(view->AutoColumnSizing());
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    if (c.widened >= 0) {
      const int before = view->columnWidth(c.widened);
      DragColumnEdge(*view, c.widened, c.by);
      QCoreApplication::processEvents();
      const int after = view->columnWidth(c.widened);
      EXPECT_GT(after, before);
      // Less than the user asked for only once every other column that gives way has given all it can: the hash and
      // owner down to the least width a column may have, the other name or folder down to its caption.
      if (after < before + c.by) {
        for (const int column : {kColHash, kColOwner})
          EXPECT_LE(view->columnWidth(column), view->header()->minimumSectionSize());
        for (const int column : {kColName, kColFolder}) {
          if (column == c.widened) continue;
          EXPECT_LE(view->columnWidth(column), view->header()->sectionSizeHint(column));
        }
      }
    } else {
      ASSERT_FALSE(view->IsColumnVisible(kColType));
      ASSERT_NO_FATAL_FAILURE(ShowColumnFromTheFieldChooser(Frame(), QStringLiteral("类型")));
      QCoreApplication::processEvents();
      ASSERT_TRUE(view->IsColumnVisible(kColType));
      EXPECT_GE(view->columnWidth(kColType), view->header()->sectionSizeHint(kColType));
    }
    ExpectColumnsFollowTheFirstResultsRule(*view);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
  }
}

// A long name among the last of more rows than a screen shows is whole in the first results of a wide screen, where
// the columns have the room: every row's name is measured, not only those of the first screens.
TEST_P(FrameWindowLayoutTest, FirstResultsOnAWideScreenShowALongNameAmongTheLastRowsWhole) {
  if (!RunsHere()) return;
  const TempDir tree("/tmp");
  constexpr int kPairs = 600;
  for (int pair = 0; pair < kPairs; ++pair) {
    char name[96];
    std::snprintf(name, sizeof name, "文件_%04d_document_%s.txt", pair,
                  pair == kPairs - 2 ? "name_with_a_much_longer_tail_here" : "name");
    for (const char* folder : {"原始资料/", "备份副本/"})
      tree.WriteFile(folder + std::string(name), std::to_string(pair));
  }
  ForgetWindowSettings();
  m_template.reset();
  MakeFrame();
  Frame().setScreen(test_screens::ScreenOfSize({1920, 1080}));
  ShowActive();
  ASSERT_NO_FATAL_FAILURE(ScanFolder(Frame(), tree.Path(), HASH_CRC32));
  CPairhoundView* view = Frame().ResultsView();
  ASSERT_EQ(view->Model()->DisplayedRecordCount(), 2 * kPairs);
  for (const int column : {kColName, kColFolder}) {
    SCOPED_TRACE(GetResultColumnInfo(column).caption);
    const TextNeed need = WidestText(*view, column);
    EXPECT_GE(view->columnWidth(column), need.cell);
    EXPECT_GE(view->columnWidth(column), need.text);
  }
  ExpectColumnsFollowTheFirstResultsRule(*view);
}

// The counter panes of the status bar whose text does not show whole: a label narrower than its text, or one that
// reaches beyond its pane or the status bar.
std::vector<std::string> CutCounters(CMainFrame& frame) {
  std::vector<std::string> cut;
  const QStatusBar* bar = frame.statusBar();
  for (const int id : {CCounterPanes::ID_INDICATOR_DUPLICATES, CCounterPanes::ID_INDICATOR_SPACE_USED,
                       CCounterPanes::ID_INDICATOR_FILES, CCounterPanes::ID_INDICATOR_FOLDERS}) {
    const QString text = frame.Counters().Text(id);
    const auto* pane = bar->findChild<QWidget*>(QStringLiteral("pane%1").arg(id));
    const QLabel* label = nullptr;
    for (const QLabel* candidate : pane != nullptr ? pane->findChildren<QLabel*>() : QList<QLabel*>())
      if (candidate->text() == text) label = candidate;
    if (label == nullptr) {
      cut.push_back(text.toStdString() + " (not shown)");
      continue;
    }
    const QRect inBar(label->mapTo(bar, QPoint()), label->size());
    if (label->contentsRect().width() < label->fontMetrics().horizontalAdvance(text) ||
        !pane->rect().contains(label->geometry()) || !bar->rect().contains(inBar))
      cut.push_back(text.toStdString());
  }
  return cut;
}

// The counters of the status bar show their numbers whole, however many digits they grow to: after a scan, and as
// the frame shows the counts of a list of 100,000 duplicates when its operation ends.
TEST_P(FrameWindowLayoutTest, TheStatusBarsCountersShowTheirNumbersWhole) {
  if (!RunsHere()) return;
  for (int file = 0; file < 1000; ++file)
    for (const char* folder : {"counted/a/", "counted/b/"}) m_dir.WriteFile(folder + std::to_string(file), "x");
  for (const QSize& size : {QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    m_template.reset();
    ForgetWindowSettings();
    MakeFrame();
    Frame().setScreen(test_screens::ScreenOfSize(size));
    ShowActive();
    EXPECT_EQ(CutCounters(Frame()), std::vector<std::string>());

    ASSERT_NO_FATAL_FAILURE(ScanFolder(Frame(), m_dir / "counted", HASH_CRC32));
    EXPECT_EQ(Frame().Counters().Text(CCounterPanes::ID_INDICATOR_FILES), QStringLiteral("已扫描文件：2,000"));
    EXPECT_EQ(Frame().Counters().Text(CCounterPanes::ID_INDICATOR_DUPLICATES), QStringLiteral("重复：2,000"));
    EXPECT_EQ(CutCounters(Frame()), std::vector<std::string>());

    CNotifyHub& hub = CNotifyHub::GetInstance();
    hub.Broadcast(HubMessage::OperationStarted(EOperation::Scan));
    CDupList& list = CDupList::GetInstance();
    list.Reset();
    const CSharedText folder("/data/photos");
    for (int group = 0; group < 10; ++group) {
      auto files = std::make_unique<CDupGroup>();
      for (int copy = 0; copy < 10000; ++copy)
        files->AddFile(CDupFileInfo("photo_" + std::to_string(group) + ".jpg", folder, 1, 1700000000));
      list.AppendGroup(std::move(files));
    }
    hub.Broadcast(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
    ASSERT_TRUE(PumpUntil([this] { return Frame().ResultsView()->Model()->DisplayedRecordCount() == 100000; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame().Counters().Text(CCounterPanes::ID_INDICATOR_DUPLICATES), QStringLiteral("重复：100,000"));
    EXPECT_EQ(CutCounters(Frame()), std::vector<std::string>());
  }
}

TEST_P(FrameWindowLayoutTest, ResultsViewKeepsAUsableSizeAndASqueezedLayoutIsNeverSaved) {
  if (!RunsHere()) return;
  ShowActive();
  QMainWindow& frame = Frame();
  const auto squeeze = [&frame] {
    frame.centralWidget()->setMinimumSize(0, 0);
    frame.resizeDocks({frame.findChild<QDockWidget*>(QStringLiteral("pane32783")),
                       frame.findChild<QDockWidget*>(QStringLiteral("pane32789"))},
                      {frame.width(), frame.width()}, Qt::Horizontal);
    QCoreApplication::processEvents();
  };
  // The panes give way before the results view does.
  frame.resizeDocks({Frame().GetPane(IDP_SCAN_PATHS)}, {frame.width()}, Qt::Horizontal);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Frame().IsResultsViewUsable()) << frame.centralWidget()->width();

  // A layout that leaves the results view smaller than usable is not saved...
  squeeze();
  ASSERT_FALSE(Frame().IsResultsViewUsable());
  const QByteArray squeezed = frame.saveState(1);
  m_prompts.answers = {QMessageBox::No};
  ASSERT_TRUE(Frame().close());
  EXPECT_TRUE(CWinRegistry().GetRegBinary(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\DockingPaneLayouts",
                                          "NormalLayout").isEmpty());

  // ...and one saved so earlier comes back with the results view usable.
  CWinRegistry().SetRegBinary(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\DockingPaneLayouts", "NormalLayout",
                              squeezed);
  m_template.reset();
  MakeFrame();
  ShowActive();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Frame().IsResultsViewUsable()) << Frame().centralWidget()->width() << "x"
                                             << Frame().centralWidget()->height();
}

TEST_P(FrameWindowLayoutTest, ResultsViewOfAReportRunHasAUsableSizeBeforeAndAfterItsReport) {
  if (!RunsHere()) return;
  const CCmdLineParser parser(std::vector<std::string>{"-project:/p.gmr", "-csv:/nowhere/r.csv"});
  CUnattendedRun run(parser);
  m_context.commandLine = &run;
  m_template.reset();
  CUserPrompts::SetUnattended(true);
  MakeFrame();
  ShowActive();
  QCoreApplication::processEvents();
  ASSERT_NE(Frame().ResultsView(), nullptr);
  EXPECT_TRUE(Frame().IsResultsViewUsable())
      << Frame().centralWidget()->width() << "x" << Frame().centralWidget()->height();

  // The report could not be written; the program stays open with its views.
  Frame().OnHubMessage(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
  Frame().RunCommandLineActions();
  EXPECT_FALSE(CUserPrompts::IsUnattended());
  QCoreApplication::processEvents();
  EXPECT_TRUE(Frame().IsResultsViewUsable()) << Frame().centralWidget()->width() << "x"
                                             << Frame().centralWidget()->height();
  CUserPrompts::SetUnattended(false);
}

INSTANTIATE_TEST_SUITE_P(UiFonts, FrameWindowLayoutTest, ::testing::ValuesIn(ui_fonts::Families()), ui_fonts::CaseName);

}  // namespace
