// Filter page of the scan options: system and hidden items, subfolders, mask case, empty files.
#pragma once

#include "app/ColorResizeDialog.h"

class QCheckBox;

/** Edits the five switches of the project's filter, one check box each. */
class CFilterAdvancedDlg : public CColorResizeDialog {
  Q_OBJECT

 public:
  enum EControl {
    IDC_SEARCH_SYSTEM = 1016,
    IDC_SEARCH_HIDDEN,
    IDC_SEARCH_SUBFOLDERS,
    IDC_MASKS_CASE,
    IDC_SKIP_ZERO_LENGTH
  };

  explicit CFilterAdvancedDlg(QWidget* parent = nullptr);

  /** Sets the check boxes from the project's filter criteria; marks nothing. */
  void LoadFromSettings();
  /** Writes the check boxes into the project's filter criteria (1 checked, 0 not). */
  void SaveToSettings();

  /** The check box of a control id (1016 to 1020), or null. */
  QCheckBox* Option(int id) const;

 private:
  static constexpr int kOptionCount = 5;
  QCheckBox* m_options[kOptionCount];
};
