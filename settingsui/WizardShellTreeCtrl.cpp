// The folder tree of the new-project wizard: the file system's folders from the root down.
#include "settingsui/WizardShellTreeCtrl.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>

CWizardShellTreeCtrl::CWizardShellTreeCtrl(QWidget* parent) : QTreeView(parent), m_model(new QFileSystemModel(this)) {
  // Only folders are listed, hidden ones included, without the "." and ".." entries.
  m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  m_model->setReadOnly(true);
  // Setting the root path makes the model load and watch the file system from the root down.
  m_model->setRootPath(QDir::rootPath());
  setModel(m_model);
  // Only the name column stays visible; the size, type and date columns are hidden.
  for (int column = 1; column < m_model->columnCount(); ++column) hideColumn(column);
  header()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
}

QString CWizardShellTreeCtrl::SelectedFolderPath() const {
  const QModelIndex index = currentIndex();
  // An empty text means no usable choice: no current index, a current index that is not selected,
  // or an entry that is not a folder.
  if (!index.isValid() || !selectionModel()->isSelected(index) || !m_model->isDir(index)) return QString();
  return m_model->filePath(index);
}

bool CWizardShellTreeCtrl::SelectFolder(const QString& path) {
  // The answer is false when `path` is not an existing folder or the model gives no index for it;
  // the current item is then left unchanged.
  if (!QFileInfo(path).isDir()) return false;
  const QModelIndex index = m_model->index(path);
  if (!index.isValid()) return false;
  setCurrentIndex(index);
  scrollTo(index);
  return true;
}
