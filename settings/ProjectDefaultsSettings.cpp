// Which folders a new project scans and excludes by default.
#include "settings/ProjectDefaultsSettings.h"

CProjectDefaultsSettings& CProjectDefaultsSettings::GetInstance() {
  static CProjectDefaultsSettings instance;
  return instance;
}

void CProjectDefaultsSettings::Load() {
  // Each switch is read again, and falls back to its CProjectDefaults built-in value when nothing
  // is stored.
  for (auto* value : {&m_addFixedDrives, &m_addRemoteDrives, &m_addRemovableDrives, &m_excludeWinDir,
                      &m_excludeProgFilesDir, &m_excludeWinSysDir, &m_excludeTempInetDir})
    value->Reload();
}

// Every field of the struct is assigned from its getter, so none of the struct's own defaults
// survive into the result unless the stored switch equals them.
CProjectDefaults CProjectDefaultsSettings::Defaults() const {
  CProjectDefaults defaults;
  defaults.AddFixedDrives = ProjDefaultAddFixedDrives();
  defaults.AddRemoteDrives = ProjDefaultAddRemoteDrives();
  defaults.AddRemovableDrives = ProjDefaultAddRemovableDrives();
  defaults.ExcludeWinDir = ProjDefaultExcludeWinDir();
  defaults.ExcludeProgFilesDir = ProjDefaultExcludeProgFilesDir();
  defaults.ExcludeWinSysDir = ProjDefaultExcludeWinSysDir();
  defaults.ExcludeTempInetDir = ProjDefaultExcludeTempInetDir();
  return defaults;
}
