// The list of hidden report columns, docked by the main frame; a double-click shows a column again.
#pragma once

#include <QListWidget>
#include <QPointer>

class CPairhoundView;

/** Lists the hidden columns of the results view by caption and shows one again on double-click. */
class CFieldChooser : public QListWidget {
  Q_OBJECT

 public:
  /** Follows `view` for as long as both live. */
  CFieldChooser(CPairhoundView* view, QWidget* parent = nullptr);

  /** Lists the hidden columns again. */
  void Refresh();

 private:
  void OnItemActivated(QListWidgetItem* item);

  QPointer<CPairhoundView> m_view;
};
