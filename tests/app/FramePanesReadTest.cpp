// The panes of the first window read on the screens users have.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <string>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "results/FilePropertyViewWnd.h"
#include "results/PairhoundView.h"
#include "results/ResultsModel.h"
#include "tests/support/EventPump.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/TestScreens.h"

namespace {

const QSize kScreens[] = {{1366, 768}, {1920, 1080}};

std::string Name(const QSize& size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

class FramePanesReadTest : public CFrameFixture {
 protected:
  /** Opens a first window (no saved placement or layout) on the screen of `size`. */
  void OpenFirstWindowOn(const QSize& size) {
    QScreen* screen = test_screens::ScreenOfSize(size);
    ASSERT_NE(screen, nullptr) << "the tests run on the offscreen platform with its test screens";
    m_template.reset();
    MakeFrame();
    Frame().setScreen(screen);
    Frame().ActivateFrame();
    ASSERT_NO_FATAL_FAILURE(Activate());
  }

  /** Makes the frame the active window again (a scan's progress window took it), as a click on it does. */
  void Activate() {
    QApplication::setActiveWindow(&Frame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QCoreApplication::processEvents();
  }
};

// The captions of the grid's properties (not the categories), with their items.
std::vector<QTreeWidgetItem*> PropertyItems(const QTreeWidget& grid) {
  std::vector<QTreeWidgetItem*> items;
  for (int c = 0; c < grid.topLevelItemCount(); ++c)
    for (int i = 0; i < grid.topLevelItem(c)->childCount(); ++i) items.push_back(grid.topLevelItem(c)->child(i));
  return items;
}

// Every caption fits the room its cell has for text: the cell less the margins the view keeps at both ends.
void ExpectCaptionsWhole(const QTreeWidget& grid) {
  const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
  const std::vector<QTreeWidgetItem*> items = PropertyItems(grid);
  ASSERT_GE(items.size(), 10u);
  for (QTreeWidgetItem* item : items) {
    const QModelIndex index = grid.indexFromItem(item, 0);
    const int room = grid.visualRect(index).width() - margins;
    const int needed = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
    EXPECT_GE(room, needed) << item->text(0).toStdString();
  }
  EXPECT_GT(grid.columnWidth(1), 0);
}

TEST_F(FramePanesReadTest, ThePropertiesPaneShowsEveryCaptionWholeAndTheValuesTakeTheRest) {
  for (const QSize& size : kScreens) {
    SCOPED_TRACE(Name(size));
    ASSERT_NO_FATAL_FAILURE(OpenFirstWindowOn(size));
    ASSERT_NO_FATAL_FAILURE(ScanTree());
    ASSERT_NO_FATAL_FAILURE(Activate());
    // The user goes down the results with the keyboard: the pane shows the file the selection reaches.
    CPairhoundView* view = Frame().ResultsView();
    CFilePropertyViewWnd* pane = Frame().PropertiesPane();
    view->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(PumpUntil([view] { return view->hasFocus(); }));
    for (int press = 0; press < 4 && !pane->HasProperties(); ++press) QTest::keyClick(view, Qt::Key_Down);
    ASSERT_TRUE(pane->HasProperties());
    QCoreApplication::processEvents();
    const QTreeWidget& grid = *pane->Grid();
    ASSERT_TRUE(grid.isVisible());
    ExpectCaptionsWhole(grid);
    EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1), grid.viewport()->width());

    // The pane made wider and narrower again keeps its captions whole.
    QDockWidget* dock = Frame().GetPane(IDP_FILE_PROPERTIES);
    const int width = dock->width();
    Frame().resizeDocks({dock}, {width + 200}, Qt::Horizontal);
    QCoreApplication::processEvents();
    Frame().resizeDocks({dock}, {width}, Qt::Horizontal);
    QCoreApplication::processEvents();
    ExpectCaptionsWhole(grid);
  }
}

}  // namespace
