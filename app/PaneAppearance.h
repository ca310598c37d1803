// The look of the docking panes' tabs: icons, the direction of their gradient and the bold selected tab.
#pragma once

#include <QString>

class QMainWindow;
class QPalette;
class QTabBar;

/**
 * Applies the three pane options of the appearance preferences to the tab bars that the main
 * window makes for its tabbed docking panes: each tab shows its pane's icon or none, the tabs'
 * gradient runs light to dark or (inverted) dark to light, and the selected tab's text is bold or
 * plain. The main window makes and remakes these tab bars as panes move, so it applies the look
 * again whenever its dock layout changes.
 */
class CPaneAppearance {
 public:
  /** The three pane switches. */
  struct Options {
    bool showIcons = true;
    bool invertGradient = false;
    bool boldSelected = false;

    bool operator==(const Options&) const = default;
  };

  /** The switches as the appearance preferences hold them now. */
  static Options FromSettings();
  /** The style sheet of a pane tab bar with the options, in the colours of `palette`. */
  static QString TabBarStyleSheet(const Options& options, const QPalette& palette);
  /** Applies the options to every pane tab bar of `frame`. */
  static void Apply(QMainWindow& frame, const Options& options);
  /** Applies the options to one tab bar of `frame`: each tab's icon is its pane's window icon, or none. */
  static void ApplyToTabBar(QMainWindow& frame, QTabBar& bar, const Options& options);
};
