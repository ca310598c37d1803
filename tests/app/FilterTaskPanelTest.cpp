// Filters panel and project round trip: groups, links, load then save leaving the project as it was, and the
// pane in the main window showing its controls whole.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTime>
#include <QDockWidget>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "app/FilterMasksDlg.h"
#include "app/FilterModifiedDlg.h"
#include "app/FilterTaskPanel.h"
#include "app/PaneFoldersArray.h"
#include "app/TaskPanelGroup.h"
#include "platform/WinRegistry.h"
#include "tests/app/PaneTestSupport.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestScreens.h"

namespace {

class FilterTaskPanelTest : public ::testing::Test, public ProjectFixture {};

TEST_F(FilterTaskPanelTest, GroupsHostThePagesAndOnlyTheMiddleOnesFold) {
  CFilterTaskPanel panel;
  // Expected foldability per group index: the first and last groups are fixed and the three
  // between them fold. A group that cannot fold must stay expanded, so each group should start
  // expanded exactly when it is not collapsible.
  const bool collapsible[] = {false, true, true, true, false};
  for (int i = 0; i < CFilterTaskPanel::kGroupCount; ++i) {
    EXPECT_EQ(panel.Group(i)->IsCollapsible(), collapsible[i]) << i;
    EXPECT_EQ(panel.Group(i)->IsExpanded(), !collapsible[i]) << i;
    // SetExpanded(false) must be ignored by a fixed group. For example, group 0 still reports
    // expanded after the call, while group 2 folds.
    panel.Group(i)->SetExpanded(false);
    EXPECT_EQ(panel.Group(i)->IsExpanded(), !collapsible[i]) << i;
  }
  // The masks page lives in the body of group 0 and the modified-files page in the body of group
  // 1.
  EXPECT_EQ(panel.MasksPage()->GetHostItem(), panel.Group(0)->Body());
  EXPECT_EQ(panel.ModifiedPage()->GetHostItem(), panel.Group(1)->Body());
}

TEST_F(FilterTaskPanelTest, EachLinkEmitsItsCommandId) {
  CFilterTaskPanel panel;
  QList<int> ids;
  QObject::connect(&panel, &CFilterTaskPanel::LinkClicked, [&ids](int id) { ids << id; });
  // ClickLink returns true for a known id. The signal must carry each id in the order of the
  // clicks.
  for (int id : {32802, 32803, 32881}) EXPECT_TRUE(panel.ClickLink(id));
  EXPECT_EQ(ids, (QList<int>{32802, 32803, 32881}));
}

TEST_F(FilterTaskPanelTest, LoadThenSaveLeavesTheProjectFileByteForByte) {
  TempDir dir;
  CProjectSettings& project = Project();
  // A non-ASCII folder name and a path with spaces and a question mark check that the panes write
  // paths back exactly as they read them.
  project.ScanPaths.Add("/home/user/照片", 1);
  project.ScanPaths.Add("/mnt/disk ? 2", 0);
  project.ExcludedPaths.Add("/proc", 1);
  CFilterCriteria& f = project.Filter;
  // The leading and trailing spaces are part of the value and must survive the round trip
  // untrimmed.
  f.SearchMask = " *.jpg;~thumb*  ";
  f.MasksCaseSensitive = 1;
  f.SearchHiddenFilesFolders = 1;
  f.SearchSubFolders = 0;
  f.SkipZeroLengthFiles = 0;
  // Non-default size and date choices, plus a date range, give every control on the panel a value
  // to carry back.
  f.SizeMatchType = 5;
  f.FileSizeKb = 123456;
  f.DateMatchType = 5;
  f.FromTime = QDate(2022, 2, 3).startOfDay().toSecsSinceEpoch();
  f.ToTime = QDate(2022, 8, 9).endOfDay().toSecsSinceEpoch();
  // The baseline file is written before any pane reads the settings.
  project.Write(dir / "before.gmr");

  CPaneFoldersArray scan;
  CPaneFoldersArray excluded;
  CFilterTaskPanel panel;
  // Both folder panes are bound to the project's own lists, so loading and saving read and write
  // the same objects that Write serialises.
  scan.SetPathList(&project.ScanPaths);
  excluded.SetPathList(&project.ExcludedPaths);
  scan.LoadFromSettings();
  excluded.LoadFromSettings();
  panel.LoadFromSettings();
  project.PanesLoaded = 1;
  scan.SaveToSettings(false);
  excluded.SaveToSettings(false);
  panel.SaveToSettings();
  project.Write(dir / "after.gmr");
  // A byte-for-byte comparison makes any value that a pane normalised, reordered or dropped show
  // up as a difference.
  EXPECT_EQ(TempDir::ReadFile(dir / "after.gmr"), TempDir::ReadFile(dir / "before.gmr"));
  EXPECT_EQ(marks, 0);
}

class FilterPaneInTheFrameTest : public CFrameFixture {
 protected:
  /** The scroll area the frame shows the filters panel in. */
  QScrollArea& Scroller() const {
    auto* scroller = qobject_cast<QScrollArea*>(Frame().GetPane(IDP_FILTERS)->widget());
    EXPECT_NE(scroller, nullptr);
    return *scroller;
  }

  /**
   * What the pane does not show whole: a scroll bar across, a control that lies beyond the pane's right edge
   * and a spin box or date picker narrower than it asks for (its widest value would be cut).
   */
  std::vector<std::string> CutShort() const {
    std::vector<std::string> cut;
    QScrollArea& scroller = Scroller();
    if (scroller.horizontalScrollBar()->isVisible()) cut.push_back("a horizontal scroll bar");
    for (QWidget* control : scroller.widget()->findChildren<QWidget*>()) {
      // Hidden controls and separate windows such as popups are skipped, since neither lies in the
      // pane's viewport.
      if (!control->isVisible() || control->isWindow()) continue;
      // The class name and text property are combined so that a failure message says which control
      // was cut.
      const std::string name =
          std::string(control->metaObject()->className()) + " " + control->property("text").toString().toStdString();
      // Maps the control's right edge into viewport coordinates. For example, a control at x 10
      // with width 300 in a 280-pixel viewport gives 310, which exceeds 280 and is reported.
      const int right = control->mapTo(scroller.viewport(), QPoint(control->width(), 0)).x();
      if (right > scroller.viewport()->width()) cut.push_back(name + " beyond the right edge");
      // Date pickers derive from QAbstractSpinBox, so this one cast checks both kinds of control.
      if (qobject_cast<QAbstractSpinBox*>(control) && control->width() < control->sizeHint().width())
        cut.push_back(name + " narrower than its value");
    }
    return cut;
  }
};

TEST_F(FilterPaneInTheFrameTest, ThePaneShowsEveryControlWholeAtFirstSightAndWithEveryGroupOpened) {
  for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    QScreen* screen = test_screens::ScreenOfSize(size);
    ASSERT_NE(screen, nullptr) << "the tests run on the offscreen platform with its test screens";
    m_template.reset();
    MakeFrame();
    Frame().setScreen(screen);
    Frame().ActivateFrame();
    QApplication::setActiveWindow(&Frame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    // Lets pending layout events run before anything is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(CutShort(), std::vector<std::string>()) << "at first sight";

    // The user opens the folded groups one by one with a click on their captions; the pane had the room for
    // them from the start.
    CFilterTaskPanel* panel = Frame().FiltersPanel();
    // The width before any group opens is the reference; opening a group must not widen the pane.
    const int firstWidth = Frame().GetPane(IDP_FILTERS)->width();
    // Indexes 1 to 3 are the collapsible groups, as the first test establishes.
    for (int index = 1; index <= 3; ++index) {
      CTaskPanelGroup* group = panel->Group(index);
      auto* caption = group->findChild<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
      ASSERT_NE(caption, nullptr);
      // Scrolls the caption into view so that the simulated click lands on it.
      Scroller().ensureWidgetVisible(caption);
      QTest::mouseClick(caption, Qt::LeftButton);
      ASSERT_TRUE(group->IsExpanded()) << index;
      QCoreApplication::processEvents();
      Scroller().ensureWidgetVisible(group);
      EXPECT_EQ(CutShort(), std::vector<std::string>()) << "with group " << index << " opened";
      EXPECT_EQ(Frame().GetPane(IDP_FILTERS)->width(), firstWidth) << "with group " << index << " opened";
    }

    // Made as narrow as the user can, the pane still shows every control whole.
    Frame().resizeDocks({Frame().GetPane(IDP_FILTERS)}, {50}, Qt::Horizontal);
    QCoreApplication::processEvents();
    EXPECT_EQ(CutShort(), std::vector<std::string>()) << "made narrow";
  }
}

// A later session restores the layout the first one saved: the pane shows every control whole there too.
TEST_F(FilterPaneInTheFrameTest, ARestoredSessionShowsEveryControlWhole) {
  for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    QScreen* screen = test_screens::ScreenOfSize(size);
    ASSERT_NE(screen, nullptr) << "the tests run on the offscreen platform with its test screens";
    // Deleting the saved bars, layout and placement makes session 1 a first start.
    for (const char* section : {"CommandBars", "DockingPaneLayouts", "Settings"})
      CWinRegistry().DeleteRegKey(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\" + section);
    int firstWidth = 0;
    for (int session = 1; session <= 3; ++session) {
      SCOPED_TRACE("session " + std::to_string(session));
      m_template.reset();
      MakeFrame();
      if (session == 1) Frame().setScreen(screen);
      Frame().ActivateFrame();
      QApplication::setActiveWindow(&Frame());
      ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
      QCoreApplication::processEvents();
      EXPECT_EQ(Frame().screen(), screen);
      // The width from session 1 is what each restored session must reproduce.
      if (session == 1) firstWidth = Frame().GetPane(IDP_FILTERS)->width();
      EXPECT_EQ(Frame().GetPane(IDP_FILTERS)->width(), firstWidth) << "the saved layout was not restored";
      EXPECT_EQ(CutShort(), std::vector<std::string>());
      // Scripts the answer No for the prompt that closing may raise, so that close() completes.
      m_prompts.answers = {QMessageBox::No};
      ASSERT_TRUE(Frame().close());
    }
  }
}

}  // namespace
