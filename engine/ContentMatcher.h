// Splits files of one size into classes of proven equal content, reading each file once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/DupFileInfo.h"
#include "engine/EngineSeams.h"
#include "engine/RecordChunks.h"
#include "engine/ScanContext.h"

class CWorkerPool;

/**
 * Sorts files of equal size into classes of equal content in stages: the first block of every file,
 * then its last block, then the rest in growing chunks (1 MiB, 4 MiB, 16 MiB, then 64 MiB at a time),
 * splitting each class after every stage by a 128-bit digest of what the stage read and dropping a class
 * as soon as it has one member. Each file is opened once as the file the walk saw (device, inode, size,
 * last-write second and the stamp of the finer times checked on the descriptor; no link in its last
 * component) and each byte is read once: the user's hash (what the results show) is fed from the same reads,
 * the last block kept aside until the chunks before it are read. A file that fits in the first block is read
 * in one go. The files of all blocks given at once are read in parallel on a worker pool. A file that cannot
 * be opened or read, or that vanishes or changes (its size, last-write or change time) between stages or
 * before its last read ends, leaves its class with a warning event;
 * a file that cannot be opened or read for want of descriptors or memory fails the scan instead (it is not unlike
 * the others).
 * A class is never formed by a 32-bit checksum alone.
 *
 * A block may hold a million files, so a file costs little while it waits: its record, the digest of its
 * last stage and nothing else. What its reads need (the open file, its identity, the running hash, a kept
 * last block) exists only from its first open until its last read is done or it drops out, so a block of
 * files read in one stage holds that state for as many files as threads are reading.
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
    /** The members of the classes of two or more files of equal content, class after class: indices into the
     *  block, ascending within a class; the classes ordered by their first member. */
    std::vector<uint32_t> members;
    /** Where each class ends in `members`, in class order. */
    std::vector<uint32_t> classEnds;
    /** Warnings about the block's files that could not take part, in the order of the files. */
    std::vector<ScanEvent> events;

    /** The number of classes. */
    size_t ClassCount() const { return classEnds.size(); }
    /** The members of class `i`. */
    std::span<const uint32_t> Class(size_t i) const {
      const uint32_t begin = i == 0 ? 0 : classEnds[i - 1];
      return {members.data() + begin, classEnds[i] - begin};
    }
  };

  /**
   * A comparison by the hash type and content options of `scan`'s settings, on `pool`. The scan's cancel
   * token ends it at the next read; its pause gate is passed before every read. `sharers` comparisons that
   * run at once split the limits on open files and kept last blocks evenly.
   */
  CContentMatcher(CScanContext& scan, CWorkerPool& pool, unsigned sharers = 1);
  ~CContentMatcher();
  CContentMatcher(const CContentMatcher&) = delete;
  CContentMatcher& operator=(const CContentMatcher&) = delete;

  /**
   * Classifies each block (records of one size and of distinct files) and stores the user's hash in every
   * record whose file was read to its end (every member of a class among them). The answer has one result per
   * block, in order; after a cancel it is incomplete and must not be used.
   */
  std::vector<BlockResult> Classify(const std::vector<CRecordChunks*>& blocks);

  /**
   * The candidate files held open at once when the options leave it to the scan's descriptors: its content
   * share less the sorted stream and what `threads` threads may be opening at the same time.
   */
  static size_t DefaultMaxOpenFiles(const DescriptorShares& shares, unsigned threads);

 private:
  struct Stream;
  struct Candidate;
  struct Class;
  /** Where the bytes of a read go besides the stage's digest. */
  enum class Sink { Hash, Keep, None };
  /** Bytes of a cache line on the processors the program runs on. */
  static constexpr size_t kCacheLine = 64;

  bool IsCancelled() const { return m_scan.IsCancelled(); }
  /** Runs `step` for `count` files of one folder (candidate numbers) that follow each other in the reading order. */
  void RunSteps(const uint32_t* run, size_t count, int step);
  /** `folder`: the file's folder open as a descriptor, or -1 to open the file by its whole path. */
  void RunStep(Candidate& candidate, int step, int folder);
  /** The slot of the file's read state (empty while it has none). */
  std::unique_ptr<Stream>& StreamOf(const Candidate& candidate);
  /** True while the file is open. */
  bool IsOpen(const Candidate& candidate);
  bool Open(Candidate& candidate, int folder);
  bool StillTheSame(Candidate& candidate);
  bool ReadRange(Candidate& candidate, EContentStep step, int64_t begin, int64_t end, Sink sink);
  bool ReadTail(Candidate& candidate, int64_t size);
  bool HashTail(Candidate& candidate, int64_t size);
  /**
   * Splits the class `members` (candidate numbers, ascending) in place by the digest of the last stage, and also
   * by the hash text when `byHashText`: the runs of two or more equal members move to its front, each still
   * ascending, and where each run ends (counted from the front) is appended to `ends`. Lets go of the members
   * left alone and of those that dropped out. Answers how many members the runs hold.
   */
  size_t Split(std::span<uint32_t> members, bool byHashText, std::vector<uint32_t>& ends);
  void Close(Candidate& candidate);
  /** Ends the reads of a file: closes it and lets go of its running hash and what it kept. */
  void EndReads(Candidate& candidate);
  void Fail(Candidate& candidate, int err);
  /** Fail for a file that could not be read for want of memory; throws nothing, whatever memory is left. */
  void FailForWantOfMemory(Candidate& candidate) noexcept;
  void FailChanged(Candidate& candidate);
  /** Takes a file out of the comparison with `event` for the scan's log. */
  void Leave(Candidate& candidate, std::optional<ScanEvent> event);

  CScanContext& m_scan;
  HashType m_hashType;
  ContentCheckOptions m_options;
  CWorkerPool& m_pool;
  size_t m_maxOpenFiles;
  size_t m_maxRetainedTails;
  // The counters every reading thread changes on each open and close have a cache line of their own: beside the
  // fields each step reads, they made every thread miss on those.
  alignas(kCacheLine) std::atomic<size_t> m_openFiles{0};
  std::atomic<size_t> m_retainedTails{0};
  /** The files of the blocks being classified, block after block, in the order of their records. */
  alignas(kCacheLine) std::vector<Candidate> m_candidates;
  /**
   * The read state of each candidate, by candidate number, when some file is read over several steps; empty when
   * every file is read whole in one step (its state then lives on the thread that reads it, for that step).
   */
  std::vector<std::unique_ptr<Stream>> m_streams;
  /** Warnings about files that left, with the number of their candidate. */
  std::vector<std::pair<size_t, ScanEvent>> m_events;
  std::mutex m_eventsMutex;
};
