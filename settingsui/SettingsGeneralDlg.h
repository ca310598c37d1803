// The "General" page of the global preferences: splash, text filter scope, reopening and grouping.
#pragma once

#include <QWidget>

#include "settingsui/CheckBindings.h"

/** Four switches of CGeneralSettings; filled when made, written only by SaveSettings. */
class CSettingsGeneralDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CSettingsGeneralDlg(QWidget* parent = nullptr);

  /** Shows the current values. */
  void LoadSettings();
  /** Writes every check box through the settings' setters, in the page's order. */
  void SaveSettings();

 private:
  CCheckBindings m_checks;
};
