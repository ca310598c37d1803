// The main window as a user meets it: focus, the command states, panes, printing, customising and layout.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <string>

#include "app/CommandBars.h"
#include "app/CommandIds.h"
#include "app/FilterMasksDlg.h"
#include "app/FilterTaskPanel.h"
#include "app/HistoryComboBox.h"
#include "app/MainFrame.h"
#include "app/PairhoundDoc.h"
#include "app/PaneFoldersArray.h"
#include "app/ResetDocTemplate.h"
#include "engine/DupList.h"
#include "engine/FolderEnumThread.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "results/PairhoundView.h"
#include "results/ResultsModel.h"
#include "platform/WinRegistry.h"
#include "tests/app/FrameTestSupport.h"
#include "tests/engine/EventPump.h"
#include "tests/support/TempDir.h"

namespace {

class FrameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* section : {"CommandBars", "DockingPaneLayouts", "Settings", "ComboHistory"})
      CWinRegistry().DeleteRegKey(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\" + section);
    CDupList::GetInstance().Reset();
    CScanErrorLog::GetInstance().Clear();
    ASSERT_TRUE(CFolderEnumThread::GetInstance().CreateThread());
    MakeFrame();
  }

  void TearDown() override {
    PumpUntil([] { return !CFolderEnumThread::GetInstance().IsScanning(); });
    m_template.reset();
  }

  void MakeFrame() {
    m_template = std::make_unique<CResetDocTemplate>(Settings(), m_context);
    ASSERT_NE(m_template->OpenDocumentFile(std::string()), nullptr);
    m_template->OnFileNew();
  }

  // Shows the frame as the active window, so that the keyboard focus moves in it as it does for a user.
  void ShowActive() {
    Frame().ActivateFrame();
    QApplication::setActiveWindow(&Frame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  }

  // Scans a tree of three files, two of them duplicates, and waits for the results view to show them.
  void ScanTree() {
    m_dir.WriteFile("tree/a/x.txt", "hello\n");
    m_dir.WriteFile("tree/b/x.txt", "hello\n");
    m_dir.WriteFile("tree/c/y.txt", "other\n");
    Settings().SetDefaults();
    Settings().ScanPaths.Add(m_dir / "tree", 1);
    Frame().LoadPanesFromSettings();
    Action(ID_PROJECT_RUN)->trigger();
    ASSERT_TRUE(PumpUntil([this] { return Frame().IsCommandLineTimerActive(); }));
    ASSERT_TRUE(PumpUntil([this] { return Frame().ResultsView()->Model()->rowCount() > 0; }));
  }

  static CProjectSettings& Settings() { return CProjectSettings::GetInstance(); }
  CMainFrame& Frame() const { return *m_template->GetFrame(); }
  CPairhoundDoc& Doc() const { return *m_template->GetDocument(); }
  QAction* Action(int id) const { return Frame().GetAction(id); }

  TempDir m_dir;
  CScriptedPrompts m_prompts;
  FrameContext m_context;
  std::unique_ptr<CResetDocTemplate> m_template;
};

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
  EXPECT_EQ(masks->Entries().count(QStringLiteral("*.abc;*.def")), 1);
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

}  // namespace
