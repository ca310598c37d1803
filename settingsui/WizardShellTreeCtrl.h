// The folder tree of the new-project wizard: the file system's folders from the root down.
#pragma once

#include <QString>
#include <QTreeView>

class QFileSystemModel;

/** A tree of folders only (hidden ones included); the selection names at most one folder. */
class CWizardShellTreeCtrl : public QTreeView {
  Q_OBJECT

 public:
  explicit CWizardShellTreeCtrl(QWidget* parent = nullptr);

  /** The selected folder as a file-system path; empty when no folder is selected. */
  QString SelectedFolderPath() const;
  /** Selects `path` and scrolls to it; false when it is no folder of the tree. */
  bool SelectFolder(const QString& path);

 private:
  QFileSystemModel* m_model;
};
