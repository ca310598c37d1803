// The result manager's list of files: path, read-only and system-file columns over the dialog's own list.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "fileops/MarkedFile.h"

/**
 * Three columns over a list of marked files that the dialog owns: "文件路径", "只读" and "系统文件"
 * ("Yes"/"No"), the path with the file's icon from the shared icon list and, as its tool tip, the whole path. A
 * file that is no longer there has no flags to show: both columns say so, in the words the actions use for it.
 * What a row shows is found when it is first shown and kept until the list changes.
 */
class CResultFileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit CResultFileListModel(const std::vector<CMarkedFile>& files, QObject* parent = nullptr);

  /** Call after the list changed: drops what was found of the files and resets the view. */
  void Refresh();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  /** What a row's flag columns show, found once. */
  enum FlagBits : uint8_t { kExamined = 1, kReadOnly = 2, kProtected = 4, kGone = 8 };
  uint8_t Flags(size_t row) const;

  const std::vector<CMarkedFile>& m_files;
  mutable std::vector<uint8_t> m_flags;  // FlagBits; 0 until the row is first shown
};
