// The scan-events popup: its items from the event log, its clicks and its timed end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QToolButton>

#include "app/ScanEventsPopup.h"
#include "engine/ScanErrorLog.h"
#include "tests/support/EventPump.h"

namespace {

/** Clicks a widget with the left button as the user would. */
void Click(QWidget* widget) {
  // Press and release at (2, 2) in widget coordinates, with the same point mapped to global; the
  // release carries no held buttons.
  const QPointF at(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // sendEvent delivers at once, so the click's effects can be checked right after.
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
}

// Fixture with three error events of code 5 in the log, a shown 800x600 main window as the popup's
// parent, and every itemClicked id recorded in m_clicks.
class ScanEventsPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CScanErrorLog::GetInstance().Clear();
    for (int i = 0; i < 3; ++i) CScanErrorLog::GetInstance().Add("event", 2, 5, true);
    m_frame.resize(800, 600);
    m_frame.show();
    QObject::connect(&m_popup, &CScanEventsPopup::itemClicked, [this](int id) { m_clicks.push_back(id); });
  }
  void TearDown() override { CScanErrorLog::GetInstance().Clear(); }

  QWidget* Item(size_t index) const { return m_popup.Items().at(index).widget; }

  QMainWindow m_frame;
  // Declared after m_frame, so the frame exists when the popup is built with it as parent, and the
  // popup is destroyed first.
  CScanEventsPopup m_popup{&m_frame};
  std::vector<int> m_clicks;
};

// Five items: a bold title, the event count, a blue link text and two more; only the count is not
// clickable, and only item 4 reports id 1.
TEST_F(ScanEventsPopupTest, BuildsItsItemsFromTheLogAsItStandsWhenShown) {
  ShowScanEventsPopupOver(m_popup, &m_frame);
  EXPECT_TRUE(m_popup.isVisible());
  EXPECT_EQ(m_popup.size(), QSize(329, 74));
  const auto& items = m_popup.Items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(qobject_cast<QLabel*>(Item(0))->text(), QStringLiteral("重复扫描事件注意"));
  EXPECT_TRUE(Item(0)->font().bold());
  EXPECT_EQ(qobject_cast<QLabel*>(Item(1))->text(), QStringLiteral("3 事件在重复扫描时已被记录"));
  EXPECT_EQ(qobject_cast<QLabel*>(Item(2))->text(), QStringLiteral("\n点击这里查看事件日志。"));
  EXPECT_EQ(Item(2)->palette().color(QPalette::WindowText), QColor(0, 61, 178));
  EXPECT_EQ(items[0].rect, QRect(46, 16, 224, 25));
  EXPECT_EQ(items[4].rect, QRect(308, 14, 16, 16));
  const bool clickable[] = {true, false, true, true, true};
  const int ids[] = {0, 0, 0, 0, 1};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].clickable, clickable[i]) << i;
    EXPECT_EQ(items[i].id, ids[i]) << i;
  }

  // Showing again after a fourth event rebuilds the items: the count reads 4, and still only three
  // labels exist, so the old ones are not left behind.
  CScanErrorLog::GetInstance().Add("one more", 1, 0, false);
  ShowScanEventsPopup(m_popup);
  ASSERT_EQ(m_popup.Items().size(), 5u);
  EXPECT_EQ(qobject_cast<QLabel*>(Item(1))->text(), QStringLiteral("4 事件在重复扫描时已被记录"));
  EXPECT_EQ(m_popup.findChildren<QLabel*>().size(), 3);
}

TEST_F(ScanEventsPopupTest, AClickOnAnItemClosesThePopupAndReportsItsId) {
  struct Case {
    size_t item;
    std::vector<int> clicks;
    bool staysOpen;
  };
  // A click on a clickable item reports its id and hides the popup; a click on the count reports
  // nothing and leaves it open.
  const Case cases[] = {{0, {0}, false}, {1, {}, true}, {2, {0}, false}, {3, {0}, false}, {4, {1}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    m_clicks.clear();
    ShowScanEventsPopupOver(m_popup, &m_frame);
    // Tool buttons are pressed through click(); any other item gets a sent mouse press and
    // release.
    if (auto* button = qobject_cast<QToolButton*>(Item(c.item)))
      button->click();
    else
      Click(Item(c.item));
    EXPECT_EQ(m_clicks, c.clicks);
    EXPECT_EQ(m_popup.isVisible(), c.staysOpen);
  }
}

// Left alone, the popup hides itself on its timer and reports no id.
TEST_F(ScanEventsPopupTest, GoesByItselfAfterItsShowTime) {
  ShowScanEventsPopupOver(m_popup, &m_frame);
  ASSERT_TRUE(m_popup.isVisible());
  ASSERT_TRUE(PumpUntil([&] { return !m_popup.isVisible(); }));
  EXPECT_TRUE(m_clicks.empty());
}

}  // namespace
