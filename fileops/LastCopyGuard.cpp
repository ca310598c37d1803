// The guard that keeps an action from removing every copy of a duplicate group.
#include "fileops/LastCopyGuard.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/DupGroup.h"
#include "engine/WorkerPool.h"
#include "fileops/ScannedFileCheck.h"
#include "platform/RegularFile.h"

namespace {

constexpr size_t kGroupsShown = 10;
constexpr size_t kPathsShownPerGroup = 5;
constexpr size_t kBlock = 512;

using FileId = std::pair<uint64_t, uint64_t>;

/** A listed file, by group: the runs of one group lie next to each other once these are sorted. */
struct ListedEntry {
  const CDupGroup* group;
  uint32_t file;
};

/** The reusable scratch space of one thread. */
struct Scratch {
  std::vector<std::string_view> listedPaths;
  CMarkedFile member;
};

/** What is at a path now, as an identity; false when nothing is. */
bool CurrentIdentity(const std::string& path, FileId& id) {
  struct stat st {};
  if (StatPath(path, st, false) != 0) return false;
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

/**
 * The members of the group that are copies that stay, as far as the listed identities the scan recorded
 * tell (`recordedIds`, sorted): each is not listed (its path is not in the run, which spares looking at
 * listed members) and is the file the scan saw, which is none of those listed files. With `survivors` null
 * the answer is whether there is one (the search ends at the first); otherwise every such member's
 * identity is appended to it, for a later look at the listed files without a recorded identity.
 */
bool CopyRemains(const CDupGroup& group, const std::vector<CMarkedFile>& files, const ListedEntry* run, size_t count,
                 const std::vector<FileId>& recordedIds, Scratch& scratch, std::vector<FileId>* survivors) {
  scratch.listedPaths.clear();
  for (size_t i = 0; i < count; ++i) scratch.listedPaths.emplace_back(files[run[i].file].path);
  std::sort(scratch.listedPaths.begin(), scratch.listedPaths.end());

  CMarkedFile& member = scratch.member;
  bool remains = false;
  for (const CDupFileInfo& record : group.GetFiles()) {
    member.path.assign(record.GetFolder());
    if (!member.path.empty() && member.path.back() != '/') member.path.push_back('/');
    member.path.append(record.GetName());
    if (std::binary_search(scratch.listedPaths.begin(), scratch.listedPaths.end(), std::string_view(member.path)))
      continue;
    member.device = record.GetDevice();
    member.inode = record.GetInode();
    member.size = record.GetSize();
    member.lastWriteTime = record.GetLastWriteTime();
    member.changeStamp = record.GetChangeStamp();
    struct stat st {};
    if (CheckScannedFile(member, &st) != EScannedFileState::Unchanged) continue;
    const FileId id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    if (std::binary_search(recordedIds.begin(), recordedIds.end(), id)) continue;
    if (survivors == nullptr) return true;
    survivors->push_back(id);
    remains = true;
  }
  return remains;
}

}  // namespace

CEndangeredFiles FindEndangeredFiles(const std::vector<CMarkedFile>& files, unsigned threads,
                                     const CCancelToken* stop, std::atomic<size_t>* done) {
  std::vector<ListedEntry> entries(files.size());
  for (uint32_t i = 0; i < files.size(); ++i) entries[i] = {files[i].group, i};
  // The listed identities the scan recorded. Those of the other listed files (as they are now) matter only
  // when a copy that stays might be one of them, so they are looked at only then.
  const size_t recorded = static_cast<size_t>(
      std::count_if(files.begin(), files.end(), [](const CMarkedFile& file) { return file.HasInode(); }));
  std::vector<FileId> recordedIds;
  recordedIds.reserve(recorded);
  std::vector<uint32_t> unrecorded;
  unrecorded.reserve(files.size() - recorded);
  for (uint32_t i = 0; i < files.size(); ++i) {
    if (files[i].HasInode())
      recordedIds.emplace_back(files[i].device, files[i].inode);
    else
      unrecorded.push_back(i);
  }
  std::sort(recordedIds.begin(), recordedIds.end());
  std::sort(entries.begin(), entries.end(), [](const ListedEntry& a, const ListedEntry& b) {
    return a.group != b.group ? std::less<const CDupGroup*>()(a.group, b.group) : a.file < b.file;
  });
  std::vector<uint32_t> runStarts;
  for (uint32_t i = 0; i < entries.size(); ++i)
    if (i == 0 || entries[i].group != entries[i - 1].group) runStarts.push_back(i);
  runStarts.push_back(static_cast<uint32_t>(entries.size()));
  const size_t runs = runStarts.size() - 1;

  // One verdict per run. With listed files of unknown identity, the copies that stay are kept per block of
  // runs (run index and identity), to be held against those files' identities afterwards.
  const bool keepSurvivors = !unrecorded.empty();
  std::vector<std::vector<std::pair<uint32_t, FileId>>> survivorsByBlock(keepSurvivors ? (runs + kBlock - 1) / kBlock
                                                                                       : 0);
  std::vector<uint8_t> lost(runs, 0);
  const auto stopped = [stop] { return stop != nullptr && stop->IsCancelled(); };
  const auto judgeRuns = [&](size_t begin, size_t end) {
    if (stopped()) return;
    thread_local Scratch scratch;
    thread_local std::vector<FileId> survivors;
    size_t looked = 0;
    for (size_t r = begin; r < end; ++r) {
      const ListedEntry* run = entries.data() + runStarts[r];
      const size_t count = runStarts[r + 1] - runStarts[r];
      survivors.clear();
      const bool remains = run->group != nullptr && CopyRemains(*run->group, files, run, count, recordedIds, scratch,
                                                                keepSurvivors ? &survivors : nullptr);
      lost[r] = remains ? 0 : 1;
      for (const FileId& id : survivors) survivorsByBlock[begin / kBlock].emplace_back(static_cast<uint32_t>(r), id);
      looked += count;
    }
    if (done != nullptr) done->fetch_add(looked, std::memory_order_relaxed);
  };
  CWorkerPool& pool = CWorkerPool::Shared();
  const unsigned looking = std::max(threads, 1u);
  pool.ParallelForBlocks(runs, kBlock, judgeRuns, looking);

  // A run keeps a copy only when one of its copies that stay is none of the listed files without a recorded
  // identity either.
  if (std::any_of(survivorsByBlock.begin(), survivorsByBlock.end(), [](const auto& block) { return !block.empty(); })) {
    constexpr FileId kNone{0, 0};
    std::vector<FileId> currentIds(unrecorded.size(), kNone);
    const auto identify = [&](size_t begin, size_t end) {
      if (stopped()) return;
      for (size_t i = begin; i < end; ++i)
        if (!CurrentIdentity(files[unrecorded[i]].path, currentIds[i])) currentIds[i] = kNone;
    };
    pool.ParallelForBlocks(unrecorded.size(), kBlock, identify, looking);
    std::sort(currentIds.begin(), currentIds.end());
    std::vector<uint8_t> held(runs, 0);  // runs with a copy that stays, among those that seemed to keep one
    for (const auto& block : survivorsByBlock)
      for (const auto& [run, id] : block)
        if (!std::binary_search(currentIds.begin(), currentIds.end(), id)) held[run] = 1;
    for (const auto& block : survivorsByBlock)
      for (const auto& [run, id] : block) lost[run] = held[run] != 0 ? 0 : 1;
  }

  CEndangeredFiles endangered;
  endangered.flags.assign(files.size(), 0);
  for (size_t r = 0; r < runs; ++r) {
    if (lost[r] == 0) continue;
    for (size_t i = runStarts[r]; i < runStarts[r + 1]; ++i) endangered.flags[entries[i].file] = 1;
    endangered.firstFiles.push_back(entries[runStarts[r]].file);
  }
  std::sort(endangered.firstFiles.begin(), endangered.firstFiles.end());
  return endangered;
}

std::vector<CMarkedFile> WithoutEndangered(const std::vector<CMarkedFile>& files, const CEndangeredFiles& endangered) {
  std::vector<CMarkedFile> kept;
  kept.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i)
    if (i >= endangered.flags.size() || endangered.flags[i] == 0) kept.push_back(files[i]);
  return kept;
}

std::vector<std::vector<std::string>> EndangeredPaths(const std::vector<CMarkedFile>& files,
                                                      const CEndangeredFiles& endangered, size_t maxGroups) {
  const size_t shown = std::min(maxGroups, endangered.GroupCount());
  std::vector<std::vector<std::string>> paths(shown);
  for (size_t g = 0; g < shown; ++g) {
    const CDupGroup* group = files[endangered.firstFiles[g]].group;
    for (size_t i = endangered.firstFiles[g]; i < files.size(); ++i)
      if (endangered.flags[i] != 0 && files[i].group == group) paths[g].push_back(files[i].path);
  }
  return paths;
}

std::string LastCopyWarningText(const std::vector<CMarkedFile>& files, const CEndangeredFiles& endangered) {
  const size_t groups = endangered.GroupCount();
  std::string text = "警告：下列 " + std::to_string(groups) +
                     " 个重复组的所有副本都在处理列表中（或其余副本已不存在或已更改），处理后这些文件将不再留有任何副本：\n";
  for (const std::vector<std::string>& paths : EndangeredPaths(files, endangered, kGroupsShown)) {
    text += "\n";
    for (size_t j = 0; j < paths.size() && j < kPathsShownPerGroup; ++j) text += "  " + paths[j] + "\n";
    if (paths.size() > kPathsShownPerGroup) {
      text += "  …以及另外 " + std::to_string(paths.size() - kPathsShownPerGroup) + " 个文件\n";
    }
  }
  if (groups > kGroupsShown) text += "\n…以及另外 " + std::to_string(groups - kGroupsShown) + " 个组\n";
  text +=
      "\n是：仍然处理这些组的文件。\n否：保留这些组的全部文件，只处理其余文件。\n取消：不做任何处理。";
  return text;
}
