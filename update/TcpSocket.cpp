// A small IPv4 TCP client whose every wait can be ended at once from another thread.
#include "update/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Copies the address of the first IPv4 entry. The list is freed whether or not such an entry was
// found.
bool SystemResolve(const std::string& host, in_addr* address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  bool ok = false;
  for (addrinfo* entry = found; entry != nullptr && !ok; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
      *address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
      ok = true;
    }
  }
  freeaddrinfo(found);
  return ok;
}

// One process-wide look-up, read once by each Connect; null means SystemResolve.
std::atomic<CTcpSocket::Resolver> g_resolver{nullptr};

/** Seconds as poll milliseconds, clamped so that large values cannot overflow. */
int SecondsToMs(uint32_t seconds) {
  // Large time-outs are clamped: 3,000,000 s would be 3,000,000,000 ms, above INT_MAX, so poll
  // gets 2147483647.
  const uint64_t ms = static_cast<uint64_t>(seconds) * 1000u;
  return static_cast<int>(std::min<uint64_t>(ms, INT_MAX));
}

// A deadline already passed gives 0, so poll only tests and returns at once.
int MsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// Turns a connect errno or SO_ERROR value into a result code; any error not listed becomes
// SOCK_ERR_CONNECT.
int32_t ConnectErrorCode(int error) {
  switch (error) {
    case 0: return SOCK_OK;
    case ETIMEDOUT: return SOCK_ERR_CONNECT_TIMEOUT;
    case ECONNREFUSED: return SOCK_ERR_REFUSED;
    default: return SOCK_ERR_CONNECT;
  }
}

}  // namespace

// If the eventfd cannot be made, m_abortFd stays -1 and every Create answers SOCK_ERR_CREATE.
CTcpSocket::CTcpSocket() : m_abortFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CTcpSocket::~CTcpSocket() {
  if (m_hSocket >= 0) close(m_hSocket);
  if (m_abortFd >= 0) close(m_abortFd);
}

void CTcpSocket::SetResolver(Resolver resolver) { g_resolver.store(resolver); }

int32_t CTcpSocket::Create() {
  // Create may be called again; it first closes the socket it made before.
  if (m_hSocket >= 0) close(m_hSocket);
  m_hSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
  m_nLastResult = m_hSocket;
  return m_hSocket < 0 || m_abortFd < 0 ? SOCK_ERR_CREATE : SOCK_OK;
}

void CTcpSocket::Abort() {
  const uint64_t one = 1;
  // The counter is never read back, so the abort event stays set for good.
  [[maybe_unused]] const ssize_t written = write(m_abortFd, &one, sizeof one);
}

bool CTcpSocket::IsAborted() const {
  // A zero time-out makes poll test readability without waiting: the event is readable only after
  // a write by Abort.
  pollfd abortPoll{m_abortFd, POLLIN, 0};
  return poll(&abortPoll, 1, 0) > 0 && (abortPoll.revents & POLLIN) != 0;
}

CTcpSocket::EWait CTcpSocket::WaitFor(short events, int timeoutMs) {
  // The deadline is fixed before the loop, so retries after EINTR or wake-ups with nothing set do
  // not stretch the total wait.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd fds[2] = {{m_abortFd, POLLIN, 0}, {m_hSocket, events, 0}};
    const int ready = poll(fds, 2, MsUntil(deadline));
    m_nLastResult = ready;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return EWait::Failed;
    }
    // The abort event wins when both are set.
    if (fds[0].revents & POLLIN) return EWait::Aborted;
    if (ready == 0) return EWait::TimedOut;
    if (fds[1].revents & POLLNVAL) return EWait::Failed;
    // Error and hang-up events also count as Ready; the caller then learns the outcome from
    // SO_ERROR or recv.
    if (fds[1].revents != 0) return EWait::Ready;
  }
}

int32_t CTcpSocket::Connect(const std::string& host, uint32_t port, uint32_t timeoutSeconds) {
  if (m_hSocket < 0) return SOCK_ERR_CONNECT;
  if (port == 0 || port > 65535) return SOCK_ERR_CONNECT;
  m_addrPeer = sockaddr_in{};
  m_addrPeer.sin_family = AF_INET;
  m_addrPeer.sin_port = htons(static_cast<uint16_t>(port));
  // inet_aton takes a numeric address directly; anything else goes to the resolver.
  if (inet_aton(host.c_str(), &m_addrPeer.sin_addr) == 0) {
    const Resolver resolver = g_resolver.load();
    const bool resolved = resolver != nullptr ? resolver(host, &m_addrPeer.sin_addr)
                                              : SystemResolve(host, &m_addrPeer.sin_addr);
    if (!resolved) return SOCK_ERR_HOST_NOT_FOUND;
  }
  // The look-up itself cannot be cut short, so an Abort made during it is caught here, before
  // connecting.
  if (IsAborted()) return SOCK_ERR_ABORTED;
  const int result = connect(m_hSocket, reinterpret_cast<const sockaddr*>(&m_addrPeer), sizeof m_addrPeer);
  m_nLastResult = result;
  if (result == 0) return SOCK_OK;
  // The socket is non-blocking, so EINPROGRESS is the usual answer; after EINTR the connection
  // also goes on by itself, so both wait for it to finish.
  if (errno != EINPROGRESS && errno != EINTR) return ConnectErrorCode(errno);
  return FinishConnect(timeoutSeconds);
}

int32_t CTcpSocket::FinishConnect(uint32_t timeoutSeconds) {
  switch (WaitFor(POLLOUT, SecondsToMs(timeoutSeconds))) {
    case EWait::Aborted: return SOCK_ERR_ABORTED;
    case EWait::TimedOut: return SOCK_ERR_CONNECT_TIMEOUT;
    case EWait::Failed: return SOCK_ERR_CONNECT;
    case EWait::Ready: break;
  }
  int error = 0;
  socklen_t length = sizeof error;
  // Once the socket becomes writable, SO_ERROR holds the outcome of the connect (0 on success).
  if (getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return SOCK_ERR_CONNECT;
  return ConnectErrorCode(error);
}

int32_t CTcpSocket::Send(const char* data, int32_t length, uint32_t timeoutSeconds) {
  if (length < 1) return SOCK_OK;
  if (IsAborted()) return SOCK_ERR_ABORTED;
  int32_t sent = 0;
  while (sent < length) {
    // MSG_NOSIGNAL makes a closed peer give an EPIPE error rather than a SIGPIPE that would end
    // the process.
    const ssize_t result = send(m_hSocket, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
    m_nLastResult = static_cast<int>(result);
    if (result > 0) {
      sent += static_cast<int32_t>(result);
      continue;
    }
    if (result < 0 && errno == EINTR) continue;
    if (result == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return SOCK_ERR_TRANSFER;
    // The time-out covers each stall, not the whole send: every wait starts again with the full
    // timeoutSeconds.
    switch (WaitFor(POLLOUT, SecondsToMs(timeoutSeconds))) {
      case EWait::Aborted: return SOCK_ERR_ABORTED;
      case EWait::TimedOut: return SOCK_ERR_TIMEOUT;
      case EWait::Failed: return SOCK_ERR_TRANSFER;
      case EWait::Ready: break;
    }
  }
  return SOCK_OK;
}

int32_t CTcpSocket::ReceiveUntilClosed(std::string& reply, int32_t& count, uint32_t timeoutSeconds) {
  count = 0;
  if (IsAborted()) return SOCK_ERR_TRANSFER;
  // An overall limit that does not depend on timeoutSeconds, so a peer that drips bytes cannot
  // hold the call open forever.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kReceiveDeadlineSeconds);
  char block[4096];
  for (;;) {
    // Each wait takes the shorter of the two limits: with a 30 s time-out and 10 s left before the
    // deadline, it waits 10 s.
    const int waitMs = std::min(SecondsToMs(timeoutSeconds), MsUntil(deadline));
    if (WaitFor(POLLIN, waitMs) != EWait::Ready) return SOCK_ERR_TRANSFER;
    const ssize_t result = recv(m_hSocket, block, sizeof block, 0);
    m_nLastResult = static_cast<int>(result);
    // An orderly close by the peer (recv gives 0) marks the end of the whole reply.
    if (result == 0) return SOCK_OK;
    if (result < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return SOCK_ERR_TRANSFER;
    }
    // Checked before appending: at 1,046,000 bytes, a block of 4096 would pass 1,048,576, so that
    // block is dropped. The bytes appended earlier stay in reply.
    if (count + result > kMaxReceiveBytes) return SOCK_ERR_TRANSFER;
    reply.append(block, static_cast<size_t>(result));
    count += static_cast<int32_t>(result);
  }
}
