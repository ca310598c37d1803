// The "New Projects" page of the global preferences: the folders a new project scans and excludes.
#pragma once

#include <QWidget>

#include "settingsui/CheckBindings.h"

/** Seven switches of CProjectDefaultsSettings; filled when made, written only by SaveSettings. */
class CSettingsProjectDefaultsDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CSettingsProjectDefaultsDlg(QWidget* parent = nullptr);

  /** Shows the current values. */
  void LoadSettings();
  /** Writes every check box through the settings' setters, in the page's order. */
  void SaveSettings();

 private:
  CCheckBindings m_checks;
};
