// Helpers for the duplicate engine tests: a real content hasher and a whole scan of a test tree.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DupList.h"
#include "engine/EngineSeams.h"
#include "engine/FolderWalker.h"
#include "engine/MatchOptions.h"

/** Hashes the whole file with xxHash 64 (upper-case hex) and counts the calls per path. */
class TestHasher {
 public:
  /** The hasher as the engine takes it; it stays valid while this object lives. */
  ContentHashFn Function();
  /** How often each path was hashed. */
  const std::map<std::string, int>& Calls() const { return *m_calls; }

 private:
  std::shared_ptr<std::map<std::string, int>> m_calls = std::make_shared<std::map<std::string, int>>();
};

/** A hasher that gives every readable file the same checksum, as a 32-bit collision would. */
ContentHashFn CollidingHasher();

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

/** Scans folders of a tree the way the scan thread does (walk, runs, merge, comparison). */
struct TestScan {
  std::string root;
  std::vector<std::string> scanPaths;
  MatchOptions options;
  WalkOptions walk;
  ContentHashFn hasher;
  std::string tempFolder;
  /** Called after the walk, before the comparison (to change the tree in between). */
  std::function<void()> beforeCompare;

  TestScanResult Run(CDupList& list) const;
};

/** The names of the files in a folder whose name starts with "gmr" and ends with ".tmp". */
std::vector<std::string> TempRunFiles(const std::string& folder);
