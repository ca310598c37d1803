// The "Appearance" page of the global preferences: bold marked names and the docking-pane tabs.
#pragma once

#include <QWidget>

#include "settingsui/CheckBindings.h"

/** Four switches of CAppearanceSettings; filled when made, written only by SaveSettings. */
class CSettingsAppearanceDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CSettingsAppearanceDlg(QWidget* parent = nullptr);

  /** Shows the current values. */
  void LoadSettings();
  /** Writes every check box through the settings' setters, in the page's order. */
  void SaveSettings();

 private:
  CCheckBindings m_checks;
};
