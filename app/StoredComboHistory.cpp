// Combo-box histories kept in the settings, as the file-mask history is.
#include "app/StoredComboHistory.h"

#include "app/HistoryComboBox.h"

// The other methods act only on combos made here. Any other QComboBox fails the qobject_cast, and
// the call then does nothing.
QComboBox* CStoredComboHistory::CreateComboBox(QWidget* parent) { return new CHistoryComboBox(parent); }

void CStoredComboHistory::LoadHistory(QComboBox& combo, const std::string& name) {
  if (auto* history = qobject_cast<CHistoryComboBox*>(&combo)) history->LoadHistory(name);
}

void CStoredComboHistory::AddToHistory(QComboBox& combo, const QString& text) {
  if (auto* history = qobject_cast<CHistoryComboBox*>(&combo)) history->AddToHistory(text);
}

// The const cast lets saving work on a combo the caller holds as const.
void CStoredComboHistory::SaveHistory(const QComboBox& combo, const std::string& name) {
  if (const auto* history = qobject_cast<const CHistoryComboBox*>(&combo)) history->SaveHistory(name);
}
