// History combo box: a most-recent-first list kept in the settings, with completion while typing.
#include "app/HistoryComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

CHistoryComboBox::CHistoryComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  lineEdit()->installEventFilter(this);
  connect(lineEdit(), &QLineEdit::textEdited, this, &CHistoryComboBox::OnEditUpdate);
}

std::string CHistoryComboBox::HistoryKey(const std::string& historyName) {
  return std::string(kAppRegKey) + "\\ComboHistory\\" + historyName;
}

std::string CHistoryComboBox::EntryValueName(const std::string& historyName, int index) {
  return historyName + std::to_string(index);
}

void CHistoryComboBox::AddToHistory(const QString& text) {
  if (text.isEmpty()) return;
  for (int i = count() - 1; i >= 0; --i)
    if (itemText(i) == text) removeItem(i);
  insertItem(0, text);
  setCurrentIndex(0);
  TrimTo(m_nMaxEntries);
}

void CHistoryComboBox::LoadHistory(const std::string& historyName) {
  if (historyName.empty()) return;
  const std::string key = HistoryKey(historyName);
  for (int index = 0; count() < m_nMaxEntries; ++index) {
    const std::string entry = m_registry.GetRegString(HKEY_CURRENT_USER, key, EntryValueName(historyName, index), "");
    if (entry.empty()) break;
    addItem(QString::fromStdString(entry));
  }
  if (count() > 0) setCurrentIndex(0);
}

bool CHistoryComboBox::SaveHistory(const std::string& historyName) const {
  if (historyName.empty()) return false;
  const std::string key = HistoryKey(historyName);
  bool saved = m_registry.DeleteRegKey(HKEY_CURRENT_USER, key);
  for (int i = 0; i < count(); ++i)
    saved = m_registry.SetRegString(HKEY_CURRENT_USER, key, EntryValueName(historyName, i), itemText(i).toStdString()) && saved;
  return saved;
}

void CHistoryComboBox::ClearHistory(const std::string& historyName) {
  if (historyName.empty()) return;
  m_registry.DeleteRegKey(HKEY_CURRENT_USER, HistoryKey(historyName));
  TrimTo(0);
}

void CHistoryComboBox::SetMaxEntries(int maxEntries) { m_nMaxEntries = std::max(1, maxEntries); }

void CHistoryComboBox::TrimTo(int count) {
  while (this->count() > std::max(0, count)) removeItem(this->count() - 1);
}

QStringList CHistoryComboBox::Entries() const {
  QStringList entries;
  for (int i = 0; i < count(); ++i) entries << itemText(i);
  return entries;
}

bool CHistoryComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    m_bSkipComplete = key == Qt::Key_Backspace || key == Qt::Key_Delete;
  }
  return QComboBox::eventFilter(watched, event);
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
