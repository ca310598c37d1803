// The sort stage of a scan: match keys into sorted runs on temporary files, merged into one sorted stream.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/DupFileTempStorage.h"
#include "engine/MatchOptions.h"

class CScanContext;

/**
 * Collects the match key of every file a scan accepts (by the scan's match options), writes each run of keys
 * (kRunKeys, or the scan's own run size) as a sorted run to a nameless temporary file in the scan's temporary
 * folder (one file reached twice is one key), and at the end merges the runs into one sorted stream. The runs
 * open at once stay within the scan's share of descriptors for runs, however many files come: before a new
 * run would pass it, the smallest runs are merged into one while the walk goes on. A run that cannot be
 * written or read fails the scan (CScanContext::Fail); its cancel token stops the merge. The runs live as long
 * as the sorter, the stream as long as whoever takes it.
 */
class CKeySorter {
 public:
  /** A run is written when the in-memory keys reach this count (unless the scan's settings give another). */
  static constexpr size_t kRunKeys = 4096;

  explicit CKeySorter(CScanContext& scan);
  ~CKeySorter();
  CKeySorter(const CKeySorter&) = delete;
  CKeySorter& operator=(const CKeySorter&) = delete;

  /** Adds an accepted file; writes a run when the keys reach the run size. False once the scan failed. */
  bool Add(std::string_view name, const std::string& folder, const struct stat& st);
  /** The same with the file's properties given one by one (a change stamp of 0 when it is not known). */
  bool Add(std::string_view name, const std::string& folder, int64_t size, int64_t lastWriteTime, uint64_t device,
           uint64_t inode, uint32_t changeStamp = 0);
  /**
   * The walk's end: writes the pending keys, merges the runs into one and hands it over as the sorted stream.
   * Null when no key was added, when the scan failed or when it was cancelled.
   */
  std::unique_ptr<CDupFileTempStorage> Finish();

  /** The runs open now (written and not yet merged into another). */
  size_t GetRunCount() const { return m_runs.size(); }
  /** The most runs that were open at once, a merge's output included. */
  size_t GetMostRunsOpen() const { return m_mostRunsOpen; }
  /** The keys not yet written to a run. */
  size_t GetPendingKeyCount() const { return m_keyRefs.size(); }

 private:
  /** One sorted run and how many keys it holds. */
  struct Run {
    std::unique_ptr<CDupFileTempStorage> file;
    size_t keys = 0;
  };

  bool FlushRun();
  /** A new empty run, counted among those open; throws CTempRunError. */
  Run NewRun();
  /** Merges the `count` smallest runs into one; false on cancel; throws CTempRunError. */
  bool MergeSmallest(size_t count);
  void Fail(const CTempRunError& error);

  CScanContext& m_scan;
  const MatchOptions m_options;
  const size_t m_runKeys;
  /** Runs open at once at most, a merge's output included. */
  const size_t m_maxRuns;
  size_t m_mostRunsOpen = 0;
  /** The pending keys, one after another (no allocation per file), and where each lies. */
  std::string m_keyBytes;
  std::vector<std::pair<size_t, size_t>> m_keyRefs;
  std::string m_keyBuffer;
  std::vector<Run> m_runs;
};
