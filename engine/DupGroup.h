// One set of duplicate files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "engine/DupFileInfo.h"

/**
 * The records of one duplicate set, held by value, in order; each record points back at this group, so a group
 * never moves. A group made on its own keeps its records in storage of its own, which grows as files are added.
 * A group of the duplicate list is made with its records right behind it, in one piece of the list's store: a
 * million pairs then cost their records and sixteen bytes a group, with no allocation of their own.
 */
class CDupGroup {
 public:
  /** An empty group with storage of its own. */
  CDupGroup() = default;
  /**
   * An empty group whose first `capacity` records go into `storage`, which it does not own (the duplicate list's
   * store keeps it); a group that grows beyond it moves its records to storage of its own.
   */
  CDupGroup(CDupFileInfo* storage, size_t capacity);
  ~CDupGroup();
  CDupGroup(const CDupGroup&) = delete;
  CDupGroup& operator=(const CDupGroup&) = delete;

  std::span<const CDupFileInfo> GetFiles() const { return {m_files, m_size}; }
  std::span<CDupFileInfo> GetFiles() { return {m_files, m_size}; }
  size_t GetFileCount() const { return m_size; }
  /** The sum of the sizes. */
  int64_t GetTotalSize() const;
  /** The sum of each file's size on disk. */
  int64_t GetTotalSizeOnDisk() const;
  /** Removes, keeping order, every file whose path no longer exists; answers how many went. */
  size_t RemoveMissingFiles();
  /**
   * Removes, keeping order, every file for which `gone(file)` is true, asking once per file in order; answers how
   * many went.
   */
  template <class Gone>
  size_t RemoveFilesIf(Gone gone) {
    size_t write = 0;
    for (size_t read = 0; read < m_size; ++read) {
      if (gone(std::as_const(m_files[read]))) continue;
      if (write != read) m_files[write] = std::move(m_files[read]);
      ++write;
    }
    const size_t removed = m_size - write;
    std::destroy(m_files + write, m_files + m_size);
    m_size = static_cast<uint32_t>(write);
    return removed;
  }
  /** Removes every record and frees the storage the group owns. */
  void Clear();
  /** Takes the record over, points it at this group and appends it. */
  void AddFile(CDupFileInfo&& record);

 private:
  /** Moves the records to storage of its own for `capacity` records. */
  void Grow(size_t capacity);
  /** Frees the storage when the group owns it. */
  void FreeStorage();

  /** The most records a group holds (the list counts its files in 32 bits). */
  static constexpr size_t kMostFiles = (size_t{1} << 31) - 1;

  CDupFileInfo* m_files = nullptr;
  uint32_t m_size = 0;
  uint32_t m_capacity : 31 = 0;
  /** 0 while the records are in storage the group was given. */
  uint32_t m_ownsStorage : 1 = 1;
};
