// Keeps the N entries with the largest keys out of a stream of (key, id) pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/**
 * A bounded min-heap: while it holds fewer than N pairs every pair goes in; when full, a pair whose
 * key is smaller than the smallest held is dropped, otherwise it replaces the earliest pair with the
 * smallest key (so on equal keys the later pair wins). The capacity is clamped to kMaxCapacity.
 */
class TopNSet {
 public:
  /** The largest capacity; a stored setting beyond it (corrupt or absurd) is taken as this. */
  static constexpr int64_t kMaxCapacity = 999;

  struct Entry {
    uint32_t key = 0;
    size_t id = 0;
    uint64_t sequence = 0;  ///< order of arrival, for a stable order among equal keys
  };

  /** Empties the set and sets its capacity (below 0 counts as 0, above kMaxCapacity as kMaxCapacity). */
  void Reset(int64_t capacity);
  /** Offers one pair. */
  void Put(uint32_t key, size_t id);
  /** The pairs held, largest key first; equal keys in order of arrival. */
  std::vector<Entry> SortedDescending() const;

  size_t Size() const { return m_heap.size(); }
  size_t Capacity() const { return m_capacity; }

 private:
  std::vector<Entry> m_heap;
  size_t m_capacity = 0;
  uint64_t m_arrivals = 0;
};
