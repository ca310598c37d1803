// The result manager's list of files.
#include "results/ResultFileListModel.h"


#include "fileops/ProtectionChecks.h"
#include "fileops/ScannedFileCheck.h"
#include "platform/PathText.h"
#include "ui/SystemImageList.h"

CResultFileListModel::CResultFileListModel(const std::vector<CMarkedFile>& files, QObject* parent)
    : QAbstractTableModel(parent), m_files(files) {
  Refresh();
}

void CResultFileListModel::Refresh() {
  beginResetModel();
  // Every flag starts at 0, meaning not yet examined, with one entry per file.
  m_flags.assign(m_files.size(), 0);
  endResetModel();
}

int CResultFileListModel::rowCount(const QModelIndex& parent) const {
  // The model is a flat table: any valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(m_files.size());
}

int CResultFileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant CResultFileListModel::data(const QModelIndex& index, int role) const {
  // A row beyond the list yields an empty value for every role.
  if (!index.isValid() || static_cast<size_t>(index.row()) >= m_files.size()) return {};
  const size_t row = static_cast<size_t>(index.row());
  const std::string& path = m_files[row].path;
  // The icon is shown only in the path column, and only for a non-empty path.
  if (role == Qt::DecorationRole && index.column() == 0 && !path.empty()) {
    CSystemImageList& icons = CSystemImageList::GetInstance();
    return icons.GetIcon(icons.GetIconIndex(path, true));
  }
  if (role == Qt::ToolTipRole && index.column() == 0) return PathToText(path);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0: return PathToText(path);
    case 1:
    case 2: {
      const uint8_t flags = Flags(row);
      // A gone file shows the missing-file text in both flag columns instead of Yes or No.
      if ((flags & kGone) != 0) return QString::fromStdString(ScannedFileStateText(EScannedFileState::Missing));
      // Column 1 tests kReadOnly and column 2 tests kProtected.
      return (flags & (index.column() == 1 ? kReadOnly : kProtected)) != 0 ? QStringLiteral("Yes")
                                                                           : QStringLiteral("No");
    }
    default: return {};
  }
}

uint8_t CResultFileListModel::Flags(size_t row) const {
  uint8_t& flags = m_flags[row];
  // kExamined keeps an examined row nonzero even when it is neither read-only nor protected. For
  // example, a writable, unprotected file caches 1 and is not examined again, so 0 always means
  // never examined.
  if (flags != 0) return flags;
  const CMarkedFile& file = m_files[row];
  // A file that is gone cannot be examined: the two tests would answer yes for it, as the warnings take it.
  if (CheckScannedFile(file) == EScannedFileState::Missing) {
    flags = kExamined | kGone;
  } else {
    flags = kExamined;
    if (IsReadOnlyFile(file.path)) flags |= kReadOnly;
    if (IsProtectedFile(file.path)) flags |= kProtected;
  }
  return flags;
}

QVariant CResultFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal display headers are given; the three columns are path, read-only and system
  // file.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case 0: return QStringLiteral("文件路径");
    case 1: return QStringLiteral("只读");
    case 2: return QStringLiteral("系统文件");
    default: return {};
  }
}
