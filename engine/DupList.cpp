// The duplicate list: sorted runs, merge, and comparison into groups.
#include "engine/DupList.h"

#include <algorithm>
#include <thread>
#include <unordered_set>

#include "engine/ContentMatcher.h"
#include "engine/RunMerger.h"
#include "engine/WorkerPool.h"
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

CDupList::CDupList() { m_keyRefs.reserve(kRunKeys); }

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
  m_keyBytes.clear();
  m_keyRefs.clear();
}

bool CDupList::AddFoundFile(std::string_view name, const std::string& folder, const struct stat& st) {
  return AddFoundFile(name, folder, st.st_size, TimeFromTimespec(st.st_mtim), st.st_dev, st.st_ino);
}

bool CDupList::AddFoundFile(std::string_view name, const std::string& folder, int64_t size, int64_t lastWriteTime,
                            uint64_t device, uint64_t inode) {
  if (m_failed) return false;
  CDupFileInfo::BuildKey(m_keyBuffer, name, folder, size, lastWriteTime, device, inode, m_options);
  m_keyRefs.emplace_back(m_keyBytes.size(), m_keyBuffer.size());
  m_keyBytes += m_keyBuffer;
  return m_keyRefs.size() < kRunKeys || FlushRun();
}

bool CDupList::FlushRun() {
  if (m_failed) return false;
  std::vector<std::string_view> keys;
  keys.reserve(m_keyRefs.size());
  for (const auto& [offset, length] : m_keyRefs) keys.emplace_back(m_keyBytes.data() + offset, length);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  try {
    auto run = std::make_unique<CDupFileTempStorage>(m_tempFolder);
    m_runs.push_back(std::move(run));
    CDupFileTempStorage& written = *m_runs.back();
    written.OpenForWrite();
    for (const std::string_view key : keys) written.WriteLine(key);
    written.Close();
  } catch (const CTempRunError& error) {
    Fail(error);
    return false;
  }
  m_keyBytes.clear();
  m_keyRefs.clear();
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
  if (!m_keyRefs.empty() && !FlushRun()) return false;
  if (m_runs.size() >= 2 && !MergeRuns()) return false;
  if (!m_runs.empty()) {
    m_stream = std::move(m_runs.front());
    m_runs.clear();
  }
  return true;
}

bool CDupList::CompareSortedStream(int32_t filesFound) {
  if (!m_stream) return !m_failed;
  PendingBlock block;
  std::string line;
  bool first = true;
  int64_t counter = filesFound;
  try {
    m_stream->OpenForRead();
    while (!IsCancelled() && m_stream->ReadLine(line)) {
      if (m_pauseGate) m_pauseGate();
      CDupFileInfo record;
      if (!CDupFileInfo::ParseKey(line, record, m_options)) {
        block.events.push_back({"并行重复比较对象从流 (" + line + ") 失败", kScanEventWarning, 0, true});
        continue;
      }
      if (!block.records.empty() && !record.SharesPropertiesWith(block.records.front(), m_options)) {
        CloseBlock(block);
        block = PendingBlock();
      }
      block.records.push_back(std::move(record));
      if (!first) {
        if (counter % m_progressStep == 0) ++block.progressCalls;
        ++counter;
      }
      first = false;
    }
    if (!IsCancelled()) {
      CloseBlock(block);
      StartComparing();
    }
    FinishComparing(!IsCancelled());
    m_stream->Close();
  } catch (const CTempRunError& error) {
    FinishComparing(false);
    Fail(error);
  }
  m_pending.clear();
  m_pendingFiles = 0;
  m_pendingBytes = 0;
  m_pool.reset();
  DeleteStreamFile();
  return !m_failed;
}

void CDupList::CloseBlock(PendingBlock& block) {
  if (block.records.size() >= 2) DropRepeatedFiles(block.records);
  if (block.records.size() < 2 || !m_options.HasCriterion()) block.records.clear();
  block.needsContent = m_options.contents && !block.records.empty();
  if (block.records.empty() && block.progressCalls == 0 && block.events.empty()) return;
  if (m_pending.empty() && !m_comparing.joinable() && !block.needsContent) {
    CommitBlock(block);
    return;
  }
  if (block.needsContent) {
    m_pendingFiles += block.records.size();
    m_pendingBytes += static_cast<int64_t>(block.records.size()) * block.records.front().GetSize();
  } else if (block.records.empty() && !m_pending.empty() && m_pending.back().records.empty()) {
    // Lines between two blocks to compare leave only progress and events: one entry keeps them all.
    m_pending.back().progressCalls += block.progressCalls;
    for (ScanEvent& event : block.events) m_pending.back().events.push_back(std::move(event));
    return;
  }
  m_pending.push_back(std::move(block));
  if (m_pendingFiles >= kContentBatchFiles || m_pendingBytes >= kContentBatchBytes) StartComparing();
}

void CDupList::StartComparing() {
  // One batch is compared while the next is read from the stream; they are committed in stream order.
  FinishComparing(true);
  if (IsCancelled()) return;
  m_compared = std::move(m_pending);
  m_pending.clear();
  m_pendingFiles = 0;
  m_pendingBytes = 0;
  std::vector<std::vector<CDupFileInfo>*> blocks;
  for (PendingBlock& pending : m_compared)
    if (pending.needsContent) blocks.push_back(&pending.records);
  if (blocks.empty()) return;
  if (!m_pool) m_pool = std::make_unique<CWorkerPool>(m_contentOptions.threads != 0 ? m_contentOptions.threads
                                                                                   : CWorkerPool::DefaultSize());
  m_comparing = std::thread([this, blocks = std::move(blocks)] {
    CContentMatcher matcher(m_options.hashType, m_contentOptions, *m_pool, &m_cancel, m_pauseGate);
    m_comparedResults = matcher.Classify(blocks);
  });
}

void CDupList::FinishComparing(bool commit) {
  if (m_comparing.joinable()) m_comparing.join();
  // A class formed while a cancel cut reads short may be missing members: only whole classes are offered.
  if (commit && !IsCancelled()) {
    size_t next = 0;
    for (PendingBlock& compared : m_compared) {
      if (!compared.needsContent || next >= m_comparedResults.size()) continue;
      CContentMatcher::BlockResult& result = m_comparedResults[next++];
      compared.classes = std::move(result.classes);
      for (ScanEvent& event : result.events) compared.events.push_back(std::move(event));
    }
    for (PendingBlock& compared : m_compared) {
      if (IsCancelled()) break;
      CommitBlock(compared);
    }
  }
  m_compared.clear();
  m_comparedResults.clear();
}

void CDupList::CommitBlock(PendingBlock& block) {
  for (int32_t i = 0; i < block.progressCalls && m_progress; ++i) m_progress(GetDuplicateCount());
  for (const ScanEvent& event : block.events) SendEvent(event);
  if (block.records.empty() || IsCancelled()) return;
  if (!block.needsContent) {
    std::vector<size_t> all(block.records.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    AddGroup(block.records, all);
    return;
  }
  for (const std::vector<size_t>& members : block.classes) AddGroup(block.records, members);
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
  m_keyBytes.clear();
  m_keyRefs.clear();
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
