// The TCP client against a local server: connect outcomes, abort, time-outs, exact and whole reads.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/update/LoopbackServer.h"
#include "update/TcpSocket.h"

namespace {

// Time-out for steps that should succeed. Tests that need a time-out to expire pass their own.
constexpr uint32_t kTimeout = 5;

// The server does not wait for a request, since these tests receive without sending one; it
// answers as soon as it accepts.
LoopbackServer::Script Reply(std::string bytes, int chunks = 1, int delayMs = 0) {
  LoopbackServer::Script script;
  script.reply = std::move(bytes);
  script.chunks = chunks;
  script.chunkDelayMs = delayMs;
  script.readRequest = false;
  return script;
}

// The server accepts and never sends. A receive on such a connection can end only by time-out or
// abort.
LoopbackServer::Script Silent() {
  LoopbackServer::Script script;
  script.readRequest = false;
  script.silent = true;
  return script;
}

}  // namespace

TEST(TcpSocketTest, ConnectOutcomes) {
  LoopbackServer server(Silent());
  struct Case {
    const char* name;
    std::string host;
    uint32_t port;
    int32_t expected;
  };
  // Port 65536 plus the server's port would reach the server if cut to 16 bits, so its failure
  // shows the port is range-checked. The name fails through the resolver that the test environment
  // installs.
  const Case cases[] = {
      {"listening port", "127.0.0.1", server.Port(), SOCK_OK},
      {"closed port", "127.0.0.1", LoopbackServer::ClosedPort(), SOCK_ERR_REFUSED},
      {"name that does not resolve", "no-such-host.invalid", 80, SOCK_ERR_HOST_NOT_FOUND},
      {"port 0", "127.0.0.1", 0, SOCK_ERR_CONNECT},
      {"port above 16 bits", "127.0.0.1", 65536u + server.Port(), SOCK_ERR_CONNECT},
  };
  for (const Case& c : cases) {
    CTcpSocket socket;
    ASSERT_EQ(socket.Create(), SOCK_OK);
    EXPECT_EQ(socket.Connect(c.host, c.port, kTimeout), c.expected) << c.name;
  }
}

TEST(TcpSocketTest, ConnectWithoutSocketFails) {
  CTcpSocket socket;
  // Without Create there is no socket to connect, so the call fails.
  EXPECT_EQ(socket.Connect("127.0.0.1", 80, kTimeout), SOCK_ERR_CONNECT);
}

TEST(TcpSocketTest, AbortBeforeConnectLastsForEveryLaterStep) {
  LoopbackServer server(Silent());
  CTcpSocket socket;
  ASSERT_EQ(socket.Create(), SOCK_OK);
  // After an early Abort the connect never happens, as the accept count of 0 shows, and every
  // later step fails. ReceiveUntilClosed reports it as a transfer error, not as aborted.
  socket.Abort();
  EXPECT_EQ(socket.Connect("127.0.0.1", server.Port(), kTimeout), SOCK_ERR_ABORTED);
  char byte = 'x';
  EXPECT_EQ(socket.Send(&byte, 1, kTimeout), SOCK_ERR_ABORTED);
  std::string reply;
  int32_t count = -1;
  EXPECT_EQ(socket.ReceiveUntilClosed(reply, count, kTimeout), SOCK_ERR_TRANSFER);
  EXPECT_EQ(server.Accepted(), 0);
}

TEST(TcpSocketTest, AbortFromAnotherThreadEndsAPendingReceive) {
  LoopbackServer server(Silent());
  CTcpSocket socket;
  ASSERT_EQ(socket.Create(), SOCK_OK);
  ASSERT_EQ(socket.Connect("127.0.0.1", server.Port(), kTimeout), SOCK_OK);
  // The second thread aborts after 50 ms, while the main thread waits in ReceiveUntilClosed.
  std::thread aborter([&socket] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    socket.Abort();
  });
  std::string reply;
  int32_t count = 0;
  // A time-out far beyond the test's run: only the abort can end this wait.
  EXPECT_EQ(socket.ReceiveUntilClosed(reply, count, 3600), SOCK_ERR_TRANSFER);
  aborter.join();
  const char byte = 'x';
  // The abort still holds after the receive it ended.
  EXPECT_EQ(socket.Send(&byte, 1, kTimeout), SOCK_ERR_ABORTED);
}

TEST(TcpSocketTest, ReceiveUntilClosedAppendsEveryChunk) {
  const std::string sent = "first part|second part|third part";
  // 33 bytes arrive in three pieces 30 ms apart. The receive must keep reading until the server
  // closes, not stop after the first piece.
  LoopbackServer server(Reply(sent, 3, 30));
  CTcpSocket socket;
  ASSERT_EQ(socket.Create(), SOCK_OK);
  ASSERT_EQ(socket.Connect("127.0.0.1", server.Port(), kTimeout), SOCK_OK);
  std::string reply = "kept:";
  int32_t count = 0;
  EXPECT_EQ(socket.ReceiveUntilClosed(reply, count, kTimeout), SOCK_OK);
  EXPECT_EQ(reply, "kept:" + sent);
  // count holds only the bytes read in this call; the kept prefix in reply is not counted.
  EXPECT_EQ(count, static_cast<int32_t>(sent.size()));
}

TEST(TcpSocketTest, ReceiveUntilClosedRefusesAnOversizedReply) {
  // The reply is 4096 bytes over the limit. The receive fails as a transfer error and never grows
  // reply beyond kMaxReceiveBytes.
  LoopbackServer server(Reply(std::string(CTcpSocket::kMaxReceiveBytes + 4096, 'a')));
  CTcpSocket socket;
  ASSERT_EQ(socket.Create(), SOCK_OK);
  ASSERT_EQ(socket.Connect("127.0.0.1", server.Port(), kTimeout), SOCK_OK);
  std::string reply;
  int32_t count = 0;
  EXPECT_EQ(socket.ReceiveUntilClosed(reply, count, kTimeout), SOCK_ERR_TRANSFER);
  EXPECT_LE(reply.size(), static_cast<size_t>(CTcpSocket::kMaxReceiveBytes));
}

TEST(TcpSocketTest, SilentPeerTimesOut) {
  LoopbackServer server(Silent());
  CTcpSocket socket;
  ASSERT_EQ(socket.Create(), SOCK_OK);
  ASSERT_EQ(socket.Connect("127.0.0.1", server.Port(), kTimeout), SOCK_OK);
  std::string reply;
  int32_t count = 0;
  // With a time-out of 1 against a server that never sends, the receive ends as a transfer error.
  EXPECT_EQ(socket.ReceiveUntilClosed(reply, count, 1), SOCK_ERR_TRANSFER);
}

TEST(TcpSocketTest, LengthsBelowOneTouchNothing) {
  CTcpSocket neverCreated;
  char buffer[1];
  for (int32_t length : {0, -1}) {
    // Lengths of 0 or below return SOCK_OK before the socket is used, so even a socket never
    // created succeeds.
    EXPECT_EQ(neverCreated.Send(buffer, length, kTimeout), SOCK_OK);
  }
}

TEST(TcpSocketTest, SendingToAResetPeerFailsWithoutEndingTheProcess) {
  LoopbackServer::Script script = Reply("");
  script.readRequest = true;  // the reset comes after the request: the connection is made whatever the load
  script.reset = true;
  // After reading the request, the server has no reply bytes to send and closes with a reset.
  LoopbackServer server(script);
  CTcpSocket socket;
  ASSERT_EQ(socket.Create(), SOCK_OK);
  ASSERT_EQ(socket.Connect("127.0.0.1", server.Port(), kTimeout), SOCK_OK);
  const std::string request = "GET / HTTP/1.0\r\n\r\n";
  ASSERT_EQ(socket.Send(request.data(), static_cast<int32_t>(request.size()), kTimeout), SOCK_OK);
  std::string reply;
  int32_t count = 0;
  // The reset ends the receive as a transfer error.
  EXPECT_EQ(socket.ReceiveUntilClosed(reply, count, kTimeout), SOCK_ERR_TRANSFER);
  const std::string data(256 * 1024, 'z');
  // Sending a large buffer to the reset connection must fail with SOCK_ERR_TRANSFER instead of
  // ending the process by SIGPIPE.
  EXPECT_EQ(socket.Send(data.data(), static_cast<int32_t>(data.size()), kTimeout), SOCK_ERR_TRANSFER);
}
