// Reads and writes one preference value directly under the program's key.
#include "settings/SettingsStore.h"

// All four accessors use HKEY_CURRENT_USER and kAppRegKey, so every value sits directly under the
// program's key, in the current user's hive.
int32_t CSettingsStore::ReadInt(const char* name, int32_t def) const {
  return m_registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, name, def);
}

std::string CSettingsStore::ReadString(const char* name, const std::string& def) const {
  return m_registry.GetRegString(HKEY_CURRENT_USER, kAppRegKey, name, def);
}

// Nothing is returned, so the caller cannot tell whether the registry write took.
void CSettingsStore::WriteInt(const char* name, int32_t value) const {
  m_registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, name, value);
}

void CSettingsStore::WriteString(const char* name, const std::string& value) const {
  m_registry.SetRegString(HKEY_CURRENT_USER, kAppRegKey, name, value);
}
