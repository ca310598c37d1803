// One stored preference: where it lives in the settings, its default, and its value, read once and written through.
#include "platform/Preference.h"

// m_subkey must be initialised after m_section, which it reads, so their declaration order
// matters. An empty section gives the program's key itself, and any other section gives kAppRegKey
// + "\" + section.
CPreferenceBase::CPreferenceBase(std::string section)
    : m_section(std::move(section)),
      m_subkey(m_section.empty() ? std::string(kAppRegKey) : std::string(kAppRegKey) + "\\" + m_section) {}

// Every read and write goes through CWinRegistry under HKEY_CURRENT_USER at m_subkey.
int32_t CPreferenceBase::ReadNumber(const std::string& name, int32_t def) const {
  return m_registry.GetRegInt(HKEY_CURRENT_USER, m_subkey, name, def);
}

bool CPreferenceBase::WriteNumber(const std::string& name, int32_t value) const {
  return m_registry.SetRegInt(HKEY_CURRENT_USER, m_subkey, name, value);
}

std::string CPreferenceBase::ReadText(const std::string& name, const std::string& def) const {
  return m_registry.GetRegString(HKEY_CURRENT_USER, m_subkey, name, def);
}

bool CPreferenceBase::WriteText(const std::string& name, const std::string& value) const {
  return m_registry.SetRegString(HKEY_CURRENT_USER, m_subkey, name, value);
}

COLORREF CPreferenceBase::ReadColor(const std::string& name, COLORREF def) const {
  return m_registry.GetRegColor(HKEY_CURRENT_USER, m_subkey, name, def);
}

bool CPreferenceBase::WriteColor(const std::string& name, COLORREF value) const {
  return m_registry.SetRegColor(HKEY_CURRENT_USER, m_subkey, name, value);
}

QByteArray CPreferenceBase::ReadBytes(const std::string& name, const QByteArray& def) const {
  const QByteArray value = m_registry.GetRegBinary(HKEY_CURRENT_USER, m_subkey, name);
  // An empty stored block reads the same as a missing one, so `def` comes back in both cases.
  return value.isEmpty() ? def : value;
}

bool CPreferenceBase::WriteBytes(const std::string& name, const QByteArray& value) const {
  return m_registry.SetRegBinary(HKEY_CURRENT_USER, m_subkey, name, value);
}

// This deletes the whole subkey. With an empty section, that subkey is the program's key itself.
bool CPreferenceBase::ClearSection() const { return m_registry.DeleteRegKey(HKEY_CURRENT_USER, m_subkey); }
