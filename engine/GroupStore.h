// The storage of the duplicate list's groups: each group with its records in one piece of large chunks.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/DupGroup.h"

/**
 * Where the duplicate list keeps its groups: each group is made with its records right behind it, in one piece
 * cut from chunks of kChunkBytes (a group too large for that gets a piece of its own). A piece is never given back
 * on its own, only all together by Clear, so a million groups of two cost their records and sixteen bytes each,
 * without an allocation's overhead per group and per record list. The groups never move.
 */
class CGroupStore {
 public:
  /** Ends a group made by the store (the store keeps its memory until Clear). */
  struct Deleter {
    void operator()(CDupGroup* group) const { group->~CDupGroup(); }
  };
  using GroupPtr = std::unique_ptr<CDupGroup, Deleter>;

  /**
   * The size of the chunks small groups are cut from: below the size from which the C library maps each block on
   * its own, so that chunks follow one another in the heap as they are made, and groups sorted by their address
   * (as the last-copy check sorts the marked files) mostly come in list order, already sorted.
   */
  static constexpr size_t kChunkBytes = size_t{64} << 10;

  CGroupStore() = default;
  CGroupStore(const CGroupStore&) = delete;
  CGroupStore& operator=(const CGroupStore&) = delete;
  /** Takes over `other`'s memory (its groups stay where they are); `other` is left empty. */
  CGroupStore(CGroupStore&& other) noexcept;
  CGroupStore& operator=(CGroupStore&& other) noexcept;

  /** A new empty group with room for `files` records behind it. */
  GroupPtr NewGroup(size_t files);
  /** Frees all the store's memory; every group it made must have been ended. */
  void Clear();

 private:
  std::vector<std::unique_ptr<std::byte[]>> m_chunks;
  /** The free part of the last chunk small groups are cut from. */
  std::byte* m_next = nullptr;
  size_t m_left = 0;
};
