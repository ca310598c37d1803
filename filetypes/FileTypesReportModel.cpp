// The file-type report's model.
#include "filetypes/FileTypesReportModel.h"

#include <algorithm>

#include "ui/SystemImageList.h"

namespace {

// Holds the caption and initial pixel width of one column, indexed by EColumn.
struct SColumn {
  const char* caption;
  int width;
};

// The entries follow EColumn order; the icon column has an empty caption and the narrowest width.
constexpr SColumn kColumns[CFileTypesReportModel::kColumnCount] = {
    {"", 18}, {"文件类型", 150}, {"扩展名", 75}, {"文件", 70},
    {"文件大小", 70}, {"重复", 70}, {"重复大小", 70}, {"% 重复", 70}};

// Three-way comparison of two records by one column's raw value.
int CompareBy(int column, const SFileTypeReportRow& a, const SFileTypeReportRow& b) {
  // Builds a three-way result from operator< alone. For example, 3 against 5 gives -1, 5 against 3
  // gives 1, and equal values give 0.
  auto three = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (column) {
    case CFileTypesReportModel::kTypeColumn:
      // Type names compare without regard to case, while extensions compare case-sensitively.
      return a.typeName.compare(b.typeName, Qt::CaseInsensitive);
    case CFileTypesReportModel::kExtensionColumn:
      return a.extension.compare(b.extension);
    case CFileTypesReportModel::kFilesColumn:
      return three(a.fileCount, b.fileCount);
    case CFileTypesReportModel::kSizeColumn:
      return three(a.totalSize, b.totalSize);
    case CFileTypesReportModel::kDupColumn:
      return three(a.dupCount, b.dupCount);
    case CFileTypesReportModel::kDupSizeColumn:
      return three(a.dupSize, b.dupSize);
    case CFileTypesReportModel::kShareColumn:
      return three(a.dupShare, b.dupShare);
    // The icon column and unknown columns treat every pair as equal, so a stable sort leaves the
    // order unchanged.
    default:
      return 0;
  }
}

}  // namespace

CFileTypesReportModel::CFileTypesReportModel(QObject* parent) : QAbstractItemModel(parent) {}

QString CFileTypesReportModel::ColumnCaption(int column) {
  // An out-of-range column gives an empty caption, which headerData passes on as is.
  if (column < 0 || column >= kColumnCount) return QString();
  return QString::fromUtf8(kColumns[column].caption);
}

int CFileTypesReportModel::ColumnWidth(int column) {
  if (column < 0 || column >= kColumnCount) return 0;
  return kColumns[column].width;
}

void CFileTypesReportModel::SetRecords(std::vector<SFileTypeReportRow> records) {
  beginResetModel();
  m_records = std::move(records);
  // Sorting must come before RebuildVisible, because m_visible stores indices into m_records;
  // reversing the order would make those indices point at the wrong records.
  SortRecords();
  RebuildVisible();
  endResetModel();
}

void CFileTypesReportModel::SetShowAll(bool showAll) {
  // An unchanged setting returns early, which avoids a model reset and the loss of the view's
  // selection that a reset brings.
  if (showAll == m_showAll) return;
  beginResetModel();
  m_showAll = showAll;
  RebuildVisible();
  endResetModel();
}

const SFileTypeReportRow* CFileTypesReportModel::RowAt(int row) const {
  if (row < 0 || row >= static_cast<int>(m_visible.size())) return nullptr;
  // m_visible maps a shown row to its record. For example, if only records 2 and 5 have
  // duplicates, row 1 is record 5.
  return &m_records[static_cast<size_t>(m_visible[static_cast<size_t>(row)])];
}

void CFileTypesReportModel::sort(int column, Qt::SortOrder order) {
  if (column == kIconColumn || column >= kColumnCount) return;
  beginResetModel();
  m_sortColumn = column;
  m_sortOrder = order;
  SortRecords();
  RebuildVisible();
  endResetModel();
}

void CFileTypesReportModel::SortRecords() {
  // A sort column of -1, meaning store order, leaves the records as they are.
  if (m_sortColumn <= kIconColumn || m_sortColumn >= kColumnCount) return;
  const int column = m_sortColumn;
  const bool descending = m_sortOrder == Qt::DescendingOrder;
  std::stable_sort(m_records.begin(), m_records.end(),
                   [column, descending](const SFileTypeReportRow& a, const SFileTypeReportRow& b) {
                     const int order = CompareBy(column, a, b);
                     // Descending tests order > 0 instead of swapping the arguments, so equal
                     // records give false both ways and the comparator stays a strict weak order
                     // for stable_sort.
                     return descending ? order > 0 : order < 0;
                   });
}

void CFileTypesReportModel::RebuildVisible() {
  m_visible.clear();
  for (size_t i = 0; i < m_records.size(); ++i) {
    // When show-all is off, only records with a nonzero duplicate count become rows.
    if (m_showAll || m_records[i].dupCount != 0) m_visible.push_back(static_cast<int>(i));
  }
}

QModelIndex CFileTypesReportModel::index(int row, int column, const QModelIndex& parent) const {
  // The table is flat: any valid parent has no children, and anything out of range gives an
  // invalid index.
  if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount) return QModelIndex();
  return createIndex(row, column);
}

QModelIndex CFileTypesReportModel::parent(const QModelIndex&) const { return QModelIndex(); }

int CFileTypesReportModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_visible.size());
}

int CFileTypesReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant CFileTypesReportModel::data(const QModelIndex& index, int role) const {
  const SFileTypeReportRow* row = index.isValid() ? RowAt(index.row()) : nullptr;
  if (!row) return QVariant();
  if (role == Qt::DecorationRole && index.column() == kIconColumn) {
    CSystemImageList& icons = CSystemImageList::GetInstance();
    return icons.GetIcon(icons.GetIconIndexByExt(row->extension.c_str()));
  }
  // Every column from kFilesColumn onward is numeric and right-aligned, so this depends on the
  // enum order.
  if (role == Qt::TextAlignmentRole && index.column() >= kFilesColumn) {
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  }
  if (role != Qt::DisplayRole) return QVariant();
  switch (index.column()) {
    case kTypeColumn:
      return row->typeName;
    case kExtensionColumn:
      return QString::fromStdString(row->extension);
    case kFilesColumn:
      // Counts are formatted from the raw numbers, while sizes and shares use the record's
      // prepared texts.
      return QString::number(row->fileCount);
    case kSizeColumn:
      return row->sizeText;
    case kDupColumn:
      return QString::number(row->dupCount);
    case kDupSizeColumn:
      return row->dupSizeText;
    case kShareColumn:
      return row->shareText;
    default:
      return QVariant();
  }
}

QVariant CFileTypesReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  return ColumnCaption(section);
}
