// The process-wide statistics by file extension: files counted by the scan or import, and duplicates.
#include "engine/FileTypeStats.h"

#include "platform/AsciiText.h"

CFileTypeStats& CFileTypeStats::GetInstance() {
  // A function-local static, built on the first call and shared by every caller.
  static CFileTypeStats instance;
  return instance;
}

std::string_view CFileTypeStats::ExtensionKeyInto(std::string_view fileName, char (&buffer)[kMaxExtension]) {
  // The last dot, when no "/" follows it, starts the extension of the last component; the path is not split,
  // as this runs for every file the scan finds.
  const size_t dot = fileName.rfind('.');
  // "a.tar.gz" gives ".gz"; "dir.d/file" has a slash after its last dot, so it has no extension
  // and the key is empty.
  if (dot == std::string_view::npos || fileName.find('/', dot) != std::string_view::npos) return {};
  // At most 255 bytes from the dot on are kept, dot included, so the fixed buffer always holds
  // them.
  const std::string_view ext = fileName.substr(dot, kMaxExtension);
  // The key is folded into the caller's buffer instead of a new string; the returned view is valid
  // only while that buffer lives.
  for (size_t i = 0; i < ext.size(); ++i) buffer[i] = FoldAscii(ext[i]);
  return {buffer, ext.size()};
}

std::string CFileTypeStats::ExtensionKey(std::string_view fileName) {
  char buffer[kMaxExtension];
  return std::string(ExtensionKeyInto(fileName, buffer));
}

void CFileTypeStats::AddFile(std::string_view fileName, int64_t size) {
  char buffer[kMaxExtension];
  const std::string_view key = ExtensionKeyInto(fileName, buffer);
  auto it = m_entries.find(key);
  // The transparent comparator lets find take the view directly; a string is built only for a new
  // extension.
  if (it == m_entries.end()) it = m_entries.emplace(std::string(key), std::make_unique<CFileTypeInfo>(std::string(key))).first;
  it->second->AddFile(size);
}

void CFileTypeStats::RemoveFile(std::string_view fileName, int64_t size) {
  char buffer[kMaxExtension];
  // Unlike AddFile, no entry is created here.
  const auto it = m_entries.find(ExtensionKeyInto(fileName, buffer));
  if (it != m_entries.end()) it->second->RemoveFile(size);
}

void CFileTypeStats::AddDuplicate(const std::string& extension, int64_t size, int32_t count) {
  // Keys are stored folded and Lookup does not fold, so the extension is lower-cased first.
  if (CFileTypeInfo* info = Lookup(LowerAscii(extension))) info->AddDuplicate(size, count);
}

CFileTypeInfo* CFileTypeStats::Lookup(const std::string& extension) {
  const auto it = m_entries.find(extension);
  return it == m_entries.end() ? nullptr : it->second.get();
}

void CFileTypeStats::Clear() {
  m_entries.clear();
  // Clearing the map invalidates every iterator, so the cursor goes back to end and GetNext
  // answers null until MoveFirst.
  m_cursor = m_entries.end();
}

void CFileTypeStats::Swap(CFileTypeStats& other) {
  m_entries.swap(other.m_entries);
  // After the swap the old iterators point into the other object's map, so both cursors are reset.
  m_cursor = m_entries.end();
  other.m_cursor = other.m_entries.end();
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
