// The duplicate list: the result of the last scan or import, and the sort and comparison that produce it.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/ContentMatcher.h"
#include "engine/DupFileTempStorage.h"
#include "engine/DupGroup.h"
#include "engine/EngineSeams.h"
#include "engine/MatchOptions.h"
#include "engine/SharedText.h"
#include "engine/WorkerPool.h"

/**
 * Collects the match keys of the files a scan accepts into sorted runs of 4096 keys on temporary files,
 * merges the runs into one sorted stream and reads it in blocks of files that share every matched property
 * but content; each block becomes one group, or, when contents are matched, one group per class of equal
 * content. The contents of many blocks are compared at once on a worker pool, but groups, progress and
 * events go out in the order of the stream, as if each block were compared when it ends. A failure to write
 * or read a temporary file ends the work with an error event; temporary files never outlive the list's use
 * of them.
 */
class CDupList {
 public:
  /** A run is written when the in-memory keys reach this count. */
  static constexpr size_t kRunKeys = 4096;
  /** Blocks whose contents are to be compared are gathered until they hold this many files or bytes. */
  static constexpr size_t kContentBatchFiles = 4096;
  static constexpr int64_t kContentBatchBytes = int64_t{512} << 20;

  using GroupFoundFn = std::function<void(CDupGroup&)>;
  using ProgressFn = std::function<void(int32_t duplicateCount)>;

  /** The process-wide list. */
  static CDupList& GetInstance();
  CDupList();
  ~CDupList();
  CDupList(const CDupList&) = delete;
  CDupList& operator=(const CDupList&) = delete;

  /** The match options of the next keys and comparison (set before the first AddFoundFile of a scan). */
  void SetMatchOptions(const MatchOptions& options) { m_options = options; }
  const MatchOptions& GetMatchOptions() const { return m_options; }
  /** How contents are read and hashed (tests watch the reads or replace the hash). */
  void SetContentCheckOptions(ContentCheckOptions options) { m_contentOptions = std::move(options); }
  /** Receives the events of the sort and comparison (parse warnings, temporary file errors). */
  void SetEventSink(ScanEventSink sink) { m_eventSink = std::move(sink); }
  /** Called for each group when it is complete and appended. */
  void SetGroupFoundHandler(GroupFoundFn handler) { m_groupFound = std::move(handler); }
  /** Called with the duplicate count every `step` compared lines; a step below 1 counts as 1. */
  void SetProgressHandler(ProgressFn handler, int32_t step);
  /** Called between lines and between reads; it may block while the scan is paused. */
  void SetPauseGate(std::function<void()> gate) { m_pauseGate = std::move(gate); }
  /** The folder for temporary runs; empty for the system's temporary folder. */
  void SetTempFolder(std::string folder) { m_tempFolder = std::move(folder); }

  /** Deletes every group, zeroes the counters, clears the cancel and failure flags and removes every temporary file. */
  void Reset();
  /** Asks the merge and comparison to stop; safe from any thread. */
  void Cancel() { m_cancel.store(true); }
  bool IsCancelled() const { return m_cancel.load(); }
  /** The cancel flag, for a hasher that should stop with the list. */
  const std::atomic<bool>& GetCancelFlag() const { return m_cancel; }
  /** True when a temporary file could not be written or read since the last reset (an error event was sent). */
  bool HasFailed() const { return m_failed; }

  /** Adds an accepted file; writes a run at 4096 keys. False once a run could not be written (the scan must end). */
  bool AddFoundFile(std::string_view name, const std::string& folder, const struct stat& st);
  /** The same with the file's properties given one by one. */
  bool AddFoundFile(std::string_view name, const std::string& folder, int64_t size, int64_t lastWriteTime,
                    uint64_t device, uint64_t inode);
  /** Writes the pending keys as one sorted run (doubles dropped); false when it fails. */
  bool FlushRun();
  /** Merges the runs until one is left; false when cancelled or when a temporary file fails. */
  bool MergeRuns();
  /** The walk's end: writes the pending keys, merges, and keeps the single run as the stream; false on failure or cancel. */
  bool FinishRuns();
  /**
   * Reads the stream and forms the groups; `filesFound` starts the progress counter. The stream is deleted
   * afterwards. False when the stream could not be read.
   */
  bool CompareSortedStream(int32_t filesFound);
  /** Removes every run file and the pending keys. */
  void DeleteTempStorages();
  /** Removes the stream file, when there is one. */
  void DeleteStreamFile();
  /** Removes the files that no longer exist, drops groups left with fewer than two, recounts; answers the files removed. */
  size_t PurgeMissingFiles();
  /**
   * Marks, for every file of every group in list order, whether it no longer exists (1) or does (0); the
   * work is shared among `threads` threads. `stop`, when given, ends it early (the flags are then
   * incomplete); `done`, when given, counts the files looked at.
   */
  std::vector<uint8_t> FindMissingFiles(unsigned threads = 1, const std::atomic<bool>* stop = nullptr,
                                        std::atomic<size_t>* done = nullptr) const;
  /**
   * Removes the files flagged 1 (one flag per file of every group, in list order, as FindMissingFiles
   * gives them), drops groups left with fewer than two, recounts; answers the files removed.
   */
  size_t PurgeFiles(const std::vector<uint8_t>& gone);
  /**
   * Appends a group built elsewhere (the report import): points its files at it and counts them. Equal
   * folder texts of the list's files share one buffer.
   */
  CDupGroup& AppendGroup(std::unique_ptr<CDupGroup> group);
  /** The list's shared copy of a text (folders and owners of the files it holds). */
  CSharedText InternText(std::string_view text) { return m_texts.Intern(text); }
  /** Resets, then takes over every group and counter of `other`, which is left empty. */
  void ReplaceWith(CDupList& other);

  const std::vector<std::unique_ptr<CDupGroup>>& GetGroups() const { return m_groups; }
  size_t GetGroupCount() const { return m_groups.size(); }
  /** Files in all groups (every member counts). */
  int32_t GetDuplicateCount() const { return m_duplicateCount.load(); }
  /** Sum of the sizes of all files in all groups. */
  int64_t GetTotalSize() const { return m_totalSize.load(); }
  size_t GetRunCount() const { return m_runs.size(); }
  size_t GetPendingKeyCount() const { return m_keyRefs.size(); }
  /** The path of the sorted stream between FinishRuns and the end of the comparison; empty otherwise. */
  std::string GetStreamPath() const { return m_stream ? m_stream->GetPath() : std::string(); }
  /** The paths of every temporary file the list holds now (runs and stream). */
  std::vector<std::string> GetTempFilePaths() const;

 private:
  void Fail(const CTempRunError& error);
  void SendEvent(ScanEvent event) const;
  /** A block of the stream on its way to becoming groups. */
  struct PendingBlock {
    std::vector<CDupFileInfo> records;
    /** Progress messages due for the block's lines. */
    int32_t progressCalls = 0;
    /** Events of its lines and files, in order. */
    std::vector<ScanEvent> events;
    bool needsContent = false;
    std::vector<std::vector<size_t>> classes;
  };

  void CloseBlock(PendingBlock& block);
  void StartComparing();
  void FinishComparing(bool commit);
  void CommitBlock(PendingBlock& block);
  void AddGroup(std::vector<CDupFileInfo>& block, const std::vector<size_t>& members);

  MatchOptions m_options;
  ContentCheckOptions m_contentOptions;
  ScanEventSink m_eventSink;
  GroupFoundFn m_groupFound;
  ProgressFn m_progress;
  int32_t m_progressStep = 5;
  std::function<void()> m_pauseGate;
  std::string m_tempFolder;

  std::atomic<bool> m_cancel{false};
  bool m_failed = false;
  /** The pending keys, one after another (no allocation per file), and where each lies. */
  std::string m_keyBytes;
  std::vector<std::pair<size_t, size_t>> m_keyRefs;
  std::vector<std::unique_ptr<CDupFileTempStorage>> m_runs;
  std::unique_ptr<CDupFileTempStorage> m_stream;
  /** Blocks waiting for their contents to be compared, and those behind them, in stream order. */
  std::vector<PendingBlock> m_pending;
  size_t m_pendingFiles = 0;
  int64_t m_pendingBytes = 0;
  std::unique_ptr<CWorkerPool> m_pool;
  /** The batch being compared on m_comparing while the stream is read on, and what the comparison found. */
  std::vector<PendingBlock> m_compared;
  std::vector<CContentMatcher::BlockResult> m_comparedResults;
  std::thread m_comparing;
  std::vector<std::unique_ptr<CDupGroup>> m_groups;
  CTextPool m_texts;
  std::string m_keyBuffer;
  std::atomic<int32_t> m_duplicateCount{0};
  std::atomic<int64_t> m_totalSize{0};
};
