// The HTTP/1.0 client: wire bytes, direct and proxy forms, status lines, transport failures.
#include <gtest/gtest.h>

#include <string>

#include "tests/update/LoopbackServer.h"
#include "update/HttpClient.h"

namespace {

// A complete version file with a current version and two links. It serves as the body of a
// successful reply that must come back byte for byte.
const std::string kVersionFile =
    "<?xml version=\"1.0\"?>\r\n<VersionInfo><CurrentVersion>2.1.0</CurrentVersion>"
    "<DownloadLink>http://example.org/get</DownloadLink><WhatsNewLink>http://example.org/new</WhatsNewLink>"
    "</VersionInfo>\r\n";

// The Script defaults apply: the server reads the request up to its empty line, then sends `reply`
// in one piece.
LoopbackServer::Script Answer(std::string reply) {
  LoopbackServer::Script script;
  script.reply = std::move(reply);
  return script;
}

// Keeps the client together with its result, so that tests can read the parsed status fields after
// the call.
struct Fetched {
  int32_t code;
  CHttpClient client;
  std::string reply;
};

// An empty proxy name means a direct request. The proxy port of 80 is then unused, as the exact
// direct-form request checked below shows.
void Fetch(Fetched& out, uint16_t port, uint32_t timeout = 5, const std::string& path = "/versioninfo.xml") {
  out.code = out.client.Get("127.0.0.1", port, path, out.reply, timeout, "", 80);
}

}  // namespace

TEST(HttpClientTest, DirectRequestSendsExactlyTheRequestLineAndTwoHeaders) {
  LoopbackServer server(Answer("HTTP/1.0 200 OK\r\n\r\n"));
  Fetched fetched;
  Fetch(fetched, server.Port(), 5, "/x");
  EXPECT_EQ(fetched.code, SOCK_OK);
  // Host carries the port because it is not 80. The User-Agent is fixed, and no other header is
  // sent.
  EXPECT_EQ(server.Request(), "GET /x HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                                  "\r\nUser-Agent: Volumetra\r\n\r\n");
}

TEST(HttpClientTest, ProxyRequestUsesTheAbsoluteFormAndNamesTheServerInHost) {
  LoopbackServer proxy(Answer("HTTP/1.0 200 OK\r\n\r\n"));
  CHttpClient client;
  std::string reply;
  // The server's name is never looked up: only the proxy is connected to.
  EXPECT_EQ(client.Get("update.geminor.org", 80, "/versioninfo.xml", reply, 5, "127.0.0.1", proxy.Port()), SOCK_OK);
  // Through a proxy, the request line holds the absolute URL. Host names the target server with no
  // port, since its port is 80.
  EXPECT_EQ(proxy.Request(),
            "GET http://update.geminor.org/versioninfo.xml HTTP/1.0\r\nHost: update.geminor.org\r\n"
            "User-Agent: Volumetra\r\n\r\n");
}

TEST(HttpClientTest, RequestTextsByPortAndForm) {
  // BuildRequest needs no connection, and the last argument picks the proxy form. Port 80 is left
  // out of Host and URL; any other port, such as 8080, follows a colon in both.
  EXPECT_EQ(CHttpClient::BuildRequest("h.example", 80, "/v.xml", false),
            "GET /v.xml HTTP/1.0\r\nHost: h.example\r\nUser-Agent: Volumetra\r\n\r\n");
  EXPECT_EQ(CHttpClient::BuildRequest("h.example", 8080, "/v.xml", true),
            "GET http://h.example:8080/v.xml HTTP/1.0\r\nHost: h.example:8080\r\nUser-Agent: Volumetra\r\n\r\n");
}

TEST(HttpClientTest, SuccessfulReplyComesBackWholeWithItsStatus) {
  const std::string whole = "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + kVersionFile;
  LoopbackServer server(Answer(whole));
  Fetched fetched;
  // The reply is appended to, not replaced, so text already in it stays in front.
  fetched.reply = "before:";
  Fetch(fetched, server.Port());
  EXPECT_EQ(fetched.code, SOCK_OK);
  EXPECT_EQ(fetched.reply, "before:" + whole);
  // The status line is parsed into the client's fields, with version, code and reason kept apart.
  EXPECT_EQ(fetched.client.m_nStatusCode, 200);
  EXPECT_EQ(fetched.client.m_strHttpVersion, "HTTP/1.0");
  EXPECT_EQ(fetched.client.m_strReason, "OK");
}

TEST(HttpClientTest, ServerErrorIsNotAFailureOfTheRequest) {
  LoopbackServer server(Answer("HTTP/1.0 404 Not Found\r\n\r\ngone"));
  Fetched fetched;
  Fetch(fetched, server.Port());
  // A 404 still gives SOCK_OK because the transport worked. The status is left for the caller in
  // m_nStatusCode.
  EXPECT_EQ(fetched.code, SOCK_OK);
  EXPECT_EQ(fetched.client.m_nStatusCode, 404);
  EXPECT_EQ(fetched.client.m_strReason, "Not Found");
}

TEST(HttpClientTest, TransportOutcomes) {
  struct Case {
    const char* name;
    LoopbackServer::Script script;
    int32_t expected;
  };
  LoopbackServer::Script silent = Answer("");
  silent.silent = true;
  // A first line that is not a status line and a close before any byte both count as a bad status
  // line. A server that never sends runs into the time-out of 1 and fails as a transfer error.
  const Case cases[] = {
      {"garbage status line", Answer("garbage\r\n\r\n<VersionInfo/>"), HTTP_ERR_BAD_STATUS_LINE},
      {"closes without a byte", Answer(""), HTTP_ERR_BAD_STATUS_LINE},
      {"silent server", silent, SOCK_ERR_TRANSFER},
  };
  for (const Case& c : cases) {
    LoopbackServer server(c.script);
    Fetched fetched;
    Fetch(fetched, server.Port(), 1);
    EXPECT_EQ(fetched.code, c.expected) << c.name;
  }
}

TEST(HttpClientTest, RefusedConnection) {
  Fetched fetched;
  // Nothing listens on ClosedPort, so the connect is refused at once rather than timing out.
  Fetch(fetched, LoopbackServer::ClosedPort());
  EXPECT_EQ(fetched.code, SOCK_ERR_REFUSED);
}

TEST(HttpClientTest, UnsafeRequestPartsAreRefusedBeforeConnecting) {
  LoopbackServer server(Answer("HTTP/1.0 200 OK\r\n\r\n"));
  const uint16_t port = server.Port();
  struct Case {
    std::string host;
    uint32_t port;
    std::string path;
    std::string proxy;
  };
  // Rejected inputs are CR LF in the host or path, a path not starting with a slash, an empty
  // host, port 0 or 70000, and a proxy name containing a space. Each gives SOCK_ERR_CONNECT.
  const Case cases[] = {
      {"127.0.0.1\r\nX-Injected: 1", port, "/v", ""},
      {"127.0.0.1", port, "/v HTTP/1.1\r\nX: y", ""},
      {"127.0.0.1", port, "v", ""},
      {"", port, "/v", ""},
      {"127.0.0.1", 0, "/v", ""},
      {"127.0.0.1", 70000, "/v", ""},
      {"h.example", 80, "/v", "127.0.0.1 x"},
  };
  for (const Case& c : cases) {
    CHttpClient client;
    std::string reply;
    EXPECT_EQ(client.Get(c.host, c.port, c.path, reply, 1, c.proxy, port), SOCK_ERR_CONNECT) << c.host << c.path;
  }
  // The accept count stays at 0, so every check runs before any connection is made.
  EXPECT_EQ(server.Accepted(), 0);
}

TEST(HttpClientTest, ProxyPortOutsideTheRangeFails) {
  CHttpClient client;
  std::string reply;
  // A proxy port of 0 fails the same way as a server port outside 1 to 65535.
  EXPECT_EQ(client.Get("h.example", 80, "/v", reply, 1, "127.0.0.1", 0), SOCK_ERR_CONNECT);
}

TEST(HttpClientTest, StatusLines) {
  struct Case {
    std::string reply;
    bool ok;
    int32_t status;
    std::string reason;
  };
  // Runs of spaces between fields, an LF-only line end and an empty reason are accepted. A line
  // with no line end, a code that is negative, not all digits, or four or more digits, a protocol
  // other than HTTP/, and a line with no code are rejected.
  const Case cases[] = {
      {"HTTP/1.0 200 OK\r\nA: b\r\n\r\n", true, 200, "OK"},
      {"HTTP/1.1 404 Not Found\r\n", true, 404, "Not Found"},
      {"HTTP/1.0   503   Service Unavailable\r\n", true, 503, "Service Unavailable"},
      {"HTTP/1.0 200 OK\nA: b\n\nbody", true, 200, "OK"},
      {"HTTP/1.0 200\r\n", true, 200, ""},
      {"HTTP/1.0 200 OK", false, 0, ""},
      {"HTTP/1.0 -200 X\r\n", false, 0, ""},
      {"HTTP/1.0 20a X\r\n", false, 0, ""},
      {"HTTP/1.0 2000 X\r\n", false, 0, ""},
      {"HTTP/1.0 99999999999 X\r\n", false, 0, ""},
      {"FOO 200 OK\r\n", false, 0, ""},
      {"HTTP/1.0\r\n", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const Case& c : cases) {
    CHttpClient client;
    ASSERT_EQ(client.ParseStatusLine(c.reply), c.ok) << c.reply;
    // Fields are checked only for accepted lines; after a rejection their values are not examined.
    if (!c.ok) continue;
    EXPECT_EQ(client.m_nStatusCode, c.status) << c.reply;
    EXPECT_EQ(client.m_strReason, c.reason) << c.reply;
  }
}
