// Filter page of the date class and the date range.
#pragma once

#include <cstdint>

#include "app/ColorResizeDialog.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QDateEdit;

/**
 * Edits `DateMatchType`, `FromTime` and `ToTime` of the project's filter. The pickers show dates;
 * each keeps the time of day of the value it holds, so choosing a day changes only the date, and a
 * range the user does not touch is written back exactly as it was stored.
 */
class CFilterModifiedDlg : public CColorResizeDialog {
  Q_OBJECT

 public:
  enum EControl { IDC_DATE_ALL = 1010, IDC_DATE_WEEK, IDC_DATE_MONTH, IDC_DATE_YEAR, IDC_DATE_CUSTOM };

  explicit CFilterModifiedDlg(QWidget* parent = nullptr);

  /** Sets the controls from the project's filter criteria; marks nothing. */
  void LoadFromSettings();
  /** Writes the controls into the project's filter criteria. */
  void SaveToSettings();
  /** Shows a range (seconds since 1970) in the two pickers. */
  void SetDateRange(int64_t fromTime, int64_t toTime);
  /** The kind and both pickers are usable exactly while the custom class is checked. */
  void EnableControls();

  QAbstractButton* Radio(int id) const;
  int CheckedRadio() const;
  QComboBox* KindCombo() const { return m_kind; }
  QDateEdit* FromPicker() const { return m_from; }
  QDateEdit* ToPicker() const { return m_to; }

 private:
  void OnDateTypeClicked();
  void OnDateChanged();
  void OnPickerDateChanged(QDateEdit* picker, int64_t& time);

  QButtonGroup* m_types;
  QComboBox* m_kind;
  QDateEdit* m_from;
  QDateEdit* m_to;
  int64_t m_fromTime;  ///< the time the "from" picker holds (seconds since 1970)
  int64_t m_toTime;    ///< the time the "to" picker holds
  bool m_loading = false;
};
