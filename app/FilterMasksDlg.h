// Filter page of the file-name masks: a history combo and the file-type group presets.
#pragma once

#include <QString>

#include "app/ColorResizeDialog.h"

class CHistoryComboBox;
class QLabel;
class QPushButton;

/**
 * Edits `SearchMask` of the project's filter. The combo remembers the masks used (history
 * "FilterMasks", loaded when the page is built, saved when it goes); a text joins the history
 * when the combo loses the focus and when a preset is picked.
 */
class CFilterMasksDlg : public CColorResizeDialog {
  Q_OBJECT

 public:
  /** The history name of the mask combo. */
  static constexpr const char* kHistoryName = "FilterMasks";

  explicit CFilterMasksDlg(QWidget* parent = nullptr);
  ~CFilterMasksDlg() override;

  /** Shows the project's mask list in the combo; marks nothing. */
  void LoadFromSettings();
  /** Writes the combo's text, unchanged, as the project's mask list. */
  void SaveToSettings();
  /** Lets the user pick a file-type group; its masks replace the typed ones. */
  void OnPresets();

  CHistoryComboBox* MaskCombo() const { return m_masks; }
  QLabel* HintLabel() const { return m_hint; }
  QPushButton* PresetsButton() const { return m_presets; }

 protected:
  /** Runs the file-type group picker; true with the chosen masks when it ended with OK. */
  virtual bool PickFileTypeGroup(QString& masks);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnMasksChanged();
  void AddQuietly(const QString& text);

  CHistoryComboBox* m_masks;
  QLabel* m_hint;
  QPushButton* m_presets;
  bool m_quiet = false;
};
