/*
 * Hands out one process-wide settings object, made on first use, and reloads each stored
 * preference; the progress step never goes below 1.
 */
#include "engine/GeneralSettings.h"

CGeneralSettings& CGeneralSettings::GetInstance() {
  static CGeneralSettings instance;
  return instance;
}

void CGeneralSettings::Load() {
  m_showSplash.Reload();
  m_reopenLastProject.Reload();
  m_filterFilenameOnly.Reload();
  m_autoGroupResults.Reload();
  m_scanProgressUpdate.Reload();
}

int32_t CGeneralSettings::ScanProgressStep() const {
  const int32_t value = m_scanProgressUpdate.Get();
  // A stored 0 or -3 yields 1.
  return value < 1 ? 1 : value;
}
