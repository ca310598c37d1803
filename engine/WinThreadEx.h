// The base of the worker threads: one job per start signal, cancel, stop and idle.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/CancelToken.h"
#include "engine/NotifyHub.h"
#include "platform/WinEvent.h"

/**
 * A worker thread that waits for start-work or stop and runs one job per StartWork call. When a
 * job ends the thread tells of it (OnJobDone: by default it broadcasts the done message through the hub,
 * HubMessage::JobDone: whether the job was cancelled, and the job's result). A StartWork during a job is kept
 * and runs after it; a Cancel reaches the running job and every job already asked for. A job that runs out of
 * memory ends as OnJobOutOfMemory makes it end, and the thread waits for the next one. A thread the system will
 * not make is told by CreateThread and GetThreadError.
 *
 * A subclass implements RunJob and DoneMessageId (or OnJobDone), and calls Stop in its own destructor so that
 * the thread has ended before the subclass's part is gone.
 */
class CWinThreadEx {
 public:
  explicit CWinThreadEx(CNotifyHub& hub = CNotifyHub::GetInstance());
  virtual ~CWinThreadEx();
  CWinThreadEx(const CWinThreadEx&) = delete;
  CWinThreadEx& operator=(const CWinThreadEx&) = delete;

  /** Starts the thread, which then waits for work; false when it is already running or the system cannot make
   *  it (its limit on processes, no memory for its stack): its idle event then stays clear and GetThreadError
   *  says why. */
  bool CreateThread();
  /**
   * Starts the thread as CreateThread does, the thread holding `owner` (a share of this object) until it has
   * ended, so that the object outlives a thread that StopWithin leaves to end on its own.
   */
  bool CreateThread(std::shared_ptr<CWinThreadEx> owner);
  /** The errno of the last CreateThread that could not make the thread; 0 when it could. */
  int GetThreadError() const;
  /** True from a CreateThread that made the thread until Stop. */
  bool IsRunning() const;
  /** Asks for one job (starting the thread first when needed); it runs once the thread runs. */
  void StartWork();
  /** Signals stop and waits for the thread to end; a running job finishes first, pending ones are dropped. */
  void Stop();
  /**
   * Stops as Stop does, but waits at most `waitMs` for a thread that CreateThread started with its owner: one
   * whose job has not ended by then is left to end on its own. Answers whether the thread ended in time.
   */
  bool StopWithin(uint32_t waitMs);
  /** Asks the running job and every job asked for so far to stop; answers the cancellable flag. */
  virtual bool Cancel();

  /** True while a job runs. */
  bool IsBusy() const { return m_busy.load(); }
  /** True when Cancel has been asked while the cancellable flag was set. */
  bool IsCancelled() const { return m_cancel.IsCancelled(); }
  /** True when Cancel takes effect now. */
  bool IsCancellable() const { return m_cancellable.load(); }
  /** Set while the thread waits for work and no job is pending. */
  CWinEvent& IdleEvent() { return m_idle; }

 protected:
  /** Runs one job on the worker thread; its answer is the job's result. */
  virtual int64_t RunJob() = 0;
  /** The id of the message that OnJobDone broadcasts when a job ends. */
  virtual uint32_t DoneMessageId() const { return 0; }
  /**
   * Tells of a job's end, on the worker thread, before the thread goes idle again: broadcasts DoneMessageId
   * through the hub with whether the job was cancelled and its result. A worker that tells its owner in
   * another way overrides it.
   */
  virtual void OnJobDone(bool cancelled, int64_t result);
  /** Runs on the worker thread before it first waits for work. */
  virtual void OnThreadStart() {}
  /** Runs on the worker thread after the stop signal, before the thread ends. */
  virtual void OnThreadStop() {}
  /**
   * Ends a job that found no memory (RunJob threw std::bad_alloc, and what it held is freed): records the failure,
   * kOutOfMemoryText, where the job keeps its outcome, for the job's usual failure message, and answers the job's
   * result for OnJobDone. The base records nothing and answers 0.
   */
  virtual int64_t OnJobOutOfMemory() { return 0; }
  /** Why a job that found no memory failed. */
  static constexpr const char* kOutOfMemoryText = "内存不足，任务没有完成。";

  /** The running job's cancel token, for jobs that poll it or hand it on. */
  const CCancelToken& CancelToken() const { return m_cancel; }
  /** A job clears this for a phase that must not be interrupted; each job starts cancellable. */
  void SetCancellable(bool cancellable);

 private:
  void Run();
  /** RunJob, or OnJobOutOfMemory when it found no memory. */
  int64_t RunOneJob();
  /** Takes the next pending job and marks it running; false when none is pending. */
  bool TakeJob();
  void SetIdleUnlessPending();

  CNotifyHub& m_hub;
  CWinEvent m_stop{true, false};
  CWinEvent m_startWork{true, false};
  CWinEvent m_idle{true, false};
  /** Set as the thread ends. */
  CWinEvent m_ended{true, false};
  std::atomic<bool> m_busy{false};
  CCancelToken m_cancel;
  std::atomic<bool> m_cancellable{true};

  mutable std::mutex m_mutex;  // guards the thread, the job numbers below and the idle decision
  uint64_t m_requested = 0;    // jobs asked for so far
  uint64_t m_taken = 0;        // jobs started so far
  uint64_t m_cancelledUpTo = 0;
  int m_threadError = 0;
  /** The thread holds a share of this object (CreateThread with its owner). */
  bool m_threadOwns = false;
  std::thread m_thread;
};

/**
 * Dispatches the events waiting for the calling thread, so that a GUI thread that waits for a
 * worker stays responsive. Answers false when the application is shutting down (or there is
 * none) and nothing was dispatched.
 */
bool PumpWaitingMessages();
