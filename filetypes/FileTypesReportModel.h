// The flat table model of the file-type report: one row per extension, filtered and sorted on raw values.
#pragma once

#include <QAbstractItemModel>
#include <vector>

#include "filetypes/FileTypeReportRow.h"

/**
 * Holds every record of the last population; the rows shown are those with duplicates, or all of
 * them while show-all is on. Sorting compares the raw numbers (64-bit sizes, counts, shares), never
 * the texts, and is stable, so equal values keep their order.
 */
class CFileTypesReportModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum EColumn {
    kIconColumn,
    kTypeColumn,
    kExtensionColumn,
    kFilesColumn,
    kSizeColumn,
    kDupColumn,
    kDupSizeColumn,
    kShareColumn,
    kColumnCount
  };

  explicit CFileTypesReportModel(QObject* parent = nullptr);

  /** Replaces every record, keeping the current sort. */
  void SetRecords(std::vector<SFileTypeReportRow> records);
  /** Removes every record. */
  void Clear() { SetRecords({}); }
  /** Shows all records (true) or only those with duplicates. */
  void SetShowAll(bool showAll);
  bool ShowAll() const { return m_showAll; }

  /** The number of records, shown or not. */
  int RecordCount() const { return static_cast<int>(m_records.size()); }
  /** The record of a shown row; null outside. */
  const SFileTypeReportRow* RowAt(int row) const;
  /** The current sort column (-1: store order) and order. */
  int SortColumn() const { return m_sortColumn; }
  Qt::SortOrder SortOrder() const { return m_sortOrder; }

  /** Column captions and widths as the report creates them. */
  static QString ColumnCaption(int column);
  static int ColumnWidth(int column);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  /** Sorts by a column's raw values; the icon column does not sort. */
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  void SortRecords();
  void RebuildVisible();

  std::vector<SFileTypeReportRow> m_records;
  std::vector<int> m_visible;
  bool m_showAll = false;
  int m_sortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
