// The list of the projects opened last, kept in the settings, newest first.
#include "app/RecentFileList.h"

#include <algorithm>

namespace {

std::string SubKey() { return std::string(kAppRegKey) + "\\" + CRecentFileList::kSection; }

std::string ValueName(size_t index) { return "File" + std::to_string(index + 1); }

}  // namespace

CRecentFileList::CRecentFileList(int capacity) : m_capacity(std::max(capacity, 1)) {}

void CRecentFileList::Load() {
  m_files.clear();
  for (size_t i = 0; i < static_cast<size_t>(m_capacity); ++i) {
    const std::string path = m_registry.GetRegString(HKEY_CURRENT_USER, SubKey(), ValueName(i), std::string());
    if (!path.empty() && std::find(m_files.begin(), m_files.end(), path) == m_files.end()) m_files.push_back(path);
  }
}

void CRecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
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
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

void CRecentFileList::Save() const {
  if (m_readOnly) return;
  for (size_t i = 0; i < static_cast<size_t>(m_capacity); ++i) {
    if (i < m_files.size())
      m_registry.SetRegString(HKEY_CURRENT_USER, SubKey(), ValueName(i), m_files[i]);
    else
      m_registry.DeleteRegValue(HKEY_CURRENT_USER, SubKey(), ValueName(i));
  }
}
