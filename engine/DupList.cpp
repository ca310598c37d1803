// The duplicate list: groups, counters, purge and take-over.
#include "engine/DupList.h"

#include <algorithm>
#include <span>
#include <utility>

#include "engine/WorkerPool.h"
#include "platform/FileUtil.h"

CDupList& CDupList::GetInstance() {
  static CDupList instance;
  return instance;
}

CDupList::CDupList() = default;

CDupList::~CDupList() = default;

// The groups are cleared before the store because they live in its memory; shrink_to_fit also
// gives back the vector's capacity.
void CDupList::Reset() {
  m_groups.clear();
  m_groups.shrink_to_fit();
  m_store.Clear();
  m_texts.Clear();
  m_duplicateCount.store(0);
  m_totalSize.store(0);
}

CDupGroup& CDupList::AppendGroup(std::unique_ptr<CDupGroup> group) {
  const std::span<CDupFileInfo> files = group->GetFiles();
  // Each record is moved out of `group`, whose moved-from records are destroyed with it when the
  // call returns.
  return AppendGroup(files.size(), [files](size_t i) { return std::move(files[i]); });
}

CDupGroup& CDupList::AppendGroup(size_t count, const std::function<CDupFileInfo(size_t)>& take) {
  // Records are added in index order, and each one's folder text is swapped for the list's
  // interned copy, so equal folders share one buffer.
  CGroupStore::GroupPtr group = m_store.NewGroup(count);
  for (size_t i = 0; i < count; ++i) {
    group->AddFile(take(i));
    CDupFileInfo& file = group->GetFiles().back();
    file.ShareFolder(m_texts.Intern(file.GetSharedFolder()));
  }
  // The counters change only after the whole group is built.
  m_duplicateCount.fetch_add(static_cast<int32_t>(group->GetFileCount()));
  m_totalSize.fetch_add(group->GetTotalSize());
  m_groups.push_back(std::move(group));
  return *m_groups.back();
}

size_t CDupList::PurgeMissingFiles() { return PurgeFiles(FindMissingFiles()); }

std::vector<uint8_t> CDupList::FindMissingFiles(unsigned threads, const CCancelToken* stop,
                                                std::atomic<size_t>* done) const {
  // These are prefix sums of the group sizes. For groups of 2 and 3 files this gives {0, 2, 5}:
  // group 1's flags are 2 to 4, out of 5.
  std::vector<size_t> firstFlag(m_groups.size() + 1, 0);
  for (size_t g = 0; g < m_groups.size(); ++g) firstFlag[g + 1] = firstFlag[g] + m_groups[g]->GetFileCount();
  std::vector<uint8_t> gone(firstFlag.back(), 0);
  // Blocks of groups are shared out as threads come free, so that slow and fast parts of the list are spread.
  constexpr size_t kBlock = 256;
  const auto look = [&](size_t begin, size_t end) {
    // Cancellation is checked once per block; the flags of skipped blocks stay 0, which reads as
    // present.
    if (stop != nullptr && stop->IsCancelled()) return;
    std::string path;
    for (size_t g = begin; g < end; ++g) {
      // Blocks cover disjoint groups, so no two threads write the same flag.
      size_t flag = firstFlag[g];
      for (const CDupFileInfo& file : m_groups[g]->GetFiles()) {
        path.assign(file.GetFolder());
        if (!path.empty() && path.back() != '/') path.push_back('/');
        path.append(file.GetName());
        gone[flag++] = CFileUtil::FileExists(path) ? 0 : 1;
      }
      if (done != nullptr) done->fetch_add(m_groups[g]->GetFileCount(), std::memory_order_relaxed);
    }
  };
  // A thread count of 0 is taken as 1.
  CWorkerPool::Shared().ParallelForBlocks(m_groups.size(), kBlock, look, std::max(threads, 1u));
  return gone;
}

size_t CDupList::PurgeFiles(const std::vector<uint8_t>& gone) {
  size_t removed = 0;
  size_t flag = 0;
  int32_t count = 0;
  int64_t total = 0;
  std::vector<CGroupStore::GroupPtr> kept;
  kept.reserve(m_groups.size());
  for (CGroupStore::GroupPtr& group : m_groups) {
    // One flag is taken for each file of each group, including groups then dropped, matching
    // FindMissingFiles' layout; files past the end of `gone` are kept.
    removed += group->RemoveFilesIf([&](const CDupFileInfo&) {
      const bool isGone = flag < gone.size() && gone[flag] != 0;
      ++flag;
      return isGone;
    });
    // A group left with fewer than two files is not kept and is destroyed when m_groups is
    // replaced. The counters are recomputed from the kept groups.
    if (group->GetFileCount() < 2) continue;
    count += static_cast<int32_t>(group->GetFileCount());
    total += group->GetTotalSize();
    kept.push_back(std::move(group));
  }
  m_groups = std::move(kept);
  m_duplicateCount.store(count);
  m_totalSize.store(total);
  return removed;
}

void CDupList::ReplaceWith(CDupList& other) {
  // Reset ends this list's groups before its store is replaced under them.
  Reset();
  m_store = std::move(other.m_store);
  m_groups = std::move(other.m_groups);
  other.m_groups.clear();
  m_texts = std::move(other.m_texts);
  other.m_texts.Clear();
  // exchange leaves `other`'s counters at zero, matching its emptied groups and texts.
  m_duplicateCount.store(other.m_duplicateCount.exchange(0));
  m_totalSize.store(other.m_totalSize.exchange(0));
}
