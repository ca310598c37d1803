// Which folders a new project scans and excludes by default.
#include "settings/ProjectDefaultsSettings.h"

CProjectDefaultsSettings& CProjectDefaultsSettings::GetInstance() {
  static CProjectDefaultsSettings instance;
  return instance;
}

void CProjectDefaultsSettings::Load() {
  const CProjectDefaults defaults;
  m_values.AddFixedDrives = m_store.ReadInt("ProjDefaultAddFixedDrives", defaults.AddFixedDrives);
  m_values.AddRemoteDrives = m_store.ReadInt("ProjDefaultAddRemoteDrives", defaults.AddRemoteDrives);
  m_values.AddRemovableDrives = m_store.ReadInt("ProjDefaultAddRemovableDrives", defaults.AddRemovableDrives);
  m_values.ExcludeWinDir = m_store.ReadInt("ProjDefaultExcludeWinDir", defaults.ExcludeWinDir);
  m_values.ExcludeProgFilesDir = m_store.ReadInt("ProjDefaultExcludeProgFilesDir", defaults.ExcludeProgFilesDir);
  m_values.ExcludeWinSysDir = m_store.ReadInt("ProjDefaultExcludeWinSysDir", defaults.ExcludeWinSysDir);
  m_values.ExcludeTempInetDir = m_store.ReadInt("ProjDefaultExcludeTempInetDir", defaults.ExcludeTempInetDir);
}

void CProjectDefaultsSettings::Store(int32_t CProjectDefaults::*field, const char* name, int32_t value) {
  m_values.*field = value;
  m_store.WriteInt(name, value);
}

void CProjectDefaultsSettings::SetAddFixedDrives(int32_t value) {
  Store(&CProjectDefaults::AddFixedDrives, "ProjDefaultAddFixedDrives", value);
}
void CProjectDefaultsSettings::SetAddRemoteDrives(int32_t value) {
  Store(&CProjectDefaults::AddRemoteDrives, "ProjDefaultAddRemoteDrives", value);
}
void CProjectDefaultsSettings::SetAddRemovableDrives(int32_t value) {
  Store(&CProjectDefaults::AddRemovableDrives, "ProjDefaultAddRemovableDrives", value);
}
void CProjectDefaultsSettings::SetExcludeWinDir(int32_t value) {
  Store(&CProjectDefaults::ExcludeWinDir, "ProjDefaultExcludeWinDir", value);
}
void CProjectDefaultsSettings::SetExcludeProgFilesDir(int32_t value) {
  Store(&CProjectDefaults::ExcludeProgFilesDir, "ProjDefaultExcludeProgFilesDir", value);
}
void CProjectDefaultsSettings::SetExcludeWinSysDir(int32_t value) {
  Store(&CProjectDefaults::ExcludeWinSysDir, "ProjDefaultExcludeWinSysDir", value);
}
void CProjectDefaultsSettings::SetExcludeTempInetDir(int32_t value) {
  Store(&CProjectDefaults::ExcludeTempInetDir, "ProjDefaultExcludeTempInetDir", value);
}
