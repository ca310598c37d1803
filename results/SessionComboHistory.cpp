// Combo-box histories kept in memory for the life of the program.
#include "results/SessionComboHistory.h"

#include <QComboBox>

// Editable so the user can type new text; NoInsert stops Return from adding it, so entries are
// added only through AddToHistory.
QComboBox* CSessionComboHistory::CreateComboBox(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

// A name never saved leaves the box unchanged; a saved one appends its entries after any items
// already there.
void CSessionComboHistory::LoadHistory(QComboBox& combo, const std::string& name) {
  const auto found = m_histories.find(name);
  if (found != m_histories.end()) combo.addItems(found->second);
}

void CSessionComboHistory::AddToHistory(QComboBox& combo, const QString& text) {
  if (text.isEmpty()) return;
  const QString entry = text;
  // An exact match is removed first, so the text moves to the top instead of appearing twice;
  // entries past kMaxEntries are then dropped from the end, oldest first.
  const int existing = combo.findText(entry, Qt::MatchExactly);
  if (existing >= 0) combo.removeItem(existing);
  combo.insertItem(0, entry);
  while (combo.count() > kMaxEntries) combo.removeItem(combo.count() - 1);
  combo.setEditText(entry);
}

// Replaces whatever was stored under the name with the box's items in their current order.
void CSessionComboHistory::SaveHistory(const QComboBox& combo, const std::string& name) {
  QStringList entries;
  for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
  m_histories[name] = entries;
}
