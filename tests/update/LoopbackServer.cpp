// A scripted TCP server on 127.0.0.1 for the network tests: one thread, few connections, bounded time.
#include "tests/update/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "update/TcpSocket.h"

namespace {

/** No test may look a name up on the network: every name "does not resolve". */
class NoNameLookupEnvironment : public ::testing::Environment {
 public:
  // Every name lookup through CTcpSocket's resolver reports failure, so tests can reach servers
  // only by numeric loopback address.
  void SetUp() override {
    CTcpSocket::SetResolver([](const std::string&, in_addr*) { return false; });
  }
};
// Registered at namespace scope, so gtest runs SetUp before any test. gtest takes ownership of the
// environment.
[[maybe_unused]] auto* const g_noLookup = ::testing::AddGlobalTestEnvironment(new NoNameLookupEnvironment);

// Upper bound in milliseconds on every wait of the server thread. A test whose client never
// connects, sends or reads still lets the thread end.
constexpr int kGuardMs = 20000;

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

LoopbackServer::LoopbackServer(Script script, int maxConnections)
    : m_script(std::move(script)), m_maxConnections(maxConnections) {
  // The pipe's write end is how Stop wakes the thread. If the pipe or the listening socket cannot
  // be made, the constructor returns with no thread and Port() stays 0.
  if (pipe2(m_stop, O_CLOEXEC) != 0) return;
  m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the system pick a free port, and getsockname then reads back which one was picked.
  sockaddr_in address = LoopbackAddress(0);
  socklen_t length = sizeof address;
  if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(m_listen, 4) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  m_port = ntohs(address.sin_port);
  // The thread starts only after every field that Run reads has been set, m_port included.
  m_thread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
  // The thread is joined before the descriptors it polls are closed.
  Stop();
  if (m_listen >= 0) close(m_listen);
  for (int fd : m_stop)
    if (fd >= 0) close(fd);
}

void LoopbackServer::Stop() {
  if (m_stop[1] >= 0) {
    // One byte makes the pipe readable for every poll in the thread. It is never read, so any
    // later wait also ends at once.
    [[maybe_unused]] const ssize_t written = write(m_stop[1], "x", 1);
  }
  if (m_thread.joinable()) m_thread.join();
}

std::string LoopbackServer::Request() const {
  std::lock_guard lock(m_mutex);
  return m_request;
}

uint16_t LoopbackServer::ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAddress(0);
  socklen_t length = sizeof address;
  // Binding to port 0 and closing at once yields a loopback port that nothing is listening on when
  // it is returned.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

bool LoopbackServer::WaitReadable(int fd, int timeoutMs) const {
  pollfd fds[2] = {{m_stop[0], POLLIN, 0}, {fd, POLLIN, 0}};
  // True only when `fd` became readable while the stop pipe stayed quiet. A time-out, a poll error
  // or a stop all give false.
  return poll(fds, 2, timeoutMs) > 0 && fds[0].revents == 0 && fds[1].revents != 0;
}

void LoopbackServer::Pause(int ms) const {
  pollfd stop{m_stop[0], POLLIN, 0};
  poll(&stop, 1, ms);
}

void LoopbackServer::Run() {
  // Connections are served one at a time, at most m_maxConnections of them. A stop or a guard
  // time-out ends the thread early.
  for (int served = 0; served < m_maxConnections; ++served) {
    if (!WaitReadable(m_listen, kGuardMs)) return;
    const int connection = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    ++m_accepted;
    Serve(connection);
    close(connection);
  }
}

void LoopbackServer::Serve(int connection) {
  if (m_script.readRequest) {
    std::string request;
    char block[1024];
    // Reads until the empty line arrives, the peer closes, or a wait ends. Whatever was read is
    // stored, even a partial request.
    while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(connection, kGuardMs)) {
      const ssize_t got = recv(connection, block, sizeof block, 0);
      if (got <= 0) break;
      request.append(block, static_cast<size_t>(got));
    }
    std::lock_guard lock(m_mutex);
    m_request = request;
  }
  // A silent script holds the connection open and sends nothing until Stop or kGuardMs.
  if (m_script.silent) {
    Pause(kGuardMs);
    return;
  }
  // The +1 makes `chunks` pieces cover the whole reply. For example, 33 bytes in 3 chunks give
  // pieces of 12, 12 and 9; a chunk count below 1 counts as 1.
  const size_t chunkSize = m_script.reply.size() / std::max(1, m_script.chunks) + 1;
  for (size_t sent = 0; sent < m_script.reply.size();) {
    // The delay falls only between pieces, never before the first.
    if (sent > 0) Pause(m_script.chunkDelayMs);
    const size_t piece = std::min(chunkSize, m_script.reply.size() - sent);
    size_t done = 0;
    while (done < piece) {
      pollfd fds[2] = {{m_stop[0], POLLIN, 0}, {connection, POLLOUT, 0}};
      if (poll(fds, 2, kGuardMs) <= 0 || fds[0].revents != 0) return;
      const ssize_t result =
          send(connection, m_script.reply.data() + sent + done, piece - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      // EAGAIN means the send buffer filled between poll and send, so the loop polls again.
      if (result < 0 && errno == EAGAIN) continue;
      if (result <= 0) return;
      done += static_cast<size_t>(result);
    }
    sent += piece;
  }
  if (m_script.reset) {
    // A zero linger time makes the close that follows in Run reset the connection instead of
    // ending it in order.
    linger hard{1, 0};
    setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  }
}
