// Runs one update request on a worker of its own and hands the outcome to a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

/** Where the version file is fetched from and how. */
struct UpdateCheckRequest {
  std::string host;
  uint32_t port = 80;
  std::string path;
  /** Empty for a direct connection. */
  std::string proxyAddress;
  uint32_t proxyPort = 80;
  uint32_t timeoutSeconds = 30;
};

/** What the request gave: the client's result code and, for code 0, the reply and its status. */
struct UpdateCheckResult {
  int32_t code = 0;
  int32_t statusCode = 0;
  std::string reason;
  std::string reply;
};

/**
 * One background request, on a worker thread that holds its client and reply jointly with this object, so a
 * thread still blocked after Stop gave up waiting touches nothing that has gone; once stopped, the callback is
 * never called. A request that runs out of memory ends as a failed one.
 */
class CUpdateCheckWorker {
 public:
  /** Called on the worker thread with the outcome; it must only hand the result on. */
  using Notify = std::function<void(const UpdateCheckResult&)>;

  CUpdateCheckWorker() = default;
  /** Stops a running request (waiting at most kStopWaitMs). */
  ~CUpdateCheckWorker();
  CUpdateCheckWorker(const CUpdateCheckWorker&) = delete;
  CUpdateCheckWorker& operator=(const CUpdateCheckWorker&) = delete;

  /** The longest the destructor waits for a blocked request. */
  static constexpr int kStopWaitMs = 10000;

  /** Starts the request unless one is running or the system cannot make its thread; answers whether it started
   *  one. */
  bool Start(const UpdateCheckRequest& request, Notify notify);
  /** The errno of the last Start whose thread the system would not make; 0 after one that made it. */
  int GetThreadError() const { return m_threadError; }
  /** True from Start until Finish or Stop. */
  bool IsRunning() const { return m_request != nullptr; }
  /** Ends the thread after its result arrived (returns at once then). */
  void Finish();
  /** Aborts the request, drops the callback and waits at most `waitMs` for the thread; a thread that
   *  is still blocked then is left to end on its own. Answers whether the thread ended in time. */
  bool Stop(int waitMs);

 private:
  class CRequest;
  std::shared_ptr<CRequest> m_request;
  int m_threadError = 0;
};
