// One set of duplicate files.
#include "engine/DupGroup.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "platform/FileUtil.h"

// On a target with 8-byte pointers this is the pointer plus two 32-bit words, the size and the
// capacity packed with the ownership bit.
static_assert(sizeof(CDupGroup) == 16, "a group of the list costs sixteen bytes beside its records");

// The capacity is clamped to kMostFiles so it fits the 31-bit field, and ownership is 0 so
// FreeStorage never deletes the list's store.
CDupGroup::CDupGroup(CDupFileInfo* storage, size_t capacity)
    : m_files(storage), m_capacity(static_cast<uint32_t>(std::min(capacity, kMostFiles))), m_ownsStorage(0) {}

CDupGroup::~CDupGroup() { Clear(); }

int64_t CDupGroup::GetTotalSize() const {
  int64_t total = 0;
  for (const CDupFileInfo& file : GetFiles()) total += file.GetSize();
  return total;
}

int64_t CDupGroup::GetTotalSizeOnDisk() const {
  int64_t total = 0;
  for (const CDupFileInfo& file : GetFiles()) total += file.GetSizeOnDisk();
  return total;
}

size_t CDupGroup::RemoveMissingFiles() {
  return RemoveFilesIf([](const CDupFileInfo& file) { return !CFileUtil::FileExists(file.GetFullPath()); });
}

// After Clear the group owns null storage, so the next AddFile grows into storage of its own.
void CDupGroup::Clear() {
  std::destroy(m_files, m_files + m_size);
  m_size = 0;
  FreeStorage();
}

void CDupGroup::AddFile(CDupFileInfo&& record) {
  // A capacity of 0 or 1 becomes 2, otherwise it doubles: 2, 4, 8, and so on; Grow clamps at
  // kMostFiles.
  if (m_size == m_capacity) Grow(m_capacity < 2 ? 2 : 2 * static_cast<size_t>(m_capacity));
  CDupFileInfo* added = new (m_files + m_size) CDupFileInfo(std::move(record));
  ++m_size;
  added->SetGroup(this);
}

void CDupGroup::Grow(size_t capacity) {
  if (capacity > kMostFiles) {
    // The length error comes only when the group is already full at the limit; below it the last
    // growth stops at the limit.
    if (m_size == kMostFiles) throw std::length_error("too many files in one group");
    capacity = kMostFiles;
  }
  auto* storage = static_cast<CDupFileInfo*>(::operator new(capacity * sizeof(CDupFileInfo)));
  std::uninitialized_move(m_files, m_files + m_size, storage);
  // The moved-from records are destroyed before the old storage is freed, and given storage is
  // only released, not deleted.
  std::destroy(m_files, m_files + m_size);
  FreeStorage();
  m_files = storage;
  m_capacity = static_cast<uint32_t>(capacity);
  m_ownsStorage = 1;
}

void CDupGroup::FreeStorage() {
  if (m_ownsStorage != 0) ::operator delete(m_files);
  m_files = nullptr;
  m_capacity = 0;
  // Null storage counts as owned, so storage allocated later by Grow is deleted.
  m_ownsStorage = 1;
}
