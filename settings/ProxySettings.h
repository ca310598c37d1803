// The HTTP proxy that the update check may go through.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Preference.h"

/** Process-wide proxy preferences; read once, written through by each setter. */
class CProxySettings {
 public:
  /** The process-wide instance, built and loaded on first use. */
  static CProxySettings& GetInstance();

  /** Reads every value again with its default. */
  void Load();

  /** The stored values: proxy on, its host and its port. */
  int32_t UseProxy() const { return m_useProxy.Get(); }
  const std::string& ProxyAddress() const { return m_proxyAddress.Get(); }
  int32_t ProxyPort() const { return m_proxyPort.Get(); }
  /** The port as decimal text. */
  std::string GetProxyPortText() const;

  /** Each setter stores the field and writes the value through at once. */
  void SetUseProxy(int32_t value) { m_useProxy.Set(value); }
  void SetProxyAddress(const std::string& value) { m_proxyAddress.Set(value); }
  void SetProxyPort(int32_t value) { m_proxyPort.Set(value); }
  /** Reads the port as atoi does (leading blanks, sign, digits up to the first other character;
   *  no digits give 0; clamped to 32 bits) and stores it. */
  void SetProxyPortText(const std::string& text);

 private:
  CProxySettings() = default;
  CPreference<int32_t> m_useProxy{"UseProxy", 0};
  CPreference<int32_t> m_proxyPort{"ProxyPort", 80};
  CPreference<std::string> m_proxyAddress{"ProxyAddress", ""};
};
