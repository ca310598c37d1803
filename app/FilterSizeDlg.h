// Filter page of the size class and the size limit in kilobytes.
#pragma once

#include "app/ColorResizeDialog.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QSpinBox;

/**
 * Edits `SizeMatchType` and `FileSizeKb` of the project's filter. Changes only mark the project
 * modified; LoadFromSettings and SaveToSettings move the values.
 */
class CFilterSizeDlg : public CColorResizeDialog {
  Q_OBJECT

 public:
  enum EControl { IDC_SIZE_ALL = 1001, IDC_SIZE_SMALL, IDC_SIZE_MEDIUM, IDC_SIZE_LARGE, IDC_SIZE_CUSTOM };
  /** The largest size the edit takes, in kilobytes. */
  static constexpr int kMaxSizeKb = 2147483647;

  explicit CFilterSizeDlg(QWidget* parent = nullptr);

  /** Sets the controls from the project's filter criteria; marks nothing. */
  void LoadFromSettings();
  /** Writes the controls into the project's filter criteria. */
  void SaveToSettings();
  /** The comparison and the size are usable exactly while the custom class is checked. */
  void EnableControls();

  QAbstractButton* Radio(int id) const;
  /** The checked radio's id, or -1. */
  int CheckedRadio() const;
  QComboBox* CompareCombo() const { return m_compare; }
  QSpinBox* SizeEdit() const { return m_size; }

 private:
  void OnSizeTypeClicked();
  void OnSizeChanged();

  QButtonGroup* m_types;
  QComboBox* m_compare;
  QSpinBox* m_size;
  bool m_loading = false;
};
