// The results view's three context menus: file row, group row and column header.
#pragma once

#include <Qt>

#include "results/ResultColumns.h"

class QAction;
class QMenu;
class QWidget;

/** What the header menu shows for the clicked column. */
struct HeaderMenuState {
  int column = -1;                   ///< the clicked column; -1 beyond the last one
  bool sortable = false;             ///< the clicked column can be sorted
  bool columnVisible[kResultColumnCount] = {};  ///< visibility of every column, by index
  bool groupBoxVisible = false;
  Qt::Alignment alignment = Qt::AlignLeft;  ///< the clicked column's alignment
};

/** Builds the context menus; every item carries its command id as data. */
class CResultContextMenus {
 public:
  /** The file-row menu, its default item "打开文件(&O)". */
  static QMenu* FileRowMenu(QWidget* parent);
  /** The group-row menu. */
  static QMenu* GroupRowMenu(QWidget* parent);
  /** The header menu for a clicked column. */
  static QMenu* HeaderMenu(const HeaderMenuState& state, QWidget* parent);
  /** The command id of a chosen item; 0 for none. */
  static int CommandOf(const QAction* chosen);
};
