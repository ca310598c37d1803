// The editor of the file-type groups: add, replace and delete groups, then save them to the file.
#pragma once

#include <QDialog>
#include <functional>

#include "filetypes/FileTypeGroupStore.h"

class CFileTypeGroupList;
class QLineEdit;

/**
 * Edits the groups of one filetypes.ini. The list is the only store while the dialog is open;
 * "保存" writes it (the old file kept as filetypes.bak) and closes with Accepted, unless the
 * write fails, which is reported and keeps the dialog open.
 */
class CFileTypeGroupEditorDlg : public QDialog {
  Q_OBJECT

 public:
  /** The help context of the editor's help button. */
  static constexpr int kHelpContext = 1400;

  explicit CFileTypeGroupEditorDlg(QWidget* parent = nullptr, CDataFile file = CFileTypeGroupStore::DefaultFile());

  /** Sets who shows help for a context id (the application sets its help manager). */
  static void SetHelpHandler(std::function<void(int)> handler);

  /** Fills the list from the file; an unreadable file is reported and gives an empty list. */
  void LoadGroups();
  /** Writes the list to the file; false (reported) when the file could not be written. */
  bool SaveGroups();
  /** Appends the group of the two edits after checking name, masks and duplicates. */
  void OnAdd();
  /** Replaces the selected group with the two edits, after the checks of OnAdd and a question. */
  void OnReplace();
  /** Deletes the selected group after a question. */
  void OnDelete();
  /** Saves and closes; stays open when the save failed. */
  void OnSave();
  /** True, after telling the user, when a row other than `exceptRow` has the name (case ignored). */
  bool IsNameInList(const QString& name, int exceptRow = -1);
  /** Copies the selected row's name and masks into the two edits. */
  void ShowSelectedGroup();

  CFileTypeGroupList* List() const { return m_list; }
  QLineEdit* NameEdit() const { return m_nameEdit; }
  QLineEdit* MasksEdit() const { return m_masksEdit; }

 private:
  bool CheckEdits(const QString& name, const QString& masks, int exceptRow);
  void FocusWithSelection(QLineEdit* edit);

  CFileTypeGroupStore m_store;
  CFileTypeGroupList* m_list;
  QLineEdit* m_nameEdit;
  QLineEdit* m_masksEdit;
};
