// The HTTP proxy that the update check may go through.
#include "settings/ProxySettings.h"

#include <cstdlib>
#include <limits>

namespace {
// strtoll reads the text as atoi would, but into 64 bits, so out-of-range text is clamped rather
// than overflowing: "99999999999" gives 2147483647, and "abc" gives 0.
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
  m_useProxy.Reload();
  m_proxyPort.Reload();
  m_proxyAddress.Reload();
}

// The stored port as plain decimal, for example "80" for the default.
std::string CProxySettings::GetProxyPortText() const { return std::to_string(ProxyPort()); }

void CProxySettings::SetProxyPortText(const std::string& text) { SetProxyPort(AtoiClamped(text)); }
