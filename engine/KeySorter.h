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
 * Collects the match key of every file a scan accepts (by the scan's match options), writes each kRunKeys keys
 * as a sorted run to a nameless temporary file in the scan's temporary folder (one file reached twice is one
 * key), and at the end merges the runs into one sorted stream. A run that cannot be written or read ends the
 * stage with one error event in the scan's log; its cancel token stops the merge. The runs live as long as
 * the sorter, the stream as long as whoever takes it.
 */
class CKeySorter {
 public:
  /** A run is written when the in-memory keys reach this count. */
  static constexpr size_t kRunKeys = 4096;

  explicit CKeySorter(CScanContext& scan);
  ~CKeySorter();
  CKeySorter(const CKeySorter&) = delete;
  CKeySorter& operator=(const CKeySorter&) = delete;

  /** Adds an accepted file; writes a run at kRunKeys keys. False once a run could not be written (the scan ends). */
  bool Add(std::string_view name, const std::string& folder, const struct stat& st);
  /** The same with the file's properties given one by one. */
  bool Add(std::string_view name, const std::string& folder, int64_t size, int64_t lastWriteTime, uint64_t device,
           uint64_t inode);
  /**
   * The walk's end: writes the pending keys, merges the runs into one and hands it over as the sorted stream.
   * Null when no key was added, when a temporary file failed (HasFailed) or when the scan was cancelled.
   */
  std::unique_ptr<CDupFileTempStorage> Finish();

  /** True once a temporary file could not be written or read (an error event was sent). */
  bool HasFailed() const { return m_failed; }
  /** The runs written so far. */
  size_t GetRunCount() const { return m_runs.size(); }
  /** The keys not yet written to a run. */
  size_t GetPendingKeyCount() const { return m_keyRefs.size(); }

 private:
  bool FlushRun();
  bool MergeRuns();
  void Fail(const CTempRunError& error);

  CScanContext& m_scan;
  const MatchOptions m_options;
  bool m_failed = false;
  /** The pending keys, one after another (no allocation per file), and where each lies. */
  std::string m_keyBytes;
  std::vector<std::pair<size_t, size_t>> m_keyRefs;
  std::string m_keyBuffer;
  std::vector<std::unique_ptr<CDupFileTempStorage>> m_runs;
};
