// The history of an editable combo box, as the find dialog uses it.
#pragma once

#include <QString>
#include <string>

class QComboBox;
class QWidget;

/**
 * Makes the combo box of a dialog and keeps its history by name. The main frame gives one that stores the
 * histories in the settings; `CSessionComboHistory` keeps them for the session only.
 */
class IComboHistory {
 public:
  virtual ~IComboHistory() = default;

  /** A new editable combo box owned by `parent`. */
  virtual QComboBox* CreateComboBox(QWidget* parent) = 0;
  /** Fills the combo box's list with the history `name`. */
  virtual void LoadHistory(QComboBox& combo, const std::string& name) = 0;
  /** Puts the text at the top of the combo box's list; an empty text is ignored. */
  virtual void AddToHistory(QComboBox& combo, const QString& text) = 0;
  /** Stores the combo box's list as the history `name`. */
  virtual void SaveHistory(const QComboBox& combo, const std::string& name) = 0;
};
