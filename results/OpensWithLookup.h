// The desktop's default program for a file, from the freedesktop MIME associations, cached by type.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

/**
 * Finds the name of the program that opens a file: the file's MIME type by its name, then the
 * associations of mimeapps.list (default, then added) and mimeinfo.cache in the XDG folders, then
 * the same for the type's ancestors; the program's name is the Name= of its desktop file. Nothing
 * is run and the file is not read. Answers are cached per MIME type. Safe on any thread.
 */
class COpensWithLookup {
 public:
  /** A lookup in the given folders, most important first (XDG config and data folders). */
  COpensWithLookup(std::vector<std::string> configDirs, std::vector<std::string> dataDirs);

  /** The process-wide lookup on the XDG folders of the environment. */
  static COpensWithLookup& GetInstance();

  /** Replaces the folders searched and forgets every cached answer. */
  void Configure(std::vector<std::string> configDirs, std::vector<std::string> dataDirs);

  /** The program's name for the file at `path`; empty when no program is associated. */
  std::string ProgramForFile(const std::string& path);
  /** The program's name for one MIME type (its ancestors included); empty when there is none. */
  std::string ProgramForMimeType(const std::string& mimeType);

  /** The XDG config folders of the environment, most important first. */
  static std::vector<std::string> ConfigDirsFromEnvironment();
  /** The XDG data folders of the environment, most important first. */
  static std::vector<std::string> DataDirsFromEnvironment();

 private:
  std::string LookupUncached(const std::string& mimeType) const;
  std::string ProgramOfType(const std::string& mimeType) const;
  std::vector<std::string> AssociationFiles() const;
  std::string DesktopEntryName(const std::string& desktopId) const;

  std::mutex m_mutex;
  std::vector<std::string> m_configDirs;
  std::vector<std::string> m_dataDirs;
  std::map<std::string, std::string> m_cache;
};
