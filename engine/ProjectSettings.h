// The data of the open project (scan and excluded folders, filter, match options) and its .gmr file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileMatchOptions.h"
#include "engine/FilterCriteria.h"
#include "engine/MountTable.h"
#include "engine/PathList.h"
#include "engine/ProjectDefaults.h"

/**
 * The one open project. The document moves it between the project file and the frame's panes;
 * the scan reads it. Read and Write raise CProjectFileError and leave the settings (and, for a
 * write, the file on disk) as they were when they fail.
 */
class CProjectSettings {
 public:
  /** The process-wide instance, built on first use. */
  static CProjectSettings& GetInstance();

  /** Settings with the defaults of SetDefaults and no file path. */
  CProjectSettings() = default;
  /** A project is read, edited and written in place, never copied. */
  CProjectSettings(const CProjectSettings&) = delete;
  CProjectSettings& operator=(const CProjectSettings&) = delete;
  /** A fresh filter, the default match options and both lists emptied; the file path and the
   *  panes-loaded flag stay. */
  void SetDefaults();
  /** Appends the folders that a new project excludes, as the switches of `defaults` ask. */
  void AddDefaultExcludedPaths(const CProjectDefaults& defaults);
  /** Appends the folders that a new project scans: the home folder and the mounted file
   *  systems of the kinds that `defaults` asks for. */
  void AddDefaultScanPaths(const CProjectDefaults& defaults);
  /** As above with a given home folder and mount table (the home folder is added as given). */
  void AddDefaultScanPaths(const CProjectDefaults& defaults, const std::string& home,
                           const std::vector<CMountEntry>& mounts);

  /** Replaces the settings with the project file at `path` (keys it lacks take their defaults). */
  void Read(const std::string& path);
  /** Writes the project file at `path` atomically, the old file kept as ".bak". */
  void Write(const std::string& path);

  /** True when the scan must leave out `folderPath` and everything below it. */
  bool IsExcludedFolder(std::string_view folderPath) const { return ExcludedPaths.MatchesAny(folderPath); }

  /** The path of the project file last read or written; empty for a new project. */
  const std::string& GetPath() const { return m_path; }

  /** Installs the action that sets the document's modified flag (the GUI installs it). */
  static void SetModifiedNotifier(std::function<void(bool)> notifier);
  /** Passes `modified` to the installed action, only while the panes-loaded flag is set. */
  void MarkDocumentModified(bool modified) const;

  /** A path as the project file holds it: "%", CR and LF percent-encoded, all else as it stands. */
  static std::string EncodePathValue(std::string_view path);
  /** The reverse of EncodePathValue; a "%" that does not start %25, %0D or %0A stays as it is. */
  static std::string DecodePathValue(std::string_view value);
  /** One line of a path section: the text after the first "=" (or the whole line), split at its
   *  last "?" when only digits follow (the flag: nonzero gives 1); else the whole text, flag 1. */
  static void ParsePathLine(std::string_view line, std::string& path, uint32_t& flag);

  CPathList ScanPaths;             ///< folders to scan
  CPathList ExcludedPaths;         ///< folders left out, with everything below them
  CFilterCriteria Filter;          ///< which files take part
  CFileMatchOptions MatchOptions;  ///< what makes files duplicates
  int32_t PanesLoaded = 0;         ///< set by the frame once its panes show these settings

 private:
  /** Copies the lists, the filter and the match options of `other`. */
  void Copy(const CProjectSettings& other);

  std::string m_path;
};
