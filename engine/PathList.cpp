// A list of folders, each with an enabled flag, and the excluded-folder test of the scan.
#include "engine/PathList.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Drops every trailing '/': "/tmp//" gives "/tmp", and "///" gives an empty view.
std::string_view WithoutTrailingSlashes(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}
}  // namespace

bool IsSameOrBelow(std::string_view folder, std::string_view entry) {
  if (entry.empty() || folder.empty()) return false;
  // An entry of slashes only trims to empty, so whether it is the root is decided before trimming.
  const bool entryIsRoot = entry.find_first_not_of('/') == std::string_view::npos;
  entry = WithoutTrailingSlashes(entry);
  folder = WithoutTrailingSlashes(folder);
  // A folder that trims to empty was all slashes, so it is the root itself.
  if (entryIsRoot) return folder.empty() || folder.front() == '/';  // "/" holds every absolute path
  if (folder.size() < entry.size() || folder.compare(0, entry.size(), entry) != 0) return false;
  // The prefix must end at a component boundary. Entry "/tmp" matches "/tmp/x" because index 4
  // holds '/', but not "/tmpdata", where index 4 holds 'd'.
  return folder.size() == entry.size() || folder[entry.size()] == '/';
}

void CPathList::Add(const std::string& path, uint32_t flag) {
  m_paths.push_back(path);
  m_flags.push_back(flag);
}

void CPathList::RemoveAll() {
  m_paths.clear();
  m_flags.clear();
}

bool CPathList::GetAt(size_t index, std::string& path, uint32_t& flag) const {
  if (index >= m_paths.size()) throw std::out_of_range("path list index out of range");
  path = m_paths[index];
  flag = m_flags[index];
  return true;
}

size_t CPathList::CountEnabled() const {
  return static_cast<size_t>(std::count_if(m_flags.begin(), m_flags.end(), [](uint32_t f) { return f != 0; }));
}

// `path` is tested as the folder and each list entry as its ancestor; the first enabled entry that
// covers it ends the loop.
bool CPathList::MatchesAny(std::string_view path) const {
  if (path.empty()) return false;
  for (size_t i = 0; i < m_paths.size(); ++i)
    if (m_flags[i] != 0 && IsSameOrBelow(path, m_paths[i])) return true;
  return false;
}
