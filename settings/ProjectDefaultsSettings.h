// Which folders a new project scans and excludes by default.
#pragma once

#include <cstdint>

#include "engine/ProjectDefaults.h"
#include "settings/SettingsStore.h"

/** Process-wide new-project preferences; read once, written through by each setter. */
class CProjectDefaultsSettings {
 public:
  /** The process-wide instance, built and loaded on first use. */
  static CProjectDefaultsSettings& GetInstance();

  /** Reads every value again with its default. */
  void Load();

  /** The switches as the project settings take them (CProjectSettings::AddDefault*Paths). */
  const CProjectDefaults& Defaults() const { return m_values; }
  /** The stored switches (nonzero: on), named after their stored values. */
  int32_t ProjDefaultAddFixedDrives() const { return m_values.AddFixedDrives; }
  int32_t ProjDefaultAddRemoteDrives() const { return m_values.AddRemoteDrives; }
  int32_t ProjDefaultAddRemovableDrives() const { return m_values.AddRemovableDrives; }
  int32_t ProjDefaultExcludeWinDir() const { return m_values.ExcludeWinDir; }
  int32_t ProjDefaultExcludeProgFilesDir() const { return m_values.ExcludeProgFilesDir; }
  int32_t ProjDefaultExcludeWinSysDir() const { return m_values.ExcludeWinSysDir; }
  int32_t ProjDefaultExcludeTempInetDir() const { return m_values.ExcludeTempInetDir; }

  /** Each setter stores the field and writes the value through at once. */
  void SetAddFixedDrives(int32_t value);
  void SetAddRemoteDrives(int32_t value);
  void SetAddRemovableDrives(int32_t value);
  void SetExcludeWinDir(int32_t value);
  void SetExcludeProgFilesDir(int32_t value);
  void SetExcludeWinSysDir(int32_t value);
  void SetExcludeTempInetDir(int32_t value);

 private:
  CProjectDefaultsSettings() { Load(); }
  void Store(int32_t CProjectDefaults::*field, const char* name, int32_t value);

  CSettingsStore m_store;
  CProjectDefaults m_values;
};
