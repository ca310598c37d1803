// One set of duplicate files.
#include "engine/DupGroup.h"

#include <algorithm>

#include "platform/FileUtil.h"

CDupGroup::CDupGroup() { m_files.reserve(2); }

int64_t CDupGroup::GetTotalSize() const {
  int64_t total = 0;
  for (const CDupFileInfo& file : m_files) total += file.GetSize();
  return total;
}

int64_t CDupGroup::GetTotalSizeOnDisk() const {
  int64_t total = 0;
  for (const CDupFileInfo& file : m_files) total += file.GetSizeOnDisk();
  return total;
}

void CDupGroup::ClearMarks() {
  for (CDupFileInfo& file : m_files) file.SetMark(0);
}

size_t CDupGroup::RemoveMissingFiles() {
  const auto gone = std::remove_if(m_files.begin(), m_files.end(),
                                   [](const CDupFileInfo& file) { return !CFileUtil::FileExists(file.GetFullPath()); });
  const size_t removed = static_cast<size_t>(m_files.end() - gone);
  m_files.erase(gone, m_files.end());
  return removed;
}

void CDupGroup::Clear() {
  m_files.clear();
  m_files.shrink_to_fit();
}

void CDupGroup::AddFile(const CDupFileInfo& record) {
  m_files.push_back(record);
  m_files.back().SetGroup(this);
}

void CDupGroup::AddFile(CDupFileInfo&& record) {
  m_files.push_back(std::move(record));
  m_files.back().SetGroup(this);
}
