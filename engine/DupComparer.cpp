// The comparison stage of a scan: blocks of the sorted stream into duplicate groups.
#include "engine/DupComparer.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/DupFileTempStorage.h"
#include "engine/DupList.h"
#include "engine/HubMessage.h"
#include "engine/ScanContext.h"
#include "engine/WorkerPool.h"

namespace {
struct IdentityHash {
  size_t operator()(const std::pair<uint64_t, uint64_t>& id) const {
    return std::hash<uint64_t>()(id.first * 31 + id.second);
  }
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

CDupComparer::CDupComparer(CScanContext& scan, CDupList& results)
    : m_scan(scan),
      m_results(results),
      m_options(scan.settings.match),
      m_progressStep(std::max<int32_t>(scan.settings.progressStep, 1)) {}

CDupComparer::~CDupComparer() { FinishComparing(false); }

bool CDupComparer::Compare(CDupFileTempStorage& stream, int32_t filesFound) {
  PendingBlock block;
  std::string line;
  bool first = true;
  bool read = true;
  int64_t counter = filesFound;
  try {
    stream.OpenForRead();
    while (!m_scan.IsCancelled() && stream.ReadLine(line)) {
      if (!m_scan.PassPauseGate()) break;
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
    if (!m_scan.IsCancelled()) {
      CloseBlock(block);
      StartComparing();
    }
    FinishComparing(!m_scan.IsCancelled());
    stream.Close();
  } catch (const CTempRunError& error) {
    FinishComparing(false);
    m_scan.Fail(error.what(), error.GetCode());
    read = false;
  }
  m_pending.clear();
  m_pendingFiles = 0;
  m_pendingBytes = 0;
  m_pool.reset();
  return read;
}

void CDupComparer::CloseBlock(PendingBlock& block) {
  if (block.records.size() >= 2) DropRepeatedFiles(block.records);
  if (block.records.size() < 2 || !m_options.HasCriterion()) block.records.clear();
  block.needsContent = m_options.contents && !block.records.empty();
  if (block.records.empty() && block.progressCalls == 0 && block.events.empty()) return;
  if (m_pending.empty() && m_batches.empty() && !block.needsContent) {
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
  const size_t batchFiles = m_scan.settings.content.batchFiles != 0 ? m_scan.settings.content.batchFiles
                                                                     : kContentBatchFiles;
  if (m_pendingFiles >= batchFiles || m_pendingBytes >= kContentBatchBytes) StartComparing();
}

void CDupComparer::StartComparing() {
  // A few batches are compared while the next is read from the stream; they are committed in stream order.
  while (m_batches.size() >= kBatchesInFlight) FinishOldest(true);
  if (m_scan.IsCancelled()) return;
  auto batch = std::make_unique<Batch>();
  batch->blocks = std::move(m_pending);
  m_pending.clear();
  m_pendingFiles = 0;
  m_pendingBytes = 0;
  std::vector<std::vector<CDupFileInfo>*> blocks;
  for (PendingBlock& pending : batch->blocks)
    if (pending.needsContent) blocks.push_back(&pending.records);
  if (!blocks.empty()) {
    if (!m_pool) {
      const unsigned threads = m_scan.settings.content.threads;
      m_pool = std::make_unique<CWorkerPool>(threads != 0 ? threads : CWorkerPool::DefaultSize());
    }
    Batch& compared = *batch;
    compared.comparing = std::thread([this, &compared, blocks = std::move(blocks)] {
      CContentMatcher matcher(m_scan, *m_pool, static_cast<unsigned>(kBatchesInFlight));
      compared.results = matcher.Classify(blocks);
    });
  }
  m_batches.push_back(std::move(batch));
}

void CDupComparer::FinishOldest(bool commit) {
  const std::unique_ptr<Batch> batch = std::move(m_batches.front());
  m_batches.pop_front();
  if (batch->comparing.joinable()) batch->comparing.join();
  // A class formed while a cancel cut reads short may be missing members: only whole classes are offered.
  if (!commit || m_scan.IsCancelled()) return;
  size_t next = 0;
  for (PendingBlock& compared : batch->blocks) {
    if (!compared.needsContent || next >= batch->results.size()) continue;
    CContentMatcher::BlockResult& result = batch->results[next++];
    compared.classes = std::move(result.classes);
    for (ScanEvent& event : result.events) compared.events.push_back(std::move(event));
  }
  for (PendingBlock& compared : batch->blocks) {
    if (m_scan.IsCancelled()) break;
    CommitBlock(compared);
  }
}

void CDupComparer::FinishComparing(bool commit) {
  while (!m_batches.empty()) FinishOldest(commit);
}

void CDupComparer::CommitBlock(PendingBlock& block) {
  for (int32_t i = 0; i < block.progressCalls; ++i)
    m_scan.Send(HubMessage::ScanCompareProgress(m_results.GetDuplicateCount()));
  for (const ScanEvent& event : block.events) m_scan.AddEvent(event);
  if (block.records.empty() || m_scan.IsCancelled()) return;
  if (!block.needsContent) {
    std::vector<size_t> all(block.records.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    AddGroup(block.records, all);
    return;
  }
  for (const std::vector<size_t>& members : block.classes) AddGroup(block.records, members);
}

void CDupComparer::AddGroup(std::vector<CDupFileInfo>& block, const std::vector<size_t>& members) {
  auto group = std::make_unique<CDupGroup>();
  group->GetFiles().reserve(members.size());
  for (size_t index : members) group->AddFile(block[index]);
  m_results.AppendGroup(std::move(group));
  m_scan.SendToFirst(HubMessage::DupGroupFound(m_results.GetGroupCount() - 1, EOperation::Scan));
}
