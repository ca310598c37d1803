// Splits files of one size into classes of proven equal content, reading each file once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/DupFileInfo.h"
#include "engine/EngineSeams.h"
#include "engine/ScanContext.h"

class CWorkerPool;

/**
 * Sorts files of equal size into classes of equal content in stages: the first block of every file,
 * then its last block, then the rest in growing chunks (1 MiB, 4 MiB, 16 MiB, then 64 MiB at a time),
 * splitting each class after every stage by a 128-bit digest of what the stage read and dropping a class
 * as soon as it has one member. Each file is opened once as the file the walk saw (device, inode, size and
 * last-write time checked on the descriptor; no link in its last component) and each byte is read once:
 * the user's hash (what the results show) is fed from the same reads, the last block kept aside until the
 * chunks before it are read. A file that fits in the first block is read in one go. The files of all
 * blocks given at once are read in parallel on a worker pool. A file that cannot be opened or read, or that
 * vanishes or changes between stages or before its last read ends, leaves its class with a warning event;
 * a file that cannot be opened for want of descriptors fails the scan instead (it is not unlike the others).
 * A class is never formed by a 32-bit checksum alone.
 */
class CContentMatcher {
 public:
  /** Candidate files held open at once at most, however many descriptors are free. */
  static constexpr size_t kMostOpenFiles = 4096;
  /** The first stage reads this much of each file (all of a file this size or smaller). */
  static constexpr int64_t kHeadSize = 64 * 1024;
  /** The second stage reads this much from the end of a larger file. */
  static constexpr int64_t kTailSize = 16 * 1024;
  /** The first chunk after the head; each next one is four times larger, up to kLargestChunk. */
  static constexpr int64_t kFirstChunk = 1 << 20;
  static constexpr int64_t kLargestChunk = 64 << 20;
  /** One read asks for this much at most; cancel and pause are looked at between reads. */
  static constexpr size_t kReadSize = 1 << 20;

  /** What the comparison found in one block. */
  struct BlockResult {
    /** Classes of two or more files of equal content, as indices into the block, each ascending, ordered by
     *  their first member. */
    std::vector<std::vector<size_t>> classes;
    /** Warnings about the block's files that could not take part, in the order of the files. */
    std::vector<ScanEvent> events;
  };

  /**
   * A comparison by the hash type and content options of `scan`'s settings, on `pool`. The scan's cancel
   * token ends it at the next read; its pause gate is passed before every read. `sharers` comparisons that
   * run at once split the limits on open files and kept last blocks evenly.
   */
  CContentMatcher(CScanContext& scan, CWorkerPool& pool, unsigned sharers = 1);

  /**
   * Classifies each block (records of one size and of distinct files) and stores the user's hash in every
   * record that ends up in a class. The answer has one result per block, in order; after a cancel it is
   * incomplete and must not be used.
   */
  std::vector<BlockResult> Classify(const std::vector<std::vector<CDupFileInfo>*>& blocks);

  /**
   * The candidate files held open at once when the options leave it to the scan's descriptors: its content
   * share less the sorted stream and what `threads` threads may be opening at the same time.
   */
  static size_t DefaultMaxOpenFiles(const DescriptorShares& shares, unsigned threads);

 private:
  struct Candidate;
  struct Class;
  /** Where the bytes of a read go besides the stage's digest. */
  enum class Sink { Hash, Keep, None };

  bool IsCancelled() const { return m_scan.IsCancelled(); }
  /** Runs `step` for `count` files of one folder that follow each other in the reading order. */
  void RunSteps(Candidate* const* run, size_t count, int step);
  /** `folder`: the file's folder open as a descriptor, or -1 to open the file by its whole path. */
  void RunStep(Candidate& candidate, int step, int folder);
  bool Open(Candidate& candidate, int folder);
  bool StillTheSame(Candidate& candidate);
  bool ReadRange(Candidate& candidate, EContentStep step, int64_t begin, int64_t end, Sink sink);
  bool ReadTail(Candidate& candidate, int64_t size);
  bool HashTail(Candidate& candidate, int64_t size);
  std::vector<std::vector<Candidate*>> SplitByKey(const std::vector<Candidate*>& members, bool byHashText);
  void Close(Candidate& candidate);
  /** Closes a file that takes no further part and lets go of what it kept. */
  void Drop(Candidate& candidate);
  void Fail(Candidate& candidate, int err);
  void FailChanged(Candidate& candidate);

  CScanContext& m_scan;
  HashType m_hashType;
  ContentCheckOptions m_options;
  CWorkerPool& m_pool;
  size_t m_maxOpenFiles;
  size_t m_maxRetainedTails;
  std::atomic<size_t> m_openFiles{0};
  std::atomic<size_t> m_retainedTails{0};
};
