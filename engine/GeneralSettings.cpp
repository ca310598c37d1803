#include "engine/GeneralSettings.h"

namespace {
int32_t Read(const CWinRegistry& registry, const char* name, int32_t def) {
  return registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, name, def);
}
void Write(const CWinRegistry& registry, const char* name, int32_t value) {
  registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, name, value);
}
}  // namespace

CGeneralSettings& CGeneralSettings::GetInstance() {
  static CGeneralSettings instance;
  return instance;
}

CGeneralSettings::CGeneralSettings() { Load(); }

void CGeneralSettings::Load() {
  m_showSplash = Read(m_registry, "ShowSplash", 1);
  m_reopenLastProject = Read(m_registry, "ReopenLastProject", 1);
  m_filterFilenameOnly = Read(m_registry, "FilterFilenameOnly", 1);
  m_autoGroupResults = Read(m_registry, "AutoGroupResults", 1);
  m_scanProgressUpdate.store(Read(m_registry, "ScanProgressUpdate", 5));
}

int32_t CGeneralSettings::ScanProgressStep() const {
  const int32_t value = m_scanProgressUpdate.load();
  return value < 1 ? 1 : value;
}

void CGeneralSettings::SetShowSplash(int32_t value) {
  m_showSplash = value;
  Write(m_registry, "ShowSplash", value);
}

void CGeneralSettings::SetFilterFilenameOnly(int32_t value) {
  m_filterFilenameOnly = value;
  Write(m_registry, "FilterFilenameOnly", value);
}

void CGeneralSettings::SetReopenLastProject(int32_t value) {
  m_reopenLastProject = value;
  Write(m_registry, "ReopenLastProject", value);
}

void CGeneralSettings::SetAutoGroupResults(int32_t value) {
  m_autoGroupResults = value;
  Write(m_registry, "AutoGroupResults", value);
}

void CGeneralSettings::SetScanProgressUpdate(int32_t value) {
  m_scanProgressUpdate.store(value);
  Write(m_registry, "ScanProgressUpdate", value);
}
