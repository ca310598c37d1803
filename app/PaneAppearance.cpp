// The look of the docking panes' tabs: icons, the direction of their gradient and the bold selected tab.
#include "app/PaneAppearance.h"

#include <QDockWidget>
#include <QIcon>
#include <QMainWindow>
#include <QPalette>
#include <QTabBar>

#include "settings/AppearanceSettings.h"

namespace {

// The pane whose tab this is: the main window keeps each tab's pane as the tab's data.
QDockWidget* PaneOfTab(QMainWindow& frame, const QTabBar& bar, int index) {
  // The tab data holds the pane's address as an integer. With no data (0), the first pane whose
  // title equals the tab text is taken; with neither match the result is null, which leaves the
  // tab without an icon.
  const quintptr id = bar.tabData(index).value<quintptr>();
  for (QDockWidget* pane : frame.findChildren<QDockWidget*>())
    if (reinterpret_cast<quintptr>(pane) == id || (id == 0 && pane->windowTitle() == bar.tabText(index))) return pane;
  return nullptr;
}

}  // namespace

CPaneAppearance::Options CPaneAppearance::FromSettings() {
  const CAppearanceSettings& settings = CAppearanceSettings::GetInstance();
  Options options;
  options.showIcons = settings.PanelsShowIcons() != 0;
  options.invertGradient = settings.PanelsInvertGradient() != 0;
  options.boldSelected = settings.PanelsBoldSelected() != 0;
  return options;
}

QString CPaneAppearance::TabBarStyleSheet(const Options& options, const QPalette& palette) {
  QString light = palette.color(QPalette::Light).name();
  // The dark end is the button colour darkened by 12 percent (QColor::darker(112)); inverting
  // swaps the ends so the gradient runs dark to light.
  QString dark = palette.color(QPalette::Button).darker(112).name();
  if (options.invertGradient) std::swap(light, dark);
  return QStringLiteral(
             "QTabBar::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
             " border: 1px solid %3; padding: 3px 10px; }"
             "QTabBar::tab:selected { background: %4; font-weight: %5; }")
      .arg(light, dark, palette.color(QPalette::Mid).name(), palette.color(QPalette::Window).name(),
           options.boldSelected ? QStringLiteral("bold") : QStringLiteral("normal"));
}

void CPaneAppearance::Apply(QMainWindow& frame, const Options& options) {
  // Only the tab bars directly under the main window are styled; tab bars nested deeper are left
  // alone.
  for (QTabBar* bar : frame.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) ApplyToTabBar(frame, *bar, options);
}

void CPaneAppearance::ApplyToTabBar(QMainWindow& frame, QTabBar& bar, const Options& options) {
  const QString sheet = TabBarStyleSheet(options, frame.palette());
  // Setting a style sheet repolishes the bar, so the sheet is set only when it differs, and so is
  // each icon, compared by cache key. This matters because Apply runs again on every dock layout
  // change.
  if (bar.styleSheet() != sheet) bar.setStyleSheet(sheet);
  for (int i = 0; i < bar.count(); ++i) {
    const QDockWidget* pane = PaneOfTab(frame, bar, i);
    const QIcon icon = options.showIcons && pane != nullptr ? pane->windowIcon() : QIcon();
    if (icon.cacheKey() != bar.tabIcon(i).cacheKey()) bar.setTabIcon(i, icon);
  }
}
