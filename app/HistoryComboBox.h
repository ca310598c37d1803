// An editable combo box that remembers the texts entered, most recent first, and completes typing.
#pragma once

#include <QComboBox>
#include <QString>
#include <string>

/**
 * Keeps at most `kMaxEntries` texts, most recent first, stored per history name under
 * the settings key "ComboHistory\<name>" as the values <name>0, <name>1, ... While the user types
 * at the end of the text, the first entry beginning with it (case ignored) completes the typed
 * characters, which keep the case the user typed; the completed part stays selected. Backspace or
 * Delete turns completion off for the edit they make.
 */
class CHistoryComboBox : public QComboBox {
  Q_OBJECT

 public:
  /** Entries a history holds. */
  static constexpr int kMaxEntries = 20;

  explicit CHistoryComboBox(QWidget* parent = nullptr);

  /** Puts `text` at the top: an entry equal to it moves there; the oldest entries beyond the maximum go. */
  void AddToHistory(const QString& text);
  /** Appends the stored entries of the history, in their numbered order, up to the maximum; selects the first. */
  void LoadHistory(const std::string& historyName);
  /** Replaces the stored entries of the history with the list; false when a value could not be written. */
  bool SaveHistory(const std::string& historyName) const;

  /** Deletes entries from the end until at most `count` remain. */
  void TrimTo(int count);

  /** The settings section of a history name: "ComboHistory\<name>". */
  static std::string HistorySection(const std::string& historyName);

 protected:
  /** Notes whether the key deletes (Backspace, Delete) before the edit field acts on it. */
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnEditUpdate(const QString& text);

  bool m_bSkipComplete = false;
};
