// The duplicate list: the groups of the last scan or import, shared by the views, the reports and the purge.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CancelToken.h"
#include "engine/DupGroup.h"
#include "engine/GroupStore.h"
#include "engine/SharedText.h"

/**
 * The duplicate groups of the last scan or import, in the order they were found, with the count and total size
 * of their files: what the views, the reports, the import and the purge after file actions share. The scan's
 * comparison (CDupComparer) and the import append groups; the purge drops files that are gone. Equal folder
 * texts of the list's files share one buffer. Each group is kept with its records in one piece of the list's
 * own store (CGroupStore).
 */
class CDupList {
 public:
  /** The process-wide list. */
  static CDupList& GetInstance();
  CDupList();
  ~CDupList();
  CDupList(const CDupList&) = delete;
  CDupList& operator=(const CDupList&) = delete;

  /** Deletes every group and zeroes the counters. */
  void Reset();
  /** Removes the files that no longer exist, drops groups left with fewer than two, recounts; answers the files removed. */
  size_t PurgeMissingFiles();
  /**
   * Marks, for every file of every group in list order, whether it no longer exists (1) or does (0); the
   * work is shared among at most `threads` threads of the shared pool. `stop`, when given, ends it early (the flags are
   * then incomplete); `done`, when given, counts the files looked at.
   */
  std::vector<uint8_t> FindMissingFiles(unsigned threads = 1, const CCancelToken* stop = nullptr,
                                        std::atomic<size_t>* done = nullptr) const;
  /**
   * Removes the files flagged 1 (one flag per file of every group, in list order, as FindMissingFiles
   * gives them), drops groups left with fewer than two, recounts; answers the files removed.
   */
  size_t PurgeFiles(const std::vector<uint8_t>& gone);
  /**
   * Appends a complete group (from the report import or made on its own): its records move into a group of the
   * list's store, which points them at it and counts them. Equal folder texts of the list's files share one buffer.
   */
  CDupGroup& AppendGroup(std::unique_ptr<CDupGroup> group);
  /**
   * The same for a group of `count` files made in place: file `i` is taken from `take(i)`, for i from 0 up
   * (the scan's comparison moves each record straight from its block into the list).
   */
  CDupGroup& AppendGroup(size_t count, const std::function<CDupFileInfo(size_t)>& take);
  /** The list's shared copy of a text (folders and owners of the files it holds). */
  CSharedText InternText(std::string_view text) { return m_texts.Intern(text); }
  /** Resets, then takes over every group and counter of `other`, which is left empty. */
  void ReplaceWith(CDupList& other);

  const std::vector<CGroupStore::GroupPtr>& GetGroups() const { return m_groups; }
  size_t GetGroupCount() const { return m_groups.size(); }
  /** Files in all groups (every member counts). */
  int32_t GetDuplicateCount() const { return m_duplicateCount.load(); }
  /** Sum of the sizes of all files in all groups. */
  int64_t GetTotalSize() const { return m_totalSize.load(); }

 private:
  // The groups are ended before the store that holds them.
  CGroupStore m_store;
  std::vector<CGroupStore::GroupPtr> m_groups;
  CTextPool m_texts;
  std::atomic<int32_t> m_duplicateCount{0};
  std::atomic<int64_t> m_totalSize{0};
};
