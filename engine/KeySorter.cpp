// The sort stage of a scan: sorted runs of match keys and their merge.
#include "engine/KeySorter.h"

#include <algorithm>

#include "engine/DupFileInfo.h"
#include "engine/RunMerger.h"
#include "engine/ScanContext.h"
#include "platform/FileTime.h"

// A run size of 0 in the settings falls back to kRunKeys. The run limit is never below
// DescriptorShares::kFewestRuns.
CKeySorter::CKeySorter(CScanContext& scan)
    : m_scan(scan),
      m_options(scan.settings.match),
      m_runKeys(scan.settings.runKeys != 0 ? scan.settings.runKeys : kRunKeys),
      m_maxRuns(std::max(scan.settings.descriptors.runs, DescriptorShares::kFewestRuns)) {
  m_keyRefs.reserve(m_runKeys);
}

CKeySorter::~CKeySorter() = default;

void CKeySorter::Fail(const CTempRunError& error) {
  m_scan.Fail(error.what(), error.GetCode());
  m_keyBytes.clear();
  m_keyRefs.clear();
}

bool CKeySorter::Add(std::string_view name, const std::string& folder, const struct stat& st) {
  return Add(name, folder, st.st_size, TimeFromTimespec(st.st_mtim), st.st_dev, st.st_ino,
             CDupFileInfo::ChangeStampOf(st));
}

bool CKeySorter::Add(std::string_view name, const std::string& folder, int64_t size, int64_t lastWriteTime,
                     uint64_t device, uint64_t inode, uint32_t changeStamp) {
  if (m_scan.HasFailed()) return false;
  CDupFileInfo::BuildKey(m_keyBuffer, name, folder, size, lastWriteTime, device, inode, m_options, changeStamp);
  // Each key is recorded as an offset and length into m_keyBytes rather than a pointer, because
  // the append below may reallocate that string.
  m_keyRefs.emplace_back(m_keyBytes.size(), m_keyBuffer.size());
  m_keyBytes += m_keyBuffer;
  // True while fewer keys than the run size are pending; at the run size, the result is
  // FlushRun's.
  return m_keyRefs.size() < m_runKeys || FlushRun();
}

CKeySorter::Run CKeySorter::NewRun() {
  Run run{std::make_unique<CDupFileTempStorage>(m_scan.settings.tempFolder), 0};
  // Counts the runs already in m_runs plus this one. During MergeSmallest the inputs are still in
  // m_runs, so the merge output counts as one more.
  m_mostRunsOpen = std::max(m_mostRunsOpen, m_runs.size() + 1);
  return run;
}

bool CKeySorter::MergeSmallest(size_t count) {
  // The smallest runs first: each key is merged again only when its run has grown past its peers.
  std::stable_sort(m_runs.begin(), m_runs.end(), [](const Run& a, const Run& b) { return a.keys < b.keys; });
  count = std::min(count, m_runs.size());
  std::vector<CDupFileTempStorage*> inputs;
  size_t keys = 0;
  for (size_t i = 0; i < count; ++i) {
    inputs.push_back(m_runs[i].file.get());
    keys += m_runs[i].keys;
  }
  Run merged = NewRun();
  if (!CRunMerger::Merge(inputs, *merged.file, m_scan.CancelToken())) return false;
  merged.keys = keys;
  // The inputs are dropped only after the merge succeeds; on cancel they stay in m_runs.
  m_runs.erase(m_runs.begin(), m_runs.begin() + static_cast<std::ptrdiff_t>(count));
  m_runs.push_back(std::move(merged));
  return true;
}

bool CKeySorter::FlushRun() {
  if (m_scan.HasFailed()) return false;
  std::vector<std::string_view> keys;
  keys.reserve(m_keyRefs.size());
  // The views are built only after every append has finished, so the data pointer no longer moves.
  for (const auto& [offset, length] : m_keyRefs) keys.emplace_back(m_keyBytes.data() + offset, length);
  std::sort(keys.begin(), keys.end());
  // Equal keys, such as those of one file reached twice, are written once.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  try {
    // The new run and, at the end, the merge's output must find room: the smallest runs make it.
    if (m_runs.size() + 2 > m_maxRuns && !MergeSmallest(std::max<size_t>(2, m_maxRuns / 2))) return false;
    Run run = NewRun();
    run.file->OpenForWrite();
    for (const std::string_view key : keys) run.file->WriteLine(key);
    run.file->Close();
    run.keys = keys.size();
    m_runs.push_back(std::move(run));
  } catch (const CTempRunError& error) {
    Fail(error);
    return false;
  }
  // The pending keys are dropped only after their run is stored. When the merge is cancelled, they
  // stay pending.
  m_keyBytes.clear();
  m_keyRefs.clear();
  return true;
}

std::unique_ptr<CDupFileTempStorage> CKeySorter::Finish() {
  if (m_scan.IsCancelled()) return nullptr;
  if (!m_keyRefs.empty() && !FlushRun()) return nullptr;
  try {
    // The runs left fit in one merge with its output.
    if (m_runs.size() >= 2 && !MergeSmallest(m_runs.size())) return nullptr;
  } catch (const CTempRunError& error) {
    Fail(error);
    return nullptr;
  }
  // Empty when no key was ever added; otherwise the front run is the only one left.
  if (m_runs.empty() || m_scan.IsCancelled()) return nullptr;
  std::unique_ptr<CDupFileTempStorage> stream = std::move(m_runs.front().file);
  m_runs.clear();
  return stream;
}
