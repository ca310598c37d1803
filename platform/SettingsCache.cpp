// Objects that keep values read from the user's settings and data files, and reading them all again.
#include "platform/SettingsCache.h"

#include <mutex>

namespace {

struct SCacheList {
  std::mutex lock;
  CSettingsCache* first = nullptr;
};

// Never destroyed: settings objects built on first use leave the list during the process's exit.
SCacheList& Caches() {
  static SCacheList* const list = new SCacheList;
  return *list;
}

}  // namespace

CSettingsCache::~CSettingsCache() { Untrack(); }

void CSettingsCache::Track() {
  SCacheList& list = Caches();
  const std::lock_guard<std::mutex> hold(list.lock);
  if (m_tracked) return;
  m_next = list.first;
  if (m_next != nullptr) m_next->m_previous = this;
  list.first = this;
  m_tracked = true;
}

void CSettingsCache::Untrack() {
  SCacheList& list = Caches();
  const std::lock_guard<std::mutex> hold(list.lock);
  if (!m_tracked) return;
  (m_previous != nullptr ? m_previous->m_next : list.first) = m_next;
  if (m_next != nullptr) m_next->m_previous = m_previous;
  m_previous = m_next = nullptr;
  m_tracked = false;
}

void CSettingsCache::ReloadAll() {
  SCacheList& list = Caches();
  const std::lock_guard<std::mutex> hold(list.lock);
  for (CSettingsCache* cache = list.first; cache != nullptr; cache = cache->m_next) cache->Reload();
}
