// History combo box: a most-recent-first list kept in the settings, with completion while typing.
#include "app/HistoryComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "platform/PreferenceList.h"

namespace {

// The stored entries of a history: the values <name>0, <name>1, ... of its section.
CPreferenceList StoredHistory(const std::string& historyName) {
  return CPreferenceList(CHistoryComboBox::HistorySection(historyName), historyName, 0,
                         static_cast<size_t>(CHistoryComboBox::kMaxEntries));
}

}  // namespace

CHistoryComboBox::CHistoryComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  connect(lineEdit(), &QLineEdit::textEdited, this, &CHistoryComboBox::OnEditUpdate);
}

std::string CHistoryComboBox::HistorySection(const std::string& historyName) { return "ComboHistory\\" + historyName; }

void CHistoryComboBox::AddToHistory(const QString& text) {
  if (text.isEmpty()) return;
  for (int i = count() - 1; i >= 0; --i)
    if (itemText(i) == text) removeItem(i);
  insertItem(0, text);
  setCurrentIndex(0);
  TrimTo(kMaxEntries);
}

void CHistoryComboBox::LoadHistory(const std::string& historyName) {
  if (historyName.empty()) return;
  const CPreferenceList stored = StoredHistory(historyName);
  for (const std::string& entry : stored.Get()) {
    if (count() >= kMaxEntries) break;
    addItem(QString::fromStdString(entry));
  }
  if (count() > 0) setCurrentIndex(0);
}

bool CHistoryComboBox::SaveHistory(const std::string& historyName) const {
  if (historyName.empty()) return false;
  std::vector<std::string> entries;
  for (int i = 0; i < count(); ++i) entries.push_back(itemText(i).toStdString());
  return StoredHistory(historyName).Set(std::move(entries));
}

void CHistoryComboBox::TrimTo(int count) {
  while (this->count() > std::max(0, count)) removeItem(this->count() - 1);
}

// The edit field's focus proxy is the combo box, so a typed key arrives here first; the combo box then hands
// it to the edit field directly, past any event filter on the field.
void CHistoryComboBox::keyPressEvent(QKeyEvent* event) {
  m_bSkipComplete = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
  QComboBox::keyPressEvent(event);
}

void CHistoryComboBox::OnEditUpdate(const QString& text) {
  if (m_bSkipComplete) {
    m_bSkipComplete = false;
    return;
  }
  QLineEdit* edit = lineEdit();
  const int typed = static_cast<int>(text.size());
  if (typed == 0 || edit->cursorPosition() < typed) return;
  const int match = findText(text, Qt::MatchStartsWith);
  if (match < 0) return;
  const QString rest = itemText(match).mid(typed);
  if (rest.isEmpty()) return;
  edit->setText(text + rest);
  edit->setSelection(typed, static_cast<int>(rest.size()));
}
