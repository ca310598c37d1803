// The results view's three context menus: file row, group row and column header.
#include "results/ResultContextMenus.h"

#include <QMenu>

#include "results/ResultColumns.h"
#include "results/ResultCommandIds.h"

namespace {
// The command id is stored as the action's data, and CommandOf reads it back.
QAction* AddItem(QMenu* menu, int id, const QString& text) {
  QAction* action = menu->addAction(text);
  action->setData(id);
  return action;
}

// A check item is an ordinary item made checkable, with its starting state.
QAction* AddCheckItem(QMenu* menu, int id, const QString& text, bool checked) {
  QAction* action = AddItem(menu, id, text);
  action->setCheckable(true);
  action->setChecked(checked);
  return action;
}
}  // namespace

QMenu* CResultContextMenus::FileRowMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  // The open item is the menu's default action.
  menu->setDefaultAction(AddItem(menu, ID_RESULTS_OPEN_FILE, QStringLiteral("打开文件(&O)")));
  AddItem(menu, ID_RESULTS_RENAME_FILE, QStringLiteral("重命名文件(&R)..."));
  AddItem(menu, ID_RESULTS_EXPLORE_FOLDER, QStringLiteral("浏览文件夹(&E)"));
  menu->addSeparator();
  AddItem(menu, ID_RESULTS_MARK_FILE, QStringLiteral("标记这个文件(&T)"));
  // Marking a group uses the same id in both row menus. Unmarking uses ID_RESULTS_UNMARK_GROUP
  // here and ID_GROUP_UNMARK_FILES in the group menu.
  AddItem(menu, ID_RESULTS_MARK_GROUP, QStringLiteral("标记组中所有文件(&A)"));
  AddItem(menu, ID_RESULTS_UNMARK_GROUP, QStringLiteral("取消组中标记文件(&U)"));
  menu->addSeparator();
  AddItem(menu, ID_RESULTS_MOVE_MARKED, QStringLiteral("移动标记项目(&M)..."));
  AddItem(menu, ID_RESULTS_ZIP_MARKED, QStringLiteral("&Zip 标记项目..."));
  AddItem(menu, ID_RESULTS_DELETE_MARKED, QStringLiteral("删除标记项目(&D)..."));
  menu->addSeparator();
  AddItem(menu, ID_RESULTS_COMMAND_PROMPT, QStringLiteral("命令提示(&C)"));
  AddItem(menu, ID_RESULTS_COPY_PATH, QStringLiteral("复制路径到剪贴板(&B)"));
  AddItem(menu, ID_RESULTS_COPY_MARKED_PATHS, QStringLiteral("复制标记路径到剪贴板(&P)"));
  menu->addSeparator();
  AddItem(menu, ID_RESULTS_PROPERTIES, QStringLiteral("属性(&P)"));
  return menu;
}

QMenu* CResultContextMenus::GroupRowMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  AddItem(menu, ID_GROUP_COLLAPSE_ALL, QStringLiteral("折叠所有组(&A)"));
  AddItem(menu, ID_GROUP_EXPAND_ALL, QStringLiteral("展开所有组(&X)"));
  menu->addSeparator();
  AddItem(menu, ID_RESULTS_MARK_GROUP, QStringLiteral("标记组中所有文件(&A)"));
  AddItem(menu, ID_GROUP_UNMARK_FILES, QStringLiteral("取消组中标记文件(&U)"));
  return menu;
}

QMenu* CResultContextMenus::HeaderMenu(const HeaderMenuState& state, QWidget* parent) {
  auto* menu = new QMenu(parent);
  // hasColumn is false for -1 or any index outside the ten columns. Every item that acts on the
  // clicked column depends on it.
  const bool hasColumn = state.column >= 0 && state.column < kResultColumnCount;

  QMenu* columns = menu->addMenu(QStringLiteral("列"));
  // Each column gets the id ID_HEADER_COLUMN_FIRST plus its index. Columns with an empty caption
  // (icon and mark) get no item, so the name column's item is ID_HEADER_COLUMN_FIRST + 2.
  for (int c = 0; c < kResultColumnCount; ++c) {
    const char* caption = GetResultColumnInfo(c).caption;
    if (caption[0] != '\0') AddCheckItem(columns, ID_HEADER_COLUMN_FIRST + c, QString::fromUtf8(caption), state.columnVisible[c]);
  }
  // Sorting is enabled only for an existing, sortable column.
  AddItem(menu, ID_HEADER_SORT_ASCENDING, QStringLiteral("升序(&A)"))->setEnabled(hasColumn && state.sortable);
  AddItem(menu, ID_HEADER_SORT_DESCENDING, QStringLiteral("子程序(&C)"))->setEnabled(hasColumn && state.sortable);
  menu->addSeparator();
  AddCheckItem(menu, ID_HEADER_GROUP_BOX, QStringLiteral("按框分组(&B)"), state.groupBoxVisible);
  menu->addSeparator();
  // Removing a column and best fit both need a clicked column.
  AddItem(menu, ID_HEADER_REMOVE_COLUMN, QStringLiteral("移除列(&R)"))->setEnabled(hasColumn);
  AddItem(menu, ID_HEADER_FIELD_CHOOSER, QStringLiteral("字段选择(&C)"));
  menu->addSeparator();
  AddItem(menu, ID_HEADER_BEST_FIT, QStringLiteral("适合窗口(&F)"))->setEnabled(hasColumn);

  QMenu* alignment = menu->addMenu(QStringLiteral("对齐(&L)"));
  // The whole alignment submenu is disabled when no column was clicked.
  alignment->setEnabled(hasColumn);
  // Only the horizontal bits are compared. For example, AlignLeft|AlignVCenter still checks "左对齐",
  // and a justified column checks none of the three items.
  const Qt::Alignment horizontal = state.alignment & Qt::AlignHorizontal_Mask;
  AddCheckItem(alignment, ID_HEADER_ALIGN_LEFT, QStringLiteral("左对齐"), horizontal == Qt::AlignLeft);
  AddCheckItem(alignment, ID_HEADER_ALIGN_RIGHT, QStringLiteral("右对齐"), horizontal == Qt::AlignRight);
  AddCheckItem(alignment, ID_HEADER_ALIGN_CENTER, QStringLiteral("居中"), horizontal == Qt::AlignHCenter);
  return menu;
}

// A null action gives 0, and so does data that does not convert to an int.
int CResultContextMenus::CommandOf(const QAction* chosen) { return chosen != nullptr ? chosen->data().toInt() : 0; }
