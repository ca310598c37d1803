// The HTTP proxy that the update check may go through.
#include "settings/ProxySettings.h"

#include <cstdlib>
#include <limits>

namespace {
int32_t AtoiClamped(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
}  // namespace

CProxySettings& CProxySettings::GetInstance() {
  static CProxySettings instance;
  return instance;
}

void CProxySettings::Load() {
  m_useProxy = m_store.ReadInt("UseProxy", 0);
  m_proxyPort = m_store.ReadInt("ProxyPort", 80);
  m_proxyAddress = m_store.ReadString("ProxyAddress", "");
}

std::string CProxySettings::GetProxyPortText() const { return std::to_string(m_proxyPort); }

void CProxySettings::SetUseProxy(int32_t value) {
  m_useProxy = value;
  m_store.WriteInt("UseProxy", value);
}

void CProxySettings::SetProxyAddress(const std::string& value) {
  m_proxyAddress = value;
  m_store.WriteString("ProxyAddress", value);
}

void CProxySettings::SetProxyPort(int32_t value) {
  m_proxyPort = value;
  m_store.WriteInt("ProxyPort", value);
}

void CProxySettings::SetProxyPortText(const std::string& text) { SetProxyPort(AtoiClamped(text)); }
