// The panes of the first window read on the screens users have: the properties' captions show whole, the
// file-type charts have room for their labels and bars, and the charts' 3-D switch takes effect at once.
#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGraphicsTextItem>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QValueAxis>
#include <cstdio>
#include <functional>
#include <string>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "engine/FolderEnumThread.h"
#include "filetypes/FileTypesGraphViewCount.h"
#include "filetypes/FileTypesGraphViewSize.h"
#include "results/FilePropertyViewWnd.h"
#include "results/PairhoundView.h"
#include "results/ResultsModel.h"
#include "settingsui/SettingsFileTypesDlg.h"
#include "settingsui/SettingsGlobalDlg.h"
#include "tests/support/BarFaces.h"
#include "tests/support/EventPump.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/TestScreens.h"
#include "tests/support/UiFonts.h"

namespace {

const QSize kScreens[] = {{1366, 768}, {1920, 1080}};

std::string Name(const QSize& size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

class FramePanesReadTest : public UnderEachUiFont<CFrameFixture> {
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

  /** Shows the pane of `paneId` in front of its tab group and lets it lay itself out. */
  CFileTypesGraphView* ShowChart(int paneId) {
    QDockWidget* pane = Frame().GetPane(paneId);
    pane->raise();
    PumpUntil([pane] { return pane->widget()->isVisible(); });
    for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
    return qobject_cast<CFileTypesGraphView*>(pane->widget());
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

TEST_P(FramePanesReadTest, ThePropertiesPaneShowsEveryCaptionWholeAndTheValuesTakeTheRest) {
  if (!RunsHere()) return;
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

// The axis labels the chart draws (category names and values), as texts.
QStringList AxisLabels(const QChart& chart) {
  QStringList labels;
  for (QGraphicsItem* item : chart.scene()->items()) {
    const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
    if (text != nullptr && text->isVisible() && text->toPlainText() != chart.title()) labels << text->toPlainText();
  }
  return labels;
}

TEST_P(FramePanesReadTest, TheChartsOfTheFirstLayoutHaveRoomForTheirLabelsAndBars) {
  if (!RunsHere()) return;
  // Ten copies of a file of 1 MiB: both charts' value axes run to 10 in steps of 2, the most labels they show.
  for (int copy = 0; copy < 10; ++copy)
    m_dir.WriteFile("copies/" + std::to_string(copy) + "/copy.dat", std::string(1 << 20, 'x'));
  for (const QSize& size : kScreens) {
    SCOPED_TRACE(Name(size));
    ASSERT_NO_FATAL_FAILURE(OpenFirstWindowOn(size));
    ScanOnly(m_dir / "copies");
    Action(ID_PROJECT_RUN)->trigger();
    ASSERT_TRUE(PumpUntil([this] { return Frame().ResultsView()->Model()->rowCount() > 0; }));
    for (const int paneId : {IDP_FILE_TYPES_CHART_COUNT, IDP_FILE_TYPES_CHART_SIZE}) {
      CFileTypesGraphView* chart = ShowChart(paneId);
      ASSERT_NE(chart, nullptr);
      const auto* values = qobject_cast<const QValueAxis*>(chart->Chart()->axes(Qt::Vertical).value(0));
      ASSERT_NE(values, nullptr);
      ASSERT_EQ(values->max(), 10);
      const QStringList labels = AxisLabels(*chart->Chart());
      SCOPED_TRACE(labels.join(" | ").toStdString());
      // The extension under the bars and a label for every value of the axis show, none cut short.
      EXPECT_TRUE(labels.contains(QStringLiteral(".dat")));
      EXPECT_EQ(labels.filter(QRegularExpression(QStringLiteral("^\\d+( MB)?$"))).size(), values->tickCount());
      for (const QString& label : labels) {
        EXPECT_FALSE(label.endsWith(QStringLiteral("...")) || label.endsWith(QChar(0x2026))) << label.toStdString();
      }
      // The bars stand high enough to be compared.
      const QBarSet* all = chart->BarSet(0);
      ASSERT_EQ(all->count(), 1);
      const qreal barHeight = chart->Chart()->mapToPosition(QPointF(0, 0), chart->BarSeries()).y() -
                              chart->Chart()->mapToPosition(QPointF(0, all->at(0)), chart->BarSeries()).y();
      EXPECT_GE(barHeight, 80);
    }
    EXPECT_TRUE(Frame().IsResultsViewUsable());
    // The height the views below take, their tab bar included, for the README (the chart shown last is in front).
    const int below = Frame().statusBar()->geometry().top() - Frame().GetPane(IDP_FILE_TYPES_CHART_SIZE)->y();
    std::printf("%s, %s: the views below the results take %d of the window's %d pixels\n", GetParam().c_str(),
                Name(size).c_str(), below, Frame().frameGeometry().height());
  }
}

// Changes the chart switches in the preferences as a user does and closes the dialog with OK.
void SetThreeDInPreferences(CMainFrame& frame, bool on) {
  QTimer::singleShot(0, [on] {
    auto* dialog = qobject_cast<CSettingsGlobalDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->Tabs()->setCurrentWidget(dialog->FileTypesPage());
    auto* box = dialog->FileTypesPage()->findChild<QCheckBox*>(QStringLiteral("Show3DFileTypesGraphs"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("显示 3&D 图表"));
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(box->isChecked(), on);
    dialog->accept();
  });
  frame.GetAction(ID_GLOBAL_SETTINGS)->trigger();
}

// The chart as the pane shows it now.
QImage ShownChart(const CFileTypesGraphView& chart) {
  for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
  auto* view = chart.findChild<QChartView*>();
  return view != nullptr ? view->grab().toImage() : QImage();
}

void ExpectDepth(const CFileTypesGraphView& chart, bool shown) {
  const BarFaces faces(ShownChart(chart), QColor(255, 0, 0), QColor(0, 0, 127));
  ASSERT_FALSE(faces.firstFront.isEmpty());
  ASSERT_FALSE(faces.lastFront.isEmpty());
  EXPECT_EQ(faces.firstTop, shown);
  EXPECT_EQ(faces.lastTop, shown);
  EXPECT_EQ(faces.lastSide, shown);
}

TEST_P(FramePanesReadTest, TheThreeDSwitchChangesTheShownChartAtOnceAndHoldsThroughResizesAndNewResults) {
  if (!RunsHere()) return;
  ASSERT_NO_FATAL_FAILURE(OpenFirstWindowOn({1366, 768}));
  ASSERT_NO_FATAL_FAILURE(ScanTree());
  ASSERT_NO_FATAL_FAILURE(Activate());
  CFileTypesGraphView* chart = ShowChart(IDP_FILE_TYPES_CHART_COUNT);
  ASSERT_NE(chart, nullptr);
  QDockWidget* pane = Frame().GetPane(IDP_FILE_TYPES_CHART_COUNT);
  const auto resizePane = [this, pane](int by) {
    Frame().resizeDocks({pane}, {pane->height() + by}, Qt::Vertical);
    QCoreApplication::processEvents();
  };
  {
    SCOPED_TRACE("a first start draws in 3-D");
    ExpectDepth(*chart, true);
  }

  SetThreeDInPreferences(Frame(), false);
  {
    SCOPED_TRACE("unticked");
    ExpectDepth(*chart, false);
  }
  resizePane(60);
  {
    SCOPED_TRACE("unticked, pane resized");
    ExpectDepth(*chart, false);
  }

  SetThreeDInPreferences(Frame(), true);
  {
    SCOPED_TRACE("ticked again");
    ExpectDepth(*chart, true);
  }
  resizePane(-60);
  {
    SCOPED_TRACE("ticked, pane resized");
    ExpectDepth(*chart, true);
  }
  Action(ID_PROJECT_RUN)->trigger();
  ASSERT_TRUE(PumpUntil([this] { return Frame().IsCommandLineTimerActive(); }));
  ASSERT_TRUE(PumpUntil([] { return !CFolderEnumThread::GetInstance().IsScanning(); }));
  ASSERT_TRUE(PumpUntil([chart] { return !chart->Labels().isEmpty(); }));
  {
    SCOPED_TRACE("ticked, scanned again");
    ExpectDepth(*chart, true);
  }
}

INSTANTIATE_TEST_SUITE_P(UiFonts, FramePanesReadTest, ::testing::ValuesIn(ui_fonts::Families()), ui_fonts::CaseName);

}  // namespace
