// The list of the projects opened last, kept in the settings, newest first.
#include "app/RecentFileList.h"

#include <algorithm>

CRecentFileList::CRecentFileList(int capacity)
    : m_capacity(std::max(capacity, 1)), m_stored(kSection, "File", 1, static_cast<size_t>(m_capacity)) {}

void CRecentFileList::Load() {
  m_stored.Reload();
  m_files.clear();
  // Duplicates from the settings are dropped, keeping the first, newest, entry.
  for (const std::string& path : m_stored.Get())
    if (std::find(m_files.begin(), m_files.end(), path) == m_files.end()) m_files.push_back(path);
}

void CRecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  // An existing entry moves to the front instead of repeating: with capacity 4, adding c to
  // [a,b,c,d] gives [c,a,b,d], and then adding e gives [e,c,a,b].
  std::erase(m_files, path);
  m_files.insert(m_files.begin(), path);
  if (m_files.size() > static_cast<size_t>(m_capacity)) m_files.resize(static_cast<size_t>(m_capacity));
  Save();
}

void CRecentFileList::Remove(size_t index) {
  if (index >= m_files.size()) return;
  m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(index));
  Save();
}

std::string CRecentFileList::MenuText(size_t index, const std::string& path) {
  std::string text = "&";
  text += std::to_string(index + 1);
  text += ' ';
  for (const char c : path) {
    // Each ampersand is doubled so it shows literally: index 0 and "a&b" give "&1 a&&b", with 1 as
    // the menu accelerator.
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

void CRecentFileList::Save() {
  // While read-only, the list changes in memory only.
  if (!m_readOnly) m_stored.Set(m_files);
}
