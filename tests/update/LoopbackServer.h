// A scripted TCP server on 127.0.0.1 for the network tests: one thread, few connections, bounded time.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

/** Listens on 127.0.0.1 at a free port and serves each accepted connection by one script. */
class LoopbackServer {
 public:
  struct Script {
    /** Bytes sent back, split into `chunks` pieces with `chunkDelayMs` between them. */
    std::string reply;
    int chunks = 1;
    int chunkDelayMs = 0;
    /** Read the request up to its empty line before answering. */
    bool readRequest = true;
    /** Send nothing and hold the connection open until the server stops. */
    bool silent = false;
    /** End the connection with a reset instead of an orderly close. */
    bool reset = false;
  };

  explicit LoopbackServer(Script script, int maxConnections = 1);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t Port() const { return m_port; }
  /** The bytes of the last request read. */
  std::string Request() const;
  /** How many connections were accepted. */
  int Accepted() const { return m_accepted.load(); }
  /** Ends every wait of the server thread and joins it. */
  void Stop();

  /** A port on 127.0.0.1 where nothing listens (bound once, then closed). */
  static uint16_t ClosedPort();

 private:
  void Run();
  void Serve(int connection);
  bool WaitReadable(int fd, int timeoutMs) const;
  void Pause(int ms) const;

  Script m_script;
  int m_maxConnections;
  int m_listen = -1;
  int m_stop[2] = {-1, -1};
  uint16_t m_port = 0;
  std::atomic<int> m_accepted{0};
  mutable std::mutex m_mutex;
  std::string m_request;
  std::thread m_thread;
};
