// The dialog that asks for the text the results view shows only the files containing.
#pragma once

#include <QDialog>
#include <QString>

#include "results/IComboHistory.h"

class QComboBox;
class QPushButton;

/**
 * "过滤结果": a combo box with the history "FindInResultsCmbo", OK and Cancel. It opens with the current filter
 * selected; OK takes the combo box's text as the filter and puts it at the top of the stored history.
 */
class CFindInResultsDlg : public QDialog {
  Q_OBJECT

 public:
  /** The name of the dialog's history. */
  static constexpr const char* kHistoryName = "FindInResultsCmbo";

  /** The dialog for the current `filter`; `history` makes the combo box and keeps its entries. */
  CFindInResultsDlg(const QString& filter, IComboHistory& history, QWidget* parent = nullptr);

  /** The filter: the one given, or after OK the text entered. */
  const QString& Filter() const { return m_filter; }
  QComboBox* ComboBox() const { return m_combo; }

  void accept() override;

 private:
  QString m_filter;
  IComboHistory& m_history;
  QComboBox* m_combo;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};
