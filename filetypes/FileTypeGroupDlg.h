// The file-type group picker: choose one group and hand its masks to the caller.
#pragma once

#include <QDialog>
#include <QString>

#include "filetypes/FileTypeGroupStore.h"
#include "platform/Preference.h"

class CFileTypeGroupList;

/**
 * Shows the groups of filetypes.ini; OK or a double click ends with Accepted and GetMasks()
 * holding the chosen group's masks (empty when no row was selected). "管理(&M)..." opens the
 * editor and reloads the list when it saved.
 */
class CFileTypeGroupDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CFileTypeGroupDlg(QWidget* parent = nullptr, CDataFile file = CFileTypeGroupStore::DefaultFile());
  ~CFileTypeGroupDlg() override;

  /** Fills the list from the file (a missing or unreadable file gives an empty list). */
  void LoadGroups();
  /** The masks of the chosen group; empty until a group is chosen. */
  const QString& GetMasks() const { return m_masks; }
  /** Takes the selected row's masks as the result and closes with Accepted. */
  void OnOK();
  /** Runs the editor and reloads the list when it saved. */
  void OnManage();

  CFileTypeGroupList* List() const { return m_list; }

 protected:
  /** Runs the group editor modally; true when it saved. Tests override it. */
  virtual bool RunEditor();

 private:
  CDataFile m_file;
  CFileTypeGroupList* m_list;
  QString m_masks;
  CPreference<QByteArray> m_geometry{"FileTypePresetsDlg", "Geometry", QByteArray()};  ///< place and size
};
