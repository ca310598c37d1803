// Combo-box histories kept in the settings, as the file-mask history is.
#pragma once

#include "results/IComboHistory.h"

/**
 * Makes history combo boxes (CHistoryComboBox) and keeps their histories in the settings under
 * "ComboHistory\<name>": most recent first, at most 20 entries, completed while the user types. The main frame
 * gives one to the results view for its find dialog, so that its history lasts from one session to the next.
 */
class CStoredComboHistory : public IComboHistory {
 public:
  /** A new CHistoryComboBox owned by `parent`. */
  QComboBox* CreateComboBox(QWidget* parent) override;
  /** Appends the stored entries of the history `name` to a combo box made by CreateComboBox. */
  void LoadHistory(QComboBox& combo, const std::string& name) override;
  /** Puts the text at the top of a combo box made by CreateComboBox; an empty text is ignored. */
  void AddToHistory(QComboBox& combo, const QString& text) override;
  /** Replaces the stored entries of the history `name` with the list of a combo box made by CreateComboBox. */
  void SaveHistory(const QComboBox& combo, const std::string& name) override;
};
