// Fetches one resource with a single HTTP/1.0 GET, directly or through an HTTP proxy.
#include "update/HttpClient.h"

#include <algorithm>

namespace {

/** True when the text may stand in a request line or header: no blanks, no control bytes. */
bool IsCleanToken(const std::string& text) {
  // Bytes up to 0x20 include space, tab, CR and LF; a CR LF inside a host or path would end the
  // request line early or add a header of its own. Bytes from 0x80 up pass.
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
}

std::string HostWithPort(const std::string& host, uint32_t port) {
  // Port 80 is the HTTP default and is left out of the Host header; for ("h", 8080) the result is
  // "h:8080".
  return port == 80 ? host : host + ":" + std::to_string(port);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string CHttpClient::BuildRequest(const std::string& host, uint32_t port, const std::string& path,
                                      bool viaProxy) {
  const std::string authority = HostWithPort(host, port);
  const std::string target = viaProxy ? "http://" + authority + path : path;
  return "GET " + target + " HTTP/1.0\r\n" + "Host: " + authority + "\r\n" + "User-Agent: Volumetra\r\n" + "\r\n";
}

int32_t CHttpClient::Get(const std::string& host, uint32_t port, const std::string& path, std::string& reply,
                         uint32_t timeoutSeconds, const std::string& proxyAddress, uint32_t proxyPort) {
  const bool viaProxy = !proxyAddress.empty();
  // Everything that goes into the request text is checked before any socket is made. The proxy
  // port is not checked here, but Connect rejects 0 or a port above 65535.
  if (host.empty() || !IsCleanToken(host) || path.empty() || path[0] != '/' || !IsCleanToken(path) ||
      port == 0 || port > 65535 || (viaProxy && !IsCleanToken(proxyAddress)))
    return SOCK_ERR_CONNECT;

  int32_t code = Create();
  if (code != SOCK_OK) return code;
  code = viaProxy ? Connect(proxyAddress, proxyPort, kConnectTimeoutSeconds)
                  : Connect(host, port, kConnectTimeoutSeconds);
  if (code != SOCK_OK) return code;

  const std::string request = BuildRequest(host, port, path, viaProxy);
  code = Send(request.data(), static_cast<int32_t>(request.size()), timeoutSeconds);
  if (code != SOCK_OK) return code;

  // The caller's text may already hold data, so the start of this reply is remembered.
  const size_t replyStart = reply.size();
  int32_t received = 0;
  code = ReceiveUntilClosed(reply, received, timeoutSeconds);
  if (code != SOCK_OK) return code;
  // The status line is that of this reply, not of whatever the caller's text held before it.
  return ParseStatusLine(reply.substr(replyStart)) ? SOCK_OK : HTTP_ERR_BAD_STATUS_LINE;
}

// For "HTTP/1.1 404 Not Found\r\n" this gives version "HTTP/1.1", status 404 and reason "Not
// Found"; "HTTP/1.1 2000 OK" fails because it has four digits.
bool CHttpClient::ParseStatusLine(const std::string& reply) {
  const size_t lineEnd = reply.find('\n');
  if (lineEnd == std::string::npos) return false;
  std::string line = reply.substr(0, lineEnd);
  if (!line.empty() && line.back() == '\r') line.pop_back();

  const size_t space = line.find(' ');
  if (space == std::string::npos) return false;
  const std::string version = line.substr(0, space);
  if (version.rfind("HTTP/", 0) != 0) return false;

  // The scan starts on the space itself, so one or more spaces or tabs may come before the digits.
  size_t pos = space;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  size_t digits = pos;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  // The status must be exactly three digits, followed either by a blank or by the end of the line.
  if (digits - pos != 3 || (digits < line.size() && !IsBlank(line[digits]))) return false;
  // Exactly three digits were checked, so stoi cannot throw or overflow here.
  const int32_t status = std::stoi(line.substr(pos, 3));

  while (digits < line.size() && IsBlank(line[digits])) ++digits;
  // The fields change only on success; a rejected line leaves the previous reply's values.
  m_strHttpVersion = version;
  m_nStatusCode = status;
  m_strReason = line.substr(digits);
  return true;
}
