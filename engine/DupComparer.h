// The comparison stage of a scan: blocks of the sorted stream into duplicate groups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "engine/ContentMatcher.h"
#include "engine/DupFileInfo.h"
#include "engine/EngineSeams.h"
#include "engine/MatchOptions.h"
#include "engine/RecordChunks.h"
#include "engine/SharedText.h"
#include "engine/WorkerPool.h"

class CDupFileTempStorage;
class CDupList;
class CScanContext;

/**
 * Reads the sorted stream in blocks of files that share every matched property but content (one file
 * reached twice counts once); each block becomes one group or, when contents are matched, one group per class
 * of equal content found by CContentMatcher. The contents of many blocks are compared at once on a worker
 * pool, a few batches of them at a time, while the stream is read on, but groups are appended to the result
 * list and announced (WM_DUP_GROUP_FOUND), progress goes out (WM_SCAN_COMPARE_PROGRESS) and events reach the
 * scan's log in the order of the stream, as if each block were compared when it ends. The scan's cancel token
 * stops it at the next line or read; only whole classes are ever offered.
 */
class CDupComparer {
 public:
  /** Blocks whose contents are to be compared are gathered until they hold this many files or bytes. */
  static constexpr size_t kContentBatchFiles = 4096;
  static constexpr int64_t kContentBatchBytes = int64_t{512} << 20;
  /** Batches compared at once, so that one batch's reads overlap another's sorting and committing. */
  static constexpr size_t kBatchesInFlight = 2;

  /** A comparison for `scan` (its match, content and progress settings) that fills `results`. */
  CDupComparer(CScanContext& scan, CDupList& results);
  ~CDupComparer();
  CDupComparer(const CDupComparer&) = delete;
  CDupComparer& operator=(const CDupComparer&) = delete;

  /**
   * Reads `stream` and forms the groups; `filesFound` starts the progress counter. False when the stream could
   * not be read (the scan failed).
   */
  bool Compare(CDupFileTempStorage& stream, int32_t filesFound);

 private:
  /** A block of the stream on its way to becoming groups. */
  struct PendingBlock {
    CRecordChunks records;
    /** Progress messages due for the block's lines. */
    int32_t progressCalls = 0;
    /** Events of its lines and files, in order. */
    std::vector<ScanEvent> events;
    bool needsContent = false;
    /** The classes of equal content found in it (its events are moved to `events`). */
    CContentMatcher::BlockResult classes;
  };

  /** Blocks taken from the stream together, compared on the scan's pool while the stream is read on. */
  struct Batch {
    std::vector<PendingBlock> blocks;
    std::vector<CContentMatcher::BlockResult> results;
    CWorkerPool::Job comparing;
  };

  /** Files of the open block share one folder text per folder, from its second file on. */
  void ShareFolder(CDupFileInfo& record);
  void CloseBlock(PendingBlock& block);
  void StartComparing();
  /** Waits for the oldest batch and, when `commit` and the scan goes on, commits its blocks; throws what its
   *  comparison threw when `commit`, and nothing otherwise. */
  void FinishOldest(bool commit);
  /** FinishOldest for every batch, in order. */
  void FinishComparing(bool commit);
  void CommitBlock(PendingBlock& block);
  /** Moves the members of a class out of its block into a new group, announced. */
  void AddGroup(CRecordChunks& block, std::span<const uint32_t> members);

  CScanContext& m_scan;
  CDupList& m_results;
  const MatchOptions m_options;
  const int32_t m_progressStep;
  /** The folder texts of the open block. */
  CTextPool m_folders;
  /** Blocks waiting for their contents to be compared, and those behind them, in stream order. */
  std::vector<PendingBlock> m_pending;
  size_t m_pendingFiles = 0;
  int64_t m_pendingBytes = 0;
  /** The batches taken from the stream and not yet committed, oldest first. */
  std::deque<std::unique_ptr<Batch>> m_batches;
};
