// The comparison stage of a scan: blocks of the sorted stream into duplicate groups.
#include "engine/DupComparer.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "engine/DupFileTempStorage.h"
#include "engine/DupList.h"
#include "engine/HubMessage.h"
#include "engine/ScanContext.h"
#include "engine/WorkerPool.h"

namespace {
/**
 * Keeps the first record of each file in the block: one file reached twice (hard links included) counts once.
 * Files are told apart by device and inode, or by path where those are unknown.
 */
void DropRepeatedFiles(CRecordChunks& block) {
  std::vector<uint32_t> known;
  std::vector<std::pair<std::string, uint32_t>> unknown;
  known.reserve(block.size());
  for (uint32_t i = 0; i < block.size(); ++i) {
    if (block[i].GetInode() != 0)
      known.push_back(i);
    else
      unknown.emplace_back(block[i].GetFullPath(), i);
  }
  std::sort(known.begin(), known.end(), [&block](uint32_t a, uint32_t b) {
    return std::tuple(block[a].GetDevice(), block[a].GetInode(), a) <
           std::tuple(block[b].GetDevice(), block[b].GetInode(), b);
  });
  std::sort(unknown.begin(), unknown.end());
  std::vector<uint32_t> repeated;
  for (size_t k = 1; k < known.size(); ++k)
    if (block[known[k]].IsSameFileAs(block[known[k - 1]])) repeated.push_back(known[k]);
  for (size_t u = 1; u < unknown.size(); ++u)
    if (unknown[u].first == unknown[u - 1].first) repeated.push_back(unknown[u].second);
  if (repeated.empty()) return;
  std::sort(repeated.begin(), repeated.end());
  size_t write = 0;
  size_t next = 0;
  for (size_t read = 0; read < block.size(); ++read) {
    if (next < repeated.size() && repeated[next] == read) {
      ++next;
      continue;
    }
    if (write != read) block[write] = std::move(block[read]);
    ++write;
  }
  block.Truncate(write);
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
      } else if (!block.records.empty()) {
        if (block.records.size() == 1) ShareFolder(block.records.front());
        ShareFolder(record);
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
  return read;
}

void CDupComparer::ShareFolder(CDupFileInfo& record) { record.ShareFolder(m_folders.Intern(record.GetSharedFolder())); }

void CDupComparer::CloseBlock(PendingBlock& block) {
  // A pool grown by a large block is let go of as a whole, so that small blocks after it keep a small one.
  if (m_folders.Size() != 0) m_folders = CTextPool();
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
  std::vector<CRecordChunks*> blocks;
  for (PendingBlock& pending : batch->blocks)
    if (pending.needsContent) blocks.push_back(&pending.records);
  if (!blocks.empty()) {
    Batch& compared = *batch;
    CWorkerPool& pool = m_scan.Pool();
    compared.comparing = pool.Start(1, [this, &pool, &compared, blocks = std::move(blocks)](size_t) {
      CContentMatcher matcher(m_scan, pool, static_cast<unsigned>(kBatchesInFlight));
      compared.results = matcher.Classify(blocks);
    });
  }
  m_batches.push_back(std::move(batch));
}

void CDupComparer::FinishOldest(bool commit) {
  const std::unique_ptr<Batch> batch = std::move(m_batches.front());
  m_batches.pop_front();
  // A batch not committed is waited for as it goes; what its comparison threw (no memory) counts only for one to
  // be committed, and fails the scan on its way out.
  if (!commit) return;
  batch->comparing.Wait();
  // A class formed while a cancel cut reads short may be missing members: only whole classes are offered.
  if (m_scan.IsCancelled()) return;
  size_t next = 0;
  for (PendingBlock& compared : batch->blocks) {
    if (!compared.needsContent || next >= batch->results.size()) continue;
    CContentMatcher::BlockResult& result = batch->results[next++];
    for (ScanEvent& event : result.events) compared.events.push_back(std::move(event));
    result.events.clear();
    compared.classes = std::move(result);
  }
  for (PendingBlock& compared : batch->blocks) {
    if (m_scan.IsCancelled()) break;
    CommitBlock(compared);
    // What was not grouped goes at once, not with the batch.
    compared = PendingBlock();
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
    std::vector<uint32_t> all(block.records.size());
    for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
    block.records.Want(all);
    AddGroup(block.records, all);
    return;
  }
  // The records that join no class go now, and the others' chunks as they are emptied into their groups.
  block.records.Want(block.classes.members);
  for (size_t c = 0; c < block.classes.ClassCount(); ++c) AddGroup(block.records, block.classes.Class(c));
}

void CDupComparer::AddGroup(CRecordChunks& block, std::span<const uint32_t> members) {
  m_results.AppendGroup(members.size(), [&block, members](size_t i) { return block.Take(members[i]); });
  m_scan.SendToFirst(HubMessage::DupGroupFound(m_results.GetGroupCount() - 1, EOperation::Scan));
}
