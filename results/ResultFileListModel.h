// The result manager's list of files: path, read-only and system-file columns over the dialog's own list.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "fileops/MarkedFile.h"

/**
 * Three columns over a list of marked files that the dialog owns: "文件路径", "只读" and "系统文件"
 * ("Yes"/"No"), the path with the file's icon from the shared icon list and, as its tool tip, the whole path.
 * The two flags are tested when a row is first shown and kept until the list changes.
 */
class CResultFileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit CResultFileListModel(const std::vector<CMarkedFile>& files, QObject* parent = nullptr);

  /** Call after the list changed: drops the cached flags and resets the view. */
  void Refresh();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const std::vector<CMarkedFile>& m_files;
  mutable std::vector<int8_t> m_readOnly;   // -1 unknown, else 0 or 1
  mutable std::vector<int8_t> m_protected;  // -1 unknown, else 0 or 1
};
