// The result manager's list of files.
#include "results/ResultFileListModel.h"

#include <QFile>

#include "fileops/ProtectionChecks.h"
#include "ui/SystemImageList.h"

CResultFileListModel::CResultFileListModel(const std::vector<CMarkedFile>& files, QObject* parent)
    : QAbstractTableModel(parent), m_files(files) {
  Refresh();
}

void CResultFileListModel::Refresh() {
  beginResetModel();
  m_readOnly.assign(m_files.size(), -1);
  m_protected.assign(m_files.size(), -1);
  endResetModel();
}

int CResultFileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_files.size());
}

int CResultFileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant CResultFileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<size_t>(index.row()) >= m_files.size()) return {};
  const size_t row = static_cast<size_t>(index.row());
  const std::string& path = m_files[row].path;
  if (role == Qt::DecorationRole && index.column() == 0 && !path.empty()) {
    CSystemImageList& icons = CSystemImageList::GetInstance();
    return icons.GetIcon(icons.GetIconIndex(path, true));
  }
  if (role == Qt::ToolTipRole && index.column() == 0) return QFile::decodeName(QByteArray::fromStdString(path));
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0: return QFile::decodeName(QByteArray::fromStdString(path));
    case 1:
      if (m_readOnly[row] < 0) m_readOnly[row] = IsReadOnlyFile(path) ? 1 : 0;
      return m_readOnly[row] != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    case 2:
      if (m_protected[row] < 0) m_protected[row] = IsProtectedFile(path) ? 1 : 0;
      return m_protected[row] != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    default: return {};
  }
}

QVariant CResultFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case 0: return QStringLiteral("文件路径");
    case 1: return QStringLiteral("只读");
    case 2: return QStringLiteral("系统文件");
    default: return {};
  }
}
