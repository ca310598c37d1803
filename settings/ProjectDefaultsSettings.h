// Which folders a new project scans and excludes by default.
#pragma once

#include <cstdint>

#include "engine/ProjectDefaults.h"
#include "platform/Preference.h"

/** Process-wide new-project preferences; read once, written through by each setter. */
class CProjectDefaultsSettings {
 public:
  /** The process-wide instance, built and loaded on first use. */
  static CProjectDefaultsSettings& GetInstance();

  /** Reads every value again with its default. */
  void Load();

  /** The switches as the project settings take them (CProjectSettings::AddDefault*Paths). */
  CProjectDefaults Defaults() const;
  /** The stored switches (nonzero: on), named after their stored values. */
  int32_t ProjDefaultAddFixedDrives() const { return m_addFixedDrives.Get(); }
  int32_t ProjDefaultAddRemoteDrives() const { return m_addRemoteDrives.Get(); }
  int32_t ProjDefaultAddRemovableDrives() const { return m_addRemovableDrives.Get(); }
  int32_t ProjDefaultExcludeWinDir() const { return m_excludeWinDir.Get(); }
  int32_t ProjDefaultExcludeProgFilesDir() const { return m_excludeProgFilesDir.Get(); }
  int32_t ProjDefaultExcludeWinSysDir() const { return m_excludeWinSysDir.Get(); }
  int32_t ProjDefaultExcludeTempInetDir() const { return m_excludeTempInetDir.Get(); }

  /** Each setter stores the field and writes the value through at once. */
  void SetAddFixedDrives(int32_t value) { m_addFixedDrives.Set(value); }
  void SetAddRemoteDrives(int32_t value) { m_addRemoteDrives.Set(value); }
  void SetAddRemovableDrives(int32_t value) { m_addRemovableDrives.Set(value); }
  void SetExcludeWinDir(int32_t value) { m_excludeWinDir.Set(value); }
  void SetExcludeProgFilesDir(int32_t value) { m_excludeProgFilesDir.Set(value); }
  void SetExcludeWinSysDir(int32_t value) { m_excludeWinSysDir.Set(value); }
  void SetExcludeTempInetDir(int32_t value) { m_excludeTempInetDir.Set(value); }

 private:
  CProjectDefaultsSettings() = default;

  // A new project's switches when nothing is stored are those of CProjectDefaults.
  static constexpr CProjectDefaults kBuiltIn{};
  CPreference<int32_t> m_addFixedDrives{"ProjDefaultAddFixedDrives", kBuiltIn.AddFixedDrives};
  CPreference<int32_t> m_addRemoteDrives{"ProjDefaultAddRemoteDrives", kBuiltIn.AddRemoteDrives};
  CPreference<int32_t> m_addRemovableDrives{"ProjDefaultAddRemovableDrives", kBuiltIn.AddRemovableDrives};
  CPreference<int32_t> m_excludeWinDir{"ProjDefaultExcludeWinDir", kBuiltIn.ExcludeWinDir};
  CPreference<int32_t> m_excludeProgFilesDir{"ProjDefaultExcludeProgFilesDir", kBuiltIn.ExcludeProgFilesDir};
  CPreference<int32_t> m_excludeWinSysDir{"ProjDefaultExcludeWinSysDir", kBuiltIn.ExcludeWinSysDir};
  CPreference<int32_t> m_excludeTempInetDir{"ProjDefaultExcludeTempInetDir", kBuiltIn.ExcludeTempInetDir};
};
