// The "Protection" page of the global preferences: the three warnings and the protected file-name masks.
#pragma once

#include <QString>
#include <QWidget>

#include "settingsui/CheckBindings.h"

class QLineEdit;
class QListWidget;

/**
 * The warnings of CProtectionSettings and an edit copy of its mask list: adding, replacing and
 * deleting masks change only the list on the page; SaveSettings writes it to protect.ini.
 */
class CSettingsProtectionDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CSettingsProtectionDlg(QWidget* parent = nullptr);

  /** Shows the current warnings and masks. */
  void LoadSettings();
  /** Writes the three warnings, then the non-empty lines of the list as the mask list, then
   *  protect.ini. False when protect.ini could not be written (CProtectionSettings::LastError). */
  bool SaveSettings();

  /** Inserts the edit's trimmed text as the first line unless it is empty or already listed. */
  void OnAddMask();
  /** Replaces the selected line with the edit's trimmed text, after asking. */
  void OnReplaceMask();
  /** Deletes the selected line, after asking. */
  void OnDeleteMask();
  /** True when a line equals `mask`, letter case aside. */
  bool IsMaskListed(const QString& mask) const;

  QListWidget* MaskList() const { return m_list; }
  QLineEdit* MaskEdit() const { return m_edit; }

 private:
  /** Empties the list and appends every non-empty mask of the settings in order. */
  void FillMaskList();
  /** Shows an error and gives the edit the focus with its whole text selected. */
  void RefuseEdit(const QString& text);

  CCheckBindings m_checks;
  QListWidget* m_list;
  QLineEdit* m_edit;
};
