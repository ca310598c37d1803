// The list of the projects opened last, kept in the settings, newest first.
#pragma once

#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "platform/PreferenceList.h"

/**
 * At most `capacity` project paths, newest first, each listed once. Loaded from and written
 * through to the settings section "Recent File List" (values File1, File2, ...), unless the list
 * is read-only (an unattended run changes no stored preference).
 */
class CRecentFileList {
 public:
  /** The settings section of the list. */
  static constexpr const char* kSection = "Recent File List";

  explicit CRecentFileList(int capacity = kRecentFileCount);

  /** Replaces the entries with those stored. */
  void Load();
  /** Puts `path` first (removing an older entry of it) and drops entries beyond the capacity. */
  void Add(const std::string& path);
  /** Removes the entry at `index` (nothing when out of range). */
  void Remove(size_t index);
  /** While set, changes stay in memory. */
  void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

  const std::vector<std::string>& Files() const { return m_files; }
  int Capacity() const { return m_capacity; }
  /** The menu text of an entry: "&" and its number, a blank and the path. */
  static std::string MenuText(size_t index, const std::string& path);

 private:
  void Save();

  int m_capacity;
  bool m_readOnly = false;
  std::vector<std::string> m_files;
  CPreferenceList m_stored;
};
