// The process-wide statistics by file extension: files counted by the scan or import, and duplicates.
#include "engine/FileTypeStats.h"

#include "platform/PathParts.h"

namespace {
// The path splitter keeps at most this many bytes of an extension.
constexpr size_t kMaxExtension = 255;
}  // namespace

CFileTypeStats& CFileTypeStats::GetInstance() {
  static CFileTypeStats instance;
  return instance;
}

std::string CFileTypeStats::LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string CFileTypeStats::ExtensionKey(const std::string& fileName) {
  std::string ext = CPathParts(fileName).GetExt();
  if (ext.size() > kMaxExtension) ext.resize(kMaxExtension);
  return LowerAscii(std::move(ext));
}

void CFileTypeStats::AddFile(const std::string& fileName, int64_t size) {
  const std::string key = ExtensionKey(fileName);
  auto it = m_entries.find(key);
  if (it == m_entries.end()) it = m_entries.emplace(key, std::make_unique<CFileTypeInfo>(key)).first;
  it->second->AddFile(size);
}

void CFileTypeStats::AddDuplicate(const std::string& extension, int64_t size, int32_t count) {
  if (CFileTypeInfo* info = Lookup(LowerAscii(extension))) info->AddDuplicate(size, count);
}

CFileTypeInfo* CFileTypeStats::Lookup(const std::string& extension) {
  const auto it = m_entries.find(extension);
  return it == m_entries.end() ? nullptr : it->second.get();
}

void CFileTypeStats::Clear() {
  m_entries.clear();
  m_cursor = m_entries.end();
}

void CFileTypeStats::Swap(CFileTypeStats& other) {
  m_entries.swap(other.m_entries);
  m_cursor = m_entries.end();
  other.m_cursor = other.m_entries.end();
}

void CFileTypeStats::ResetCounts() {
  for (auto& [ext, info] : m_entries) info->ResetCounts();
}

void CFileTypeStats::ResetDuplicates() {
  for (auto& [ext, info] : m_entries) info->ResetDuplicates();
}

void CFileTypeStats::MoveFirst() { m_cursor = m_entries.begin(); }

CFileTypeInfo* CFileTypeStats::GetNext() {
  if (m_cursor == m_entries.end()) return nullptr;
  CFileTypeInfo* info = m_cursor->second.get();
  ++m_cursor;
  return info;
}
