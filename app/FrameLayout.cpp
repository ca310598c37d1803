// Saves and restores the main window's command bars, docking layout and placement in the settings.
#include "app/FrameLayout.h"

#include <QDataStream>
#include <QIODevice>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

#include "app/CommandBars.h"
#include "platform/Preference.h"

namespace {

constexpr quint32 kCommandBarsMagic = 0x474D4342;  // "GMCB"
constexpr quint32 kCommandBarsVersion = 2;  // 1: the bars' visibility only; 2: also the toolbar's items
constexpr int kLayoutVersion = 1;

QByteArray Read(const char* section, const char* value) {
  return CPreference<QByteArray>(section, value, QByteArray()).Get();
}

bool Write(const char* section, const char* value, const QByteArray& data) {
  return CPreference<QByteArray>(section, value, QByteArray()).Set(data);
}

}  // namespace

CFrameLayout::CFrameLayout(QMainWindow& frame, CCommandBars& commands) : m_frame(frame), m_commands(commands) {}

bool CFrameLayout::SaveCommandBars() const {
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  QList<qint32> items;
  for (const int item : m_commands.ToolBarItems()) items << item;
  out << kCommandBarsMagic << kCommandBarsVersion << !m_commands.ToolBar()->isHidden()
      << !m_frame.statusBar()->isHidden() << items;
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
  in >> magic >> version >> toolBarShown >> statusBarShown;
  if (version >= 2) in >> items;
  if (in.status() != QDataStream::Ok || magic != kCommandBarsMagic || version < 1 || version > kCommandBarsVersion)
    return false;
  if (version >= 2) m_commands.SetToolBarItems(std::vector<int>(items.begin(), items.end()));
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

bool CFrameLayout::SavePlacement() const { return Write(kPlacementSection, kPlacementValue, m_frame.saveGeometry()); }

bool CFrameLayout::RestorePlacement() {
  const QByteArray data = Read(kPlacementSection, kPlacementValue);
  return !data.isEmpty() && m_frame.restoreGeometry(data);
}
