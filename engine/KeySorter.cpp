// The sort stage of a scan: sorted runs of match keys and their merge.
#include "engine/KeySorter.h"

#include <algorithm>

#include "engine/DupFileInfo.h"
#include "engine/RunMerger.h"
#include "engine/ScanContext.h"
#include "platform/FileTime.h"

CKeySorter::CKeySorter(CScanContext& scan) : m_scan(scan), m_options(scan.settings.match) {
  m_keyRefs.reserve(kRunKeys);
}

CKeySorter::~CKeySorter() = default;

void CKeySorter::Fail(const CTempRunError& error) {
  if (!m_failed) m_scan.AddEvent({error.what(), kScanEventError, error.GetCode(), true});
  m_failed = true;
  m_keyBytes.clear();
  m_keyRefs.clear();
}

bool CKeySorter::Add(std::string_view name, const std::string& folder, const struct stat& st) {
  return Add(name, folder, st.st_size, TimeFromTimespec(st.st_mtim), st.st_dev, st.st_ino);
}

bool CKeySorter::Add(std::string_view name, const std::string& folder, int64_t size, int64_t lastWriteTime,
                     uint64_t device, uint64_t inode) {
  if (m_failed) return false;
  CDupFileInfo::BuildKey(m_keyBuffer, name, folder, size, lastWriteTime, device, inode, m_options);
  m_keyRefs.emplace_back(m_keyBytes.size(), m_keyBuffer.size());
  m_keyBytes += m_keyBuffer;
  return m_keyRefs.size() < kRunKeys || FlushRun();
}

bool CKeySorter::FlushRun() {
  if (m_failed) return false;
  std::vector<std::string_view> keys;
  keys.reserve(m_keyRefs.size());
  for (const auto& [offset, length] : m_keyRefs) keys.emplace_back(m_keyBytes.data() + offset, length);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  try {
    auto run = std::make_unique<CDupFileTempStorage>(m_scan.settings.tempFolder);
    m_runs.push_back(std::move(run));
    CDupFileTempStorage& written = *m_runs.back();
    written.OpenForWrite();
    for (const std::string_view key : keys) written.WriteLine(key);
    written.Close();
  } catch (const CTempRunError& error) {
    Fail(error);
    return false;
  }
  m_keyBytes.clear();
  m_keyRefs.clear();
  return true;
}

bool CKeySorter::MergeRuns() {
  try {
    while (m_runs.size() >= 2) {
      if (m_scan.IsCancelled()) return false;
      const size_t count = std::min(CRunMerger::kFanIn, m_runs.size());
      std::vector<CDupFileTempStorage*> inputs;
      for (size_t i = 0; i < count; ++i) inputs.push_back(m_runs[i].get());
      m_runs.push_back(std::make_unique<CDupFileTempStorage>(m_scan.settings.tempFolder));
      if (!CRunMerger::Merge(inputs, *m_runs.back(), m_scan.CancelToken())) return false;
      m_runs.erase(m_runs.begin(), m_runs.begin() + static_cast<std::ptrdiff_t>(count));
    }
  } catch (const CTempRunError& error) {
    Fail(error);
    return false;
  }
  return true;
}

std::unique_ptr<CDupFileTempStorage> CKeySorter::Finish() {
  if (m_failed || m_scan.IsCancelled()) return nullptr;
  if (!m_keyRefs.empty() && !FlushRun()) return nullptr;
  if (m_runs.size() >= 2 && !MergeRuns()) return nullptr;
  if (m_runs.empty()) return nullptr;
  std::unique_ptr<CDupFileTempStorage> stream = std::move(m_runs.front());
  m_runs.clear();
  return stream;
}
