// The HTTP proxy that the update check may go through.
#pragma once

#include <cstdint>
#include <string>

#include "settings/SettingsStore.h"

/** Process-wide proxy preferences; read once, written through by each setter. */
class CProxySettings {
 public:
  /** The process-wide instance, built and loaded on first use. */
  static CProxySettings& GetInstance();

  /** Reads every value again with its default. */
  void Load();

  /** The stored values: proxy on, its host and its port. */
  int32_t UseProxy() const { return m_useProxy; }
  const std::string& ProxyAddress() const { return m_proxyAddress; }
  int32_t ProxyPort() const { return m_proxyPort; }
  /** The port as decimal text. */
  std::string GetProxyPortText() const;

  /** Each setter stores the field and writes the value through at once. */
  void SetUseProxy(int32_t value);
  void SetProxyAddress(const std::string& value);
  void SetProxyPort(int32_t value);
  /** Reads the port as atoi does (leading blanks, sign, digits up to the first other character;
   *  no digits give 0; clamped to 32 bits) and stores it. */
  void SetProxyPortText(const std::string& text);

 private:
  CProxySettings() { Load(); }
  CSettingsStore m_store;
  int32_t m_useProxy = 0;
  std::string m_proxyAddress;
  int32_t m_proxyPort = 80;
};
