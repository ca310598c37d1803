// Fetches one resource with a single HTTP/1.0 GET, directly or through an HTTP proxy.
#pragma once

#include <cstdint>
#include <string>

#include "update/TcpSocket.h"

/** HTTP/1.0 client: one GET per object; the reply comes back whole, its status line split. */
class CHttpClient : public CTcpSocket {
 public:
  /** The connect time-out of every request, in seconds. */
  static constexpr uint32_t kConnectTimeoutSeconds = 30;

  /** Status number, version word and reason text of the last reply (valid after Get returned 0). */
  int32_t m_nStatusCode = 0;
  std::string m_strHttpVersion;
  std::string m_strReason;

  /** GETs `path` from `host`:`port` (through the proxy when `proxyAddress` is not empty) and appends
   *  the whole reply to `reply` (its status line is read from the appended part). Answers 0, a socket result code, or HTTP_ERR_BAD_STATUS_LINE.
   *  A host, proxy or path that cannot form a clean request, or a port outside 1..65535, gives
   *  SOCK_ERR_CONNECT before anything is sent. */
  int32_t Get(const std::string& host, uint32_t port, const std::string& path, std::string& reply,
              uint32_t timeoutSeconds, const std::string& proxyAddress, uint32_t proxyPort);

  /** The request bytes for `host`, `port` and `path`, in absolute form when `viaProxy`. */
  static std::string BuildRequest(const std::string& host, uint32_t port, const std::string& path, bool viaProxy);

  /** Splits the reply's first line ("HTTP/x.y NNN reason") into the three fields; false when it
   *  is not such a line. The line may end in CR LF or LF; the reason may be missing. */
  bool ParseStatusLine(const std::string& reply);
};
