// Splits files of one size into classes of proven equal content.
#include "engine/ContentMatcher.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/ContentDigest.h"

CContentMatcher::CContentMatcher(ContentHashFn hasher, int hashType, const std::atomic<bool>* cancel,
                                 std::function<void()> pauseGate)
    : m_hasher(std::move(hasher)), m_hashType(hashType), m_cancel(cancel), m_pauseGate(std::move(pauseGate)) {}

template <typename KeyOf>
CContentMatcher::Classes CContentMatcher::Split(const Classes& classes, KeyOf keyOf) {
  Classes result;
  for (const std::vector<size_t>& members : classes) {
    using Key = typename decltype(keyOf(size_t{}))::value_type;
    std::vector<std::pair<Key, size_t>> keyed;
    keyed.reserve(members.size());
    for (size_t index : members) {
      std::optional<Key> key = keyOf(index);
      if (key) keyed.emplace_back(std::move(*key), index);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t begin = 0; begin < keyed.size();) {
      size_t end = begin + 1;
      while (end < keyed.size() && keyed[end].first == keyed[begin].first) ++end;
      if (end - begin >= 2) {
        std::vector<size_t> split;
        for (size_t i = begin; i < end; ++i) split.push_back(keyed[i].second);
        result.push_back(std::move(split));
      }
      begin = end;
    }
  }
  return result;
}

std::vector<std::vector<size_t>> CContentMatcher::Classify(std::vector<CDupFileInfo>& records) {
  if (records.size() < 2) return {};
  std::vector<size_t> all(records.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  Classes classes{all};

  const int64_t size = records.front().GetSize();
  if (size == 0) {
    for (CDupFileInfo& record : records) record.SetContentHash("00000000");
    return classes;
  }

  // Files that differ in their first block are told apart without reading the rest. When the whole file fits
  // in the first block, this digest already proves equal content.
  classes = Split(classes, [&](size_t i) {
    return IsCancelled() ? std::nullopt : CContentDigest::Compute(records[i], kFirstBlockSize, m_cancel, m_pauseGate);
  });
  classes = Split(classes, [&](size_t i) {
    return IsCancelled() ? std::nullopt : records[i].ComputeContentHash(m_hasher, m_hashType);
  });
  if (NeedsConfirmation(m_hashType) && size > kFirstBlockSize) {
    classes = Split(classes, [&](size_t i) {
      return IsCancelled() ? std::nullopt : CContentDigest::Compute(records[i], size, m_cancel, m_pauseGate);
    });
  }

  for (std::vector<size_t>& members : classes) std::sort(members.begin(), members.end());
  std::sort(classes.begin(), classes.end(),
            [](const std::vector<size_t>& a, const std::vector<size_t>& b) { return a.front() < b.front(); });
  return classes;
}
