// Saves and restores the main window's command bars, docking layout and placement in the settings.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class CCommandBars;
class QMainWindow;

/**
 * The saved state of the main window, as blocks of bytes in the settings: the command bars
 * (section "CommandBars": which bars show, the toolbar's items in their order and the user's own menus on it), the
 * docking layout (section "DockingPaneLayouts",
 * value "NormalLayout": docks and toolbars with their places and sizes) and the window placement
 * (section "Settings", value "WindowPlacement"). A missing or unreadable block leaves the window
 * as it is.
 */
class CFrameLayout {
 public:
  static constexpr const char* kCommandBarsSection = "CommandBars";
  static constexpr const char* kCommandBarsValue = "State";
  static constexpr const char* kLayoutSection = "DockingPaneLayouts";
  static constexpr const char* kLayoutValue = "NormalLayout";
  static constexpr const char* kPlacementSection = "Settings";
  static constexpr const char* kPlacementValue = "WindowPlacement";

  CFrameLayout(QMainWindow& frame, CCommandBars& commands);

  /**
   * Where a window that has no saved placement opens on a screen whose free area is `available`: most of that
   * area, centred, as a desktop program opening for the first time does; all of it on a small screen. The
   * rectangle is the window's frame, its title bar and borders included.
   */
  static QRect FirstPlacement(const QRect& available);
  /**
   * The client area (the window without its title bar and borders, `frameMargins` around it) of a window that has no
   * saved placement: its frame takes FirstPlacement's rectangle. A window that cannot be that small (`minimumSize`,
   * its client area's) is as small as it may be, centred, its frame's top left corner never above or left of the free
   * area, so that its title bar stays on the screen.
   */
  static QRect FirstClientGeometry(const QRect& available, const QMargins& frameMargins, const QSize& minimumSize);

  /** Writes which bars show and the toolbar's items. */
  bool SaveCommandBars() const;
  /** Shows and hides the bars and fills the toolbar as saved; false when nothing usable was saved. */
  bool LoadCommandBars();
  /** Writes the places and sizes of the docks and toolbars. */
  bool SaveDockingLayout() const;
  /** Applies the saved layout; false when there is none or it cannot be read. */
  bool LoadDockingLayout();
  /**
   * For a layout that was not restored: the docked panes at the sides get the width they need and those below a
   * quarter of the window's height, or more where they need it or their views ask for it (a chart as tall as its
   * labels and bars need to be read), so that the central view has the rest.
   */
  void FitFirstDockLayout();
  /** Writes the window's position, size and state. */
  bool SavePlacement() const;
  /** Applies the saved placement; false when there is none or it cannot be read. */
  bool RestorePlacement();

 private:
  QMainWindow& m_frame;
  CCommandBars& m_commands;
};
