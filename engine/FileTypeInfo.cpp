// One entry of the file-type statistics: an extension's file and duplicate counts and sizes.
#include "engine/FileTypeInfo.h"

#include <algorithm>

#include "platform/FileTypeName.h"
#include "platform/NumberFormatter.h"

const std::string& CFileTypeInfo::GetTypeName() {
  // An empty name means not asked yet; since a miss stores "unknown", the lookup runs at most once
  // per entry.
  if (m_typeName.empty()) {
    m_typeName = FileTypeNameOfExtension(m_extension);
    if (m_typeName.empty()) m_typeName = "unknown";
  }
  return m_typeName;
}

std::string CFileTypeInfo::GetFileCountText() const { return CNumberFormatter::GetInstance().Format(m_fileCount); }

std::string CFileTypeInfo::GetDupCountText() const { return CNumberFormatter::GetInstance().Format(m_dupCount); }

// For example, 250 duplicate bytes of 1000 total give 25.0.
double CFileTypeInfo::GetDupSizePercent() const {
  if (m_totalSize == 0) return 0.0;
  return static_cast<double>(m_dupSize) / static_cast<double>(m_totalSize) * 100.0;
}

void CFileTypeInfo::AddFile(int64_t size) {
  ++m_fileCount;
  m_totalSize += size;
}

void CFileTypeInfo::RemoveFile(int64_t size) {
  // Removing from an entry with no files changes nothing.
  if (m_fileCount == 0) return;
  --m_fileCount;
  // Clamped at 0: removing 300 bytes from a total of 200 leaves 0.
  m_totalSize = std::max<int64_t>(0, m_totalSize - size);
}

// Neither number is checked or clamped; the caller's count is added as given.
void CFileTypeInfo::AddDuplicate(int64_t size, int32_t count) {
  m_dupCount += count;
  m_dupSize += size;
}

void CFileTypeInfo::ResetDuplicates() {
  m_dupCount = 0;
  m_dupSize = 0;
}
