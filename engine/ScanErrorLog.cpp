// The scan event log: lock-guarded adding, clearing and copying.
#include "engine/ScanErrorLog.h"

#include <utility>

CScanErrorLog& CScanErrorLog::GetInstance() {
  static CScanErrorLog log;
  return log;
}

void CScanErrorLog::Add(std::string text, int16_t severity, uint32_t errorCode, bool hasCode) {
  // The entry is built before the lock is taken, so the lock is held only for the append.
  CScanErrorEntry entry{std::move(text), severity, errorCode, hasCode};
  std::lock_guard lock(m_mutex);
  m_entries.push_back(std::move(entry));
}

void CScanErrorLog::Clear() {
  // Declared before the lock, `old` is destroyed after it, so the events swapped out are freed
  // once the lock is released.
  std::vector<CScanErrorEntry> old;
  std::lock_guard lock(m_mutex);
  old.swap(m_entries);
}

std::vector<CScanErrorEntry> CScanErrorLog::Entries() const {
  std::lock_guard lock(m_mutex);
  // The copy is made under the lock.
  return m_entries;
}

size_t CScanErrorLog::Count() const {
  std::lock_guard lock(m_mutex);
  return m_entries.size();
}
