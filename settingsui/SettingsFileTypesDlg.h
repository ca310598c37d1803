// The "File Types" page of the global preferences: how the file-type charts look and how many types they show.
#pragma once

#include <QWidget>

#include "settingsui/CheckBindings.h"

class QSpinBox;

/** Three chart switches and the top-N number of CFileTypesGraphSettings (0 to 999). */
class CSettingsFileTypesDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CSettingsFileTypesDlg(QWidget* parent = nullptr);

  /** Shows the current values (a stored top-N outside 0 to 999 shows as the nearest bound). */
  void LoadSettings();
  /** Writes stacked, marks, 3-D, then the top-N number. */
  void SaveSettings();

  /** The top-N field ("FileTypesGraphsTopN"). */
  QSpinBox* TopNSpin() const { return m_topN; }

 private:
  CCheckBindings m_checks;
  QSpinBox* m_topN;
};
