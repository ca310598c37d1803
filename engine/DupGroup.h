// One set of duplicate files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/DupFileInfo.h"

/** The records of one duplicate set, held by value; each record points back at this group. */
class CDupGroup {
 public:
  /** An empty group with room for two files. */
  CDupGroup();
  CDupGroup(const CDupGroup&) = delete;
  CDupGroup& operator=(const CDupGroup&) = delete;

  const std::vector<CDupFileInfo>& GetFiles() const { return m_files; }
  std::vector<CDupFileInfo>& GetFiles() { return m_files; }
  size_t GetFileCount() const { return m_files.size(); }
  /** The sum of the sizes. */
  int64_t GetTotalSize() const;
  /** The sum of each file's size on disk. */
  int64_t GetTotalSizeOnDisk() const;
  /** Sets every file's mark to 0. */
  void ClearMarks();
  /** Removes, keeping order, every file whose path no longer exists; answers how many went. */
  size_t RemoveMissingFiles();
  /** Removes every record and frees the storage. */
  void Clear();
  /** Points the record at this group and appends a copy of it. */
  void AddFile(const CDupFileInfo& record);
  /** The same, taking the record over. */
  void AddFile(CDupFileInfo&& record);

 private:
  std::vector<CDupFileInfo> m_files;
};
