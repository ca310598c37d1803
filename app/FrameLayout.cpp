// Saves and restores the main window's command bars, docking layout and placement in the settings.
#include "app/FrameLayout.h"

#include <QDataStream>
#include <QDockWidget>
#include <QIODevice>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <algorithm>
#include <map>

#include "app/CommandBars.h"
#include "platform/Preference.h"

namespace {

constexpr quint32 kCommandBarsMagic = 0x474D4342;  // "GMCB"
// 1: the bars' visibility only; 2: also the toolbar's items; 3: also the user's own menus (names and items)
constexpr quint32 kCommandBarsVersion = 3;
constexpr int kLayoutVersion = 1;
// A first window takes these shares of the screen's free area, leaving a margin that shows it is a window; more
// of it above and below, where the window manager adds the title bar once the window is shown...
constexpr int kFirstWidthPercent = 95;
constexpr int kFirstHeightPercent = 90;
// ...but is never smaller than this where the screen has the room: below it the panes crowd the results out.
constexpr QSize kSmallestFirstSize(1000, 700);
// In a first layout the views docked below the central view take this share of the window's height.
constexpr int kBottomDockPercent = 25;

QByteArray Read(const char* section, const char* value) {
  return CPreference<QByteArray>(section, value, QByteArray()).Get();
}

bool Write(const char* section, const char* value, const QByteArray& data) {
  return CPreference<QByteArray>(section, value, QByteArray()).Set(data);
}

}  // namespace

CFrameLayout::CFrameLayout(QMainWindow& frame, CCommandBars& commands) : m_frame(frame), m_commands(commands) {}

QRect CFrameLayout::FirstPlacement(const QRect& available) {
  const QSize most(available.width() * kFirstWidthPercent / 100, available.height() * kFirstHeightPercent / 100);
  QRect placed(QPoint(), most.expandedTo(kSmallestFirstSize).boundedTo(available.size()));
  placed.moveCenter(available.center());
  return placed;
}

QRect CFrameLayout::FirstClientGeometry(const QRect& available, const QMargins& frameMargins,
                                        const QSize& minimumSize) {
  const QSize frameExtra(frameMargins.left() + frameMargins.right(), frameMargins.top() + frameMargins.bottom());
  const QSize client = (FirstPlacement(available).size() - frameExtra).expandedTo(minimumSize);
  QRect frame(QPoint(), client + frameExtra);
  frame.moveCenter(available.center());
  frame.moveTopLeft(QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
  return frame.marginsRemoved(frameMargins);
}

bool CFrameLayout::SaveCommandBars() const {
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  QList<qint32> items;
  for (const int item : m_commands.ToolBarItems()) items << item;
  QList<QString> menuNames;
  QList<QList<qint32>> menuItems;
  for (const CCommandBars::UserMenu& menu : m_commands.UserMenus()) {
    menuNames << menu.name;
    menuItems << QList<qint32>(menu.items.begin(), menu.items.end());
  }
  out << kCommandBarsMagic << kCommandBarsVersion << !m_commands.ToolBar()->isHidden()
      << !m_frame.statusBar()->isHidden() << items << menuNames << menuItems;
  return Write(kCommandBarsSection, kCommandBarsValue, data);
}

bool CFrameLayout::LoadCommandBars() {
  const QByteArray data = Read(kCommandBarsSection, kCommandBarsValue);
  QDataStream in(data);
  quint32 magic = 0;
  quint32 version = 0;
  bool toolBarShown = true;
  bool statusBarShown = true;
  QList<qint32> items;
  QList<QString> menuNames;
  QList<QList<qint32>> menuItems;
  in >> magic >> version >> toolBarShown >> statusBarShown;
  if (version >= 2) in >> items;
  if (version >= 3) in >> menuNames >> menuItems;
  if (in.status() != QDataStream::Ok || magic != kCommandBarsMagic || version < 1 || version > kCommandBarsVersion ||
      menuNames.size() != menuItems.size())
    return false;
  std::vector<CCommandBars::UserMenu> menus;
  for (qsizetype i = 0; i < menuNames.size(); ++i)
    menus.push_back({menuNames[i], std::vector<int>(menuItems[i].begin(), menuItems[i].end())});
  if (version >= 2) m_commands.SetToolBarItems(std::vector<int>(items.begin(), items.end()), menus);
  m_commands.ToolBar()->setVisible(toolBarShown);
  m_frame.statusBar()->setVisible(statusBarShown);
  return true;
}

bool CFrameLayout::SaveDockingLayout() const {
  return Write(kLayoutSection, kLayoutValue, m_frame.saveState(kLayoutVersion));
}

bool CFrameLayout::LoadDockingLayout() {
  const QByteArray data = Read(kLayoutSection, kLayoutValue);
  return !data.isEmpty() && m_frame.restoreState(data, kLayoutVersion);
}

// The width a pane needs at a side includes its tab bar's, so that the captions of tabbed panes show whole. Below,
// a tabbed pane's tab bar takes its height out of the height the pane is given: the pane gets its own and that.
void CFrameLayout::FitFirstDockLayout() {
  const QList<QDockWidget*> docks = m_frame.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly);
  std::map<const QDockWidget*, QSize> tabBarSizes;
  for (const QTabBar* tabs : m_frame.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
    if (!tabs->isVisible()) continue;
    for (int i = 0; i < tabs->count(); ++i)
      for (const QDockWidget* dock : docks)
        if (dock->windowTitle() == tabs->tabText(i)) tabBarSizes[dock] = tabBarSizes[dock].expandedTo(tabs->sizeHint());
  }
  QList<QDockWidget*> sides[2], bottoms;
  int sideWidths[2] = {0, 0};
  int bottomHeight = m_frame.height() * kBottomDockPercent / 100;
  for (QDockWidget* dock : docks) {
    if (dock->isFloating()) continue;
    const QSize needed = dock->minimumSize().expandedTo(dock->minimumSizeHint());
    const Qt::DockWidgetArea area = m_frame.dockWidgetArea(dock);
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
      const int side = area == Qt::LeftDockWidgetArea ? 0 : 1;
      sides[side] << dock;
      sideWidths[side] = std::max({sideWidths[side], needed.width(), tabBarSizes[dock].width()});
    } else if (area == Qt::BottomDockWidgetArea) {
      bottoms << dock;
      // A view below is as tall as it asks to be: a chart as tall as its labels and bars need to be read.
      bottomHeight = std::max({bottomHeight, needed.height(), dock->sizeHint().height() + tabBarSizes[dock].height()});
    }
  }
  for (int side = 0; side < 2; ++side)
    m_frame.resizeDocks(sides[side], QList<int>(sides[side].size(), sideWidths[side]), Qt::Horizontal);
  m_frame.resizeDocks(bottoms, QList<int>(bottoms.size(), bottomHeight), Qt::Vertical);
}

bool CFrameLayout::SavePlacement() const { return Write(kPlacementSection, kPlacementValue, m_frame.saveGeometry()); }

bool CFrameLayout::RestorePlacement() {
  const QByteArray data = Read(kPlacementSection, kPlacementValue);
  return !data.isEmpty() && m_frame.restoreGeometry(data);
}
