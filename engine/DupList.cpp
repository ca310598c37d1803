// The duplicate list: sorted runs, merge, and comparison into groups.
#include "engine/DupList.h"

#include <algorithm>
#include <thread>
#include <unordered_set>

#include "engine/ContentMatcher.h"
#include "engine/RunMerger.h"
#include "platform/FileTime.h"
#include "platform/FileUtil.h"

namespace {
struct IdentityHash {
  size_t operator()(const std::pair<uint64_t, uint64_t>& id) const { return std::hash<uint64_t>()(id.first * 31 + id.second); }
};

/** Keeps the first record of each file in the block: one file reached twice (hard links included) counts once. */
void DropRepeatedFiles(std::vector<CDupFileInfo>& block) {
  std::unordered_set<std::pair<uint64_t, uint64_t>, IdentityHash> seen;
  std::unordered_set<std::string> seenPaths;
  std::vector<CDupFileInfo> kept;
  kept.reserve(block.size());
  for (CDupFileInfo& record : block) {
    const bool fresh = record.GetInode() != 0 ? seen.emplace(record.GetDevice(), record.GetInode()).second
                                              : seenPaths.insert(record.GetFullPath()).second;
    if (fresh) kept.push_back(std::move(record));
  }
  block = std::move(kept);
}
}  // namespace

CDupList& CDupList::GetInstance() {
  static CDupList instance;
  return instance;
}

CDupList::CDupList() { m_keys.reserve(kRunKeys); }

CDupList::~CDupList() = default;

void CDupList::SetProgressHandler(ProgressFn handler, int32_t step) {
  m_progress = std::move(handler);
  m_progressStep = std::max<int32_t>(step, 1);
}

void CDupList::Reset() {
  m_groups.clear();
  m_texts.Clear();
  m_cancel.store(false);
  m_failed = false;
  m_duplicateCount.store(0);
  m_totalSize.store(0);
  DeleteStreamFile();
  DeleteTempStorages();
}

void CDupList::SendEvent(ScanEvent event) const {
  if (m_eventSink) m_eventSink(event);
}

void CDupList::Fail(const CTempRunError& error) {
  if (!m_failed) SendEvent({error.what(), kScanEventError, error.GetCode(), true});
  m_failed = true;
  m_keys.clear();
}

bool CDupList::AddFoundFile(std::string_view name, const std::string& folder, const struct stat& st) {
  return AddFoundFile(name, folder, st.st_size, TimeFromTimespec(st.st_mtim), st.st_dev, st.st_ino);
}

bool CDupList::AddFoundFile(std::string_view name, const std::string& folder, int64_t size, int64_t lastWriteTime,
                            uint64_t device, uint64_t inode) {
  if (m_failed) return false;
  CDupFileInfo::BuildKey(m_keyBuffer, name, folder, size, lastWriteTime, device, inode, m_options);
  m_keys.push_back(m_keyBuffer);
  return m_keys.size() < kRunKeys || FlushRun();
}

bool CDupList::FlushRun() {
  if (m_failed) return false;
  std::sort(m_keys.begin(), m_keys.end());
  m_keys.erase(std::unique(m_keys.begin(), m_keys.end()), m_keys.end());
  try {
    auto run = std::make_unique<CDupFileTempStorage>(m_tempFolder);
    m_runs.push_back(std::move(run));
    m_runs.back()->WriteLines(m_keys);
  } catch (const CTempRunError& error) {
    Fail(error);
    return false;
  }
  m_keys.clear();
  return true;
}

bool CDupList::MergeRuns() {
  if (m_failed) return false;
  try {
    while (m_runs.size() >= 2) {
      if (IsCancelled()) return false;
      const size_t count = std::min(CRunMerger::kFanIn, m_runs.size());
      std::vector<CDupFileTempStorage*> inputs;
      for (size_t i = 0; i < count; ++i) inputs.push_back(m_runs[i].get());
      m_runs.push_back(std::make_unique<CDupFileTempStorage>(m_tempFolder));
      if (!CRunMerger::Merge(inputs, *m_runs.back(), &m_cancel)) return false;
      m_runs.erase(m_runs.begin(), m_runs.begin() + static_cast<std::ptrdiff_t>(count));
    }
  } catch (const CTempRunError& error) {
    Fail(error);
    return false;
  }
  return true;
}

bool CDupList::FinishRuns() {
  if (m_failed || IsCancelled()) return false;
  if (!m_keys.empty() && !FlushRun()) return false;
  if (m_runs.size() >= 2 && !MergeRuns()) return false;
  if (!m_runs.empty()) {
    m_stream = std::move(m_runs.front());
    m_runs.clear();
  }
  return true;
}

bool CDupList::CompareSortedStream(int32_t filesFound) {
  if (!m_stream) return !m_failed;
  std::vector<CDupFileInfo> block;
  std::string line;
  bool first = true;
  int64_t counter = filesFound;
  try {
    m_stream->OpenForRead();
    while (!IsCancelled() && m_stream->ReadLine(line)) {
      if (m_pauseGate) m_pauseGate();
      CDupFileInfo record;
      if (!CDupFileInfo::ParseKey(line, record, m_options)) {
        SendEvent({"并行重复比较对象从流 (" + line + ") 失败", kScanEventWarning, 0, true});
        continue;
      }
      if (!block.empty() && !record.SharesPropertiesWith(block.front(), m_options)) {
        if (block.size() >= 2) FormGroups(block);
        block.clear();
      }
      block.push_back(std::move(record));
      if (!first) {
        if (counter % m_progressStep == 0 && m_progress) m_progress(GetDuplicateCount());
        ++counter;
      }
      first = false;
    }
    if (!IsCancelled() && block.size() >= 2) FormGroups(block);
    m_stream->Close();
  } catch (const CTempRunError& error) {
    Fail(error);
  }
  DeleteStreamFile();
  return !m_failed;
}

void CDupList::FormGroups(std::vector<CDupFileInfo>& block) {
  if (!m_options.HasCriterion()) return;
  DropRepeatedFiles(block);
  if (block.size() < 2) return;
  if (!m_options.contents) {
    std::vector<size_t> all(block.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    AddGroup(block, all);
    return;
  }
  CContentMatcher matcher(m_hasher, m_options.hashType, &m_cancel, m_pauseGate);
  const std::vector<std::vector<size_t>> classes = matcher.Classify(block);
  // A class formed while a cancel cut hashes short may be missing members: only whole classes are offered.
  if (IsCancelled()) return;
  for (const std::vector<size_t>& members : classes) AddGroup(block, members);
}

void CDupList::AddGroup(std::vector<CDupFileInfo>& block, const std::vector<size_t>& members) {
  auto group = std::make_unique<CDupGroup>();
  group->GetFiles().reserve(members.size());
  for (size_t index : members) group->AddFile(block[index]);
  CDupGroup& added = AppendGroup(std::move(group));
  if (m_groupFound) m_groupFound(added);
}

CDupGroup& CDupList::AppendGroup(std::unique_ptr<CDupGroup> group) {
  for (CDupFileInfo& file : group->GetFiles()) {
    file.SetGroup(group.get());
    file.ShareFolder(m_texts.Intern(file.GetSharedFolder()));
  }
  m_duplicateCount.fetch_add(static_cast<int32_t>(group->GetFileCount()));
  m_totalSize.fetch_add(group->GetTotalSize());
  m_groups.push_back(std::move(group));
  return *m_groups.back();
}

void CDupList::DeleteTempStorages() {
  m_runs.clear();
  m_keys.clear();
}

void CDupList::DeleteStreamFile() { m_stream.reset(); }

size_t CDupList::PurgeMissingFiles() { return PurgeFiles(FindMissingFiles()); }

std::vector<uint8_t> CDupList::FindMissingFiles(unsigned threads, const std::atomic<bool>* stop,
                                                std::atomic<size_t>* done) const {
  std::vector<size_t> firstFlag(m_groups.size() + 1, 0);
  for (size_t g = 0; g < m_groups.size(); ++g) firstFlag[g + 1] = firstFlag[g] + m_groups[g]->GetFileCount();
  std::vector<uint8_t> gone(firstFlag.back(), 0);
  // Each thread takes every n-th block of groups, so that slow and fast parts of the list are shared out.
  constexpr size_t kBlock = 256;
  const auto work = [&](size_t part, size_t parts) {
    std::string path;
    for (size_t start = part * kBlock; start < m_groups.size(); start += parts * kBlock) {
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) return;
      const size_t end = std::min(start + kBlock, m_groups.size());
      for (size_t g = start; g < end; ++g) {
        size_t flag = firstFlag[g];
        for (const CDupFileInfo& file : m_groups[g]->GetFiles()) {
          path.assign(file.GetFolder());
          if (!path.empty() && path.back() != '/') path.push_back('/');
          path.append(file.GetName());
          gone[flag++] = CFileUtil::FileExists(path) ? 0 : 1;
        }
        if (done != nullptr) done->fetch_add(m_groups[g]->GetFileCount(), std::memory_order_relaxed);
      }
    }
  };
  const size_t parts = std::clamp<size_t>(threads, 1, std::max<size_t>(1, m_groups.size() / kBlock));
  std::vector<std::thread> helpers;
  for (size_t part = 1; part < parts; ++part) helpers.emplace_back(work, part, parts);
  work(0, parts);
  for (std::thread& helper : helpers) helper.join();
  return gone;
}

size_t CDupList::PurgeFiles(const std::vector<uint8_t>& gone) {
  size_t removed = 0;
  size_t flag = 0;
  int32_t count = 0;
  int64_t total = 0;
  std::vector<std::unique_ptr<CDupGroup>> kept;
  kept.reserve(m_groups.size());
  for (std::unique_ptr<CDupGroup>& group : m_groups) {
    std::vector<CDupFileInfo>& files = group->GetFiles();
    size_t write = 0;
    for (size_t read = 0; read < files.size(); ++read, ++flag) {
      if (flag < gone.size() && gone[flag] != 0) continue;
      if (write != read) files[write] = std::move(files[read]);
      ++write;
    }
    removed += files.size() - write;
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(write), files.end());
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
  Reset();
  m_groups = std::move(other.m_groups);
  other.m_groups.clear();
  m_texts = std::move(other.m_texts);
  other.m_texts.Clear();
  m_duplicateCount.store(other.m_duplicateCount.exchange(0));
  m_totalSize.store(other.m_totalSize.exchange(0));
}

std::vector<std::string> CDupList::GetTempFilePaths() const {
  std::vector<std::string> paths;
  for (const auto& run : m_runs) paths.push_back(run->GetPath());
  if (m_stream) paths.push_back(m_stream->GetPath());
  return paths;
}
