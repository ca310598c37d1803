// Qt's own file dialog as the program opens it: the details of a folder's entries show whole.
#include "ui/FileDialog.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

CFileDialog::CFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
    : QFileDialog(parent, caption, directory, filter) {}

void CFileDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  // Qt makes its dialog's widgets and model when it is first shown.
  if (!m_watchingFolders) {
    if (auto* model = findChild<QFileSystemModel*>()) {
      connect(model, &QFileSystemModel::directoryLoaded, this, &CFileDialog::FitColumns, Qt::QueuedConnection);
      m_watchingFolders = true;
    }
  }
  QTimer::singleShot(0, this, &CFileDialog::FitColumns);
}

void CFileDialog::FitColumns() {
  auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
  if (tree == nullptr) return;
  QHeaderView* header = tree->header();
  const QAbstractItemView* view = tree;  // where the contents' widths are answered in public
  // The name column keeps the width Qt gives it: a long name may be shortened there, as in any file manager.
  for (int column = 1; column < header->count(); ++column) {
    if (header->isSectionHidden(column)) continue;
    const int needed = std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
    if (header->sectionSize(column) < needed) header->resizeSection(column, needed);
  }
  const int shortfall = header->length() - tree->viewport()->width();
  if (shortfall <= 0 || screen() == nullptr) return;
  const QRect available = screen()->availableGeometry();
  const int frame = frameGeometry().width() - width();
  resize(std::min(width() + shortfall, available.width() - frame), height());
  QRect placed = frameGeometry();
  if (placed.right() > available.right()) placed.moveRight(available.right());
  if (placed.left() < available.left()) placed.moveLeft(available.left());
  move(placed.topLeft());
}
