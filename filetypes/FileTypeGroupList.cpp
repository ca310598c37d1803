// The two-column list of file-type groups: rows as names and masks.
#include "filetypes/FileTypeGroupList.h"

#include <QHeaderView>

// Row order is the only order the groups have: sorting stays off and the header cannot be clicked,
// so row indexes from SelectedRow stay valid for GroupAt, RemoveGroup and InsertGroup, and Groups
// returns the file order.
void InitGroupListColumns(QTreeWidget* list) {
  list->setColumnCount(2);
  list->setHeaderLabels({"Name", "File Extensions"});
  list->setColumnWidth(0, 90);
  list->setColumnWidth(1, 290);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setSortingEnabled(false);
  list->header()->setSectionsClickable(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setAllColumnsShowFocus(true);
}

CFileTypeGroupList::CFileTypeGroupList(QWidget* parent) : QTreeWidget(parent) { InitGroupListColumns(this); }

void CFileTypeGroupList::SetGroups(const std::vector<SFileTypeGroup>& groups) {
  clear();
  for (const SFileTypeGroup& group : groups) {
    // Giving the tree as parent appends the item as the last top-level row, and the tree owns it;
    // the clear above deletes the previous rows.
    auto* item = new QTreeWidgetItem(this);
    const QString name = QString::fromStdString(group.name);
    const QString masks = QString::fromStdString(group.masks);
    item->setText(0, name);
    item->setText(1, masks);
    item->setToolTip(0, name);
    item->setToolTip(1, masks);
  }
}

std::vector<SFileTypeGroup> CFileTypeGroupList::Groups() const {
  std::vector<SFileTypeGroup> groups;
  for (int row = 0; row < RowCount(); ++row) groups.push_back(GroupAt(row));
  return groups;
}

SFileTypeGroup CFileTypeGroupList::GroupAt(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  // A missing row, including -1 from SelectedRow with nothing selected, gives a group with both
  // strings empty.
  if (!item) return {};
  return {item->text(0).toStdString(), item->text(1).toStdString()};
}

void CFileTypeGroupList::InsertGroup(int row, const SFileTypeGroup& group) {
  // Any row outside 0..RowCount becomes RowCount, so the row is appended: with 3 rows, row -1 or
  // row 7 both insert at index 3.
  if (row < 0 || row > RowCount()) row = RowCount();
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromStdString(group.name));
  item->setText(1, QString::fromStdString(group.masks));
  item->setToolTip(0, item->text(0));
  item->setToolTip(1, item->text(1));
  insertTopLevelItem(row, item);
  // The new row becomes the selection, so SelectedRow returns it and a following replace or delete
  // acts on it.
  SelectRow(row);
  scrollToItem(item);
  setFocus();
}

// An out-of-range row makes takeTopLevelItem return null, and deleting null does nothing.
void CFileTypeGroupList::RemoveGroup(int row) { delete takeTopLevelItem(row); }

int CFileTypeGroupList::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  // Selection is single and whole-row, so the first selected item is the selected row.
  return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

void CFileTypeGroupList::SelectRow(int row) {
  QTreeWidgetItem* item = topLevelItem(row);
  // An out-of-range row, including -1, has no item and only clears the selection.
  if (!item) {
    clearSelection();
    return;
  }
  // Making the item current moves the keyboard focus row to it, and selecting it makes it the row
  // SelectedRow reports.
  setCurrentItem(item);
  item->setSelected(true);
}
