// A small IPv4 TCP client whose every wait can be ended at once from another thread.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

/** Result codes of the socket and the HTTP client built on it (0 is success). */
enum ESocketResult : int32_t {
  SOCK_OK = 0,
  SOCK_ERR_CONNECT = 769,
  SOCK_ERR_HOST_NOT_FOUND = 770,
  SOCK_ERR_TRANSFER = 771,
  SOCK_ERR_TIMEOUT = 772,
  SOCK_ERR_ABORTED = 775,
  SOCK_ERR_CREATE = 776,
  SOCK_ERR_CONNECT_TIMEOUT = 777,
  SOCK_ERR_REFUSED = 778,
  HTTP_ERR_BAD_STATUS_LINE = 780,
};

/** TCP client over POSIX sockets. Each blocking step waits with poll on the socket and on an abort
 *  event; time-outs are whole seconds. One thread runs the operations; any thread may call Abort. */
class CTcpSocket {
 public:
  /** Resolves a host name to one IPv4 address; false when it does not resolve. */
  using Resolver = bool (*)(const std::string& host, in_addr* address);

  /** The most bytes ReceiveUntilClosed takes before it gives up with SOCK_ERR_TRANSFER. */
  static constexpr int32_t kMaxReceiveBytes = 1024 * 1024;
  /** The longest ReceiveUntilClosed may run in all, even while the peer keeps sending slowly. */
  static constexpr uint32_t kReceiveDeadlineSeconds = 120;

  CTcpSocket();
  virtual ~CTcpSocket();
  CTcpSocket(const CTcpSocket&) = delete;
  CTcpSocket& operator=(const CTcpSocket&) = delete;

  /** Makes the socket; SOCK_ERR_CREATE when that fails. */
  virtual int32_t Create();
  /** Connects to a dotted IPv4 address or a host name on a port from 1 to 65535. */
  virtual int32_t Connect(const std::string& host, uint32_t port, uint32_t timeoutSeconds);
  /** Sends all bytes; a length below 1 does nothing. */
  virtual int32_t Send(const char* data, int32_t length, uint32_t timeoutSeconds);
  /** Appends everything the peer sends until it closes to `reply`; `count` = bytes appended by this
   *  call. Every silent wait, an abort and a reply over kMaxReceiveBytes end it with SOCK_ERR_TRANSFER. */
  int32_t ReceiveUntilClosed(std::string& reply, int32_t& count, uint32_t timeoutSeconds);
  /** Ends every pending and later wait of this object at once. Safe from any thread. */
  virtual void Abort();

  /** True once Abort was called. */
  bool IsAborted() const;

  /** Replaces the host-name look-up for the whole process (tests keep look-ups off the network);
   *  nullptr restores the system's look-up. */
  static void SetResolver(Resolver resolver);

 protected:
  int m_nLastResult = 0;
  int m_hSocket = -1;
  sockaddr_in m_addrPeer{};

 private:
  enum class EWait { Ready, Aborted, TimedOut, Failed };
  EWait WaitFor(short events, int timeoutMs);
  int32_t FinishConnect(uint32_t timeoutSeconds);

  int m_abortFd = -1;
};
