// The two-column list of file-type groups shown by the picker and the editor.
#pragma once

#include <QTreeWidget>
#include <vector>

#include "filetypes/FileTypeGroupStore.h"

/** Sets up a list for groups: columns "Name" (90) and "File Extensions" (290), whole-row single
 *  selection, no sorting, tips showing a cut cell's whole text. */
void InitGroupListColumns(QTreeWidget* list);

/** A list of groups: one row per group, the list being the only store of the groups while its
 *  dialog is open. */
class CFileTypeGroupList : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CFileTypeGroupList(QWidget* parent = nullptr);

  /** Replaces the rows with the groups, in order. */
  void SetGroups(const std::vector<SFileTypeGroup>& groups);
  /** The rows in list order. */
  std::vector<SFileTypeGroup> Groups() const;
  /** The group of a row; an empty group for a row outside the list. */
  SFileTypeGroup GroupAt(int row) const;
  /** Inserts a row at `row` (appends when outside the list), selects, focuses and shows it. */
  void InsertGroup(int row, const SFileTypeGroup& group);
  /** Removes one row. */
  void RemoveGroup(int row);
  /** The selected row, or -1. */
  int SelectedRow() const;
  /** Selects a row (-1 clears the selection). */
  void SelectRow(int row);
  int RowCount() const { return topLevelItemCount(); }
};
