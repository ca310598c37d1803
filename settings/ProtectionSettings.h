// The protection warnings and the protected file-name masks of protect.ini.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Preference.h"
#include "platform/SettingsCache.h"

/**
 * Process-wide protection preferences: three warning switches in the settings, read once and
 * written through by each setter, and the list of protected file-name masks kept in protect.ini
 * in the per-user data folder (section ProtectFilenameMasks, keys "Mask%d").
 */
class CProtectionSettings : private CSettingsCache {
 public:
  /** The process-wide instance, built and loaded on first use. */
  static CProtectionSettings& GetInstance();

  /** Reads the three warning switches again with their defaults. */
  void Load();

  /** The warning switches (nonzero: warn). */
  int32_t WarnFileDeletion() const { return m_warnFileDeletion.Get(); }
  int32_t WarnMoveDeleteProgSystemFiles() const { return m_warnMoveDeleteProgSystemFiles.Get(); }
  int32_t WarnMoveDeleteReadonlyFiles() const { return m_warnMoveDeleteReadonlyFiles.Get(); }

  /** Each setter stores the field and writes the value through at once. */
  void SetWarnFileDeletion(int32_t value) { m_warnFileDeletion.Set(value); }
  void SetWarnMoveDeleteProgSystemFiles(int32_t value) { m_warnMoveDeleteProgSystemFiles.Set(value); }
  void SetWarnMoveDeleteReadonlyFiles(int32_t value) { m_warnMoveDeleteReadonlyFiles.Set(value); }

  /** The protected masks in list order (empty entries may occur; they protect nothing). */
  const std::vector<std::string>& Masks() const { return m_masks; }
  /** Replaces the list in memory; WriteMasks stores it. */
  void SetMasks(std::vector<std::string> masks) { m_masks = std::move(masks); }
  /** True when a non-empty mask matches the file name (with its extension), case folded. */
  bool MatchesAnyMask(std::string_view fileName) const;

  /** The full path of protect.ini in the per-user data folder; empty when there is no such folder. */
  static std::string GetIniPath();
  /** Replaces the list with the file's masks (a missing file gives none). Without a per-user data
   *  folder, or when the user's copy cannot be read or made, with the masks of the program's own
   *  protect.ini (the reason is recorded for the user, CUserDataNotice). False, with the list unchanged,
   *  when no copy can be read. */
  bool ReadMasks();
  /** Writes the list (empty masks skipped, numbers kept) to the user's copy, the old file kept as
   *  protect.bak; the program's own copy is never written. A list without a mask that no file gave, and
   *  the program's own masks read in place of the user's copy and left as they were, are not written
   *  (there is nothing to keep). False, with the old file whole, when it cannot be written, there is no
   *  per-user data folder, the folder cannot be made, the user's copy is there but cannot be read, or a
   *  mask holds a line end. */
  bool WriteMasks();
  /** Why the last ReadMasks or WriteMasks failed; empty after a success. */
  const std::string& LastError() const { return m_lastError; }

 private:
  CProtectionSettings();
  ~CProtectionSettings() { Untrack(); }
  /** Reads the masks again from where the data folder is now (the switches reload themselves). */
  void Reload() override { ReadMasks(); }

  CPreference<int32_t> m_warnFileDeletion{"WarnFileDeletion", 1};
  CPreference<int32_t> m_warnMoveDeleteReadonlyFiles{"WarnMoveDeleteReadonlyFiles", 1};
  CPreference<int32_t> m_warnMoveDeleteProgSystemFiles{"WarnMoveDeleteProgSystemFiles", 1};
  std::vector<std::string> m_masks;
  bool m_masksFromFile = false;  ///< the list was read from a file or written to one
  /** The non-empty masks as read from the program's own copy in place of the user's; none when the list came
   *  from the user's copy or was written to it. */
  std::optional<std::vector<std::string>> m_programMasks;
  std::string m_lastError;
};
