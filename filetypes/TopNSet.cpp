// The bounded set of the largest keys behind the file-type charts.
#include "filetypes/TopNSet.h"

#include <algorithm>

namespace {

// Orders the heap so that its top is the pair with the smallest key, the earliest of equal keys.
bool LargerKey(const TopNSet::Entry& a, const TopNSet::Entry& b) {
  return a.key != b.key ? a.key > b.key : a.sequence > b.sequence;
}

}  // namespace

void TopNSet::Reset(int64_t capacity) {
  m_heap.clear();
  m_arrivals = 0;
  m_capacity = static_cast<size_t>(std::clamp<int64_t>(capacity, 0, kMaxCapacity));
  m_heap.reserve(m_capacity);
}

void TopNSet::Put(uint32_t key, size_t id) {
  const Entry entry{key, id, m_arrivals++};
  if (m_heap.size() < m_capacity) {
    m_heap.push_back(entry);
    std::push_heap(m_heap.begin(), m_heap.end(), LargerKey);
    return;
  }
  if (m_heap.empty() || key < m_heap.front().key) return;
  std::pop_heap(m_heap.begin(), m_heap.end(), LargerKey);
  m_heap.back() = entry;
  std::push_heap(m_heap.begin(), m_heap.end(), LargerKey);
}

std::vector<TopNSet::Entry> TopNSet::SortedDescending() const {
  std::vector<Entry> sorted = m_heap;
  std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key > b.key : a.sequence < b.sequence;
  });
  return sorted;
}
