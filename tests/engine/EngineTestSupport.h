// Helpers for the duplicate engine tests: a recorder of the content comparison's reads and a whole scan of a test tree.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ContentMatcher.h"
#include "engine/DupList.h"
#include "engine/EngineSeams.h"
#include "engine/FileTypeStats.h"
#include "engine/FolderWalker.h"
#include "engine/MatchOptions.h"
#include "engine/NotifyHub.h"
#include "engine/ScanContext.h"
#include "engine/ScanErrorLog.h"
#include "tests/support/FileSizeLimit.h"

/** The opens and reads of one file during a content comparison. */
struct FileReads {
  int opens = 0;
  /** Each read as (offset, length), in the order they were asked for. */
  std::vector<std::pair<int64_t, int64_t>> ranges;
  /** Reads by step. */
  std::map<EContentStep, int> reads;
  int64_t bytes = 0;
};

/** Records every open and read of the content comparison, per path (from any thread). */
class ReadRecorder {
 public:
  /** Comparison options whose hook records here (and then calls `then`, when given); valid while this lives. */
  ContentCheckOptions Options(ContentReadHook then = {});
  /** What was recorded so far. */
  std::map<std::string, FileReads> Reads() const;
  /** True when every recorded file was opened once and no byte of it was read twice. */
  static bool EachFileOpenedAndReadOnce(const std::map<std::string, FileReads>& reads, std::string& why);

 private:
  struct Shared {
    std::mutex mutex;
    std::map<std::string, FileReads> reads;
  };
  std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

/** A hash that gives every file the same checksum, as a 32-bit collision would. */
ContentHashFactory CollidingHash();

/** A scan context on a hub, an event log and file-type statistics of its own. */
struct TestScanContext {
  CNotifyHub hub;
  CScanErrorLog log;
  CFileTypeStats stats;
  CScanContext scan{hub, log, stats};

  /** The events the scan reported, in order. */
  std::vector<ScanEvent> Events() const;
};

/** What a scan of a test tree found. */
struct TestScanResult {
  /** Each group as paths relative to the tree, sorted; the groups sorted. */
  std::vector<std::vector<std::string>> groups;
  size_t groupCount = 0;
  int32_t duplicateCount = 0;
  int64_t totalSize = 0;
  int32_t files = 0;
  std::vector<ScanEvent> events;
  bool completed = false;
};

/** Scans folders of a tree the way the scan thread does (walk, sorted runs and merge, comparison). */
struct TestScan {
  std::string root;
  std::vector<std::string> scanPaths;
  MatchOptions options;
  WalkOptions walk;
  ContentCheckOptions content;
  std::string tempFolder;
  /** Called after the walk, before the comparison (to change the tree in between). */
  std::function<void()> beforeCompare;
  /** Keys per sorted run; 0 for the sorter's own. */
  size_t runKeys = 0;
  /** The stages' shares of descriptors; none for those the context measured when it was made. */
  std::optional<DescriptorShares> descriptors;

  /** Runs the scan on a fresh context into `list` (emptied first). */
  TestScanResult Run(CDupList& list) const;
  /** The same on `context` (its match, content and temporary folder settings are replaced by the scan's). */
  TestScanResult Run(CDupList& list, TestScanContext& context) const;
};

/**
 * Lowers the process's soft limit on open descriptors while it lives, so that `spare` more can be opened (while
 * none is closed) and opening one more fails as in a process at its limit.
 */
class DescriptorLimit {
 public:
  explicit DescriptorLimit(size_t spare);
  ~DescriptorLimit();
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;
  /** True when the limit could be set. */
  bool IsSet() const { return m_set; }

 private:
  uint64_t m_old = 0;
  bool m_set = false;
};

/** The descriptors this process holds open that name something under `root`. */
size_t OpenDescriptorsUnder(const std::string& root);

/** Match options of names and sizes, without contents. */
MatchOptions NamesAndSizes();

/** A prefix followed by a number. */
std::string Numbered(const char* prefix, int number);

/** The names of the files in a folder whose name starts with "gmr" and ends with ".tmp". */
std::vector<std::string> TempRunFiles(const std::string& folder);
