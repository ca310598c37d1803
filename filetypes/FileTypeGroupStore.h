// The file-type groups file: named mask lists kept in section "FileTypes" of filetypes.ini.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/DataFile.h"

/** One named list of file-name masks, as the mask fields of the filters take them. */
struct SFileTypeGroup {
  std::string name;
  std::string masks;
  bool operator==(const SFileTypeGroup&) const = default;
};

/**
 * Reads and writes the groups of one filetypes.ini. The whole section is read, whatever its
 * length; a save replaces the file atomically and keeps the previous file as filetypes.bak.
 */
class CFileTypeGroupStore {
 public:
  /** The section that holds the groups. */
  static constexpr const char* kSection = "FileTypes";

  /** The per-user filetypes.ini, seeded from the one of the program, whose own copy is read when the user's
   *  cannot be read or made. */
  static CDataFile DefaultFile();

  explicit CFileTypeGroupStore(CDataFile file = DefaultFile());

  /** The file's path (the user's copy for the per-user file). */
  std::string GetPath() const { return m_file.Path(); }

  /** Replaces `groups` with the file's groups in file order (names and masks trimmed, rows
   *  with an empty part skipped). A missing file gives no groups; false when it is unreadable. */
  bool Load(std::vector<SFileTypeGroup>& groups);
  /** Writes the groups with a name and masks; a name listed twice (case ignored) keeps the
   *  later masks at the first place. False, with the old file whole, when writing fails or the
   *  per-user file cannot be written (CDataFile::PathToWrite). */
  bool Save(const std::vector<SFileTypeGroup>& groups);
  /** The reason of the last failure, empty after a success. */
  const std::string& LastError() const { return m_lastError; }

  /** True when a group name survives the file: not empty, no "=" or line end, and not starting
   *  with ";" or "[" (those lines read back as comments or sections). */
  static bool IsStorableName(std::string_view name);
  /** True when a mask list survives the file: not empty and without a line end. */
  static bool IsStorableMasks(std::string_view masks);

 private:
  CDataFile m_file;
  std::string m_lastError;
};
